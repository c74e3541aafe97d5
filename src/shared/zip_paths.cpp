/*
 * Creates uniquely named temporary files and joins names to a base folder.
 */
#include "shared/zip_paths.h"

#include <cerrno>
#include <random>

#include "platform/errors.h"
#include "platform/files/file_system.h"

namespace shared {

std::string CreateTempFile() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string folder = platform::TempDir();
    if (folder.empty()) folder = platform::ProgramDir();
    std::mt19937 random{std::random_device{}()};
    // The upper bound is inclusive and sizeof counts the closing null: 63 - 2 = 61, the index of
    // the last of 62 characters.
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    int error = EEXIST;
    // Only a name already taken leads to another try; any other error ends the loop at once and is
    // reported below.
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::string path = AddTrailingBackslash(folder) + "zzz";
        for (int i = 0; i < 6; ++i) path += kLetters[pick(random)];
        error = platform::CreateNewFile(path, {});
        if (error == 0) return path;
    }
    throw platform::FileError("Impossibile creare un file temporaneo in \"" + folder + "\": " +
                              platform::SystemErrorText(error), error);
}

std::string AbsoluteName(std::string_view base, std::string_view name) {
    // A name that starts at the root, with either separator, or carries a
    // drive ("C:\...") is taken as given, on either system.
    const bool rooted = !name.empty() && (name[0] == '/' || name[0] == '\\');
    // Three characters are required, so a bare "C:" is joined to the base like an ordinary name.
    const bool withDrive = name.size() >= 3 && name[1] == ':';
    if (rooted || withDrive) return std::string(name);
    return AddTrailingBackslash(base) + std::string(name);
}

}  // namespace shared
