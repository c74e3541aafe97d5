#include "shared/zip_paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"

namespace shared {

std::string CreateTempFile() {
    std::string folder = platform::TempDir();
    if (folder.empty()) folder = platform::ProgramDir();
    std::string pattern = AddTrailingBackslash(folder) + "zzzXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw platform::FileError("Impossibile creare un file temporaneo in \"" + folder + "\": " +
                                  platform::SystemErrorText(errno));
    }
    ::close(fd);
    return pattern;
}

std::string AbsoluteName(std::string_view base, std::string_view name) {
    // A Windows name with a drive ("C:\...") is taken as given, like one that
    // starts at the root.
    const bool rooted = !name.empty() && (name[0] == platform::kPathSeparator || name[0] == '\\');
    const bool withDrive = name.size() >= 3 && name[1] == ':';
    if (rooted || withDrive) return std::string(name);
    return AddTrailingBackslash(base) + std::string(name);
}

}  // namespace shared
