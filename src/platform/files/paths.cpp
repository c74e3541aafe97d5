/*
 * Splits and joins path texts, and wraps the current and temporary folders of the system. The text
 * functions never touch the disk and accept both "/" and "\" on every platform, while separators
 * they add are the platform's own. LastSeparator is the base for finding where the folder ends and
 * the name begins.
 */
#include "platform/files/paths.h"

#include <filesystem>

#include "platform/errors.h"
#include "platform/files/file_system.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(std::string_view path) {
    // i runs one ahead of the index it tests, so the unsigned counter can stop at 0 without
    // wrapping.
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

}  // namespace

std::string MapRelativeName(std::string_view windowsName) {
    std::string out(windowsName);
    for (char& c : out)
        if (c == '\\') c = kPathSeparator;
    return out;
}

std::string AddTrailingSeparator(std::string_view path) {
    std::string out(path);
    // An empty text stays empty: a separator added to it would turn "no folder" into the root.
    if (!out.empty() && !IsSeparator(out.back())) out += kPathSeparator;
    return out;
}

std::string ExtractFileName(std::string_view path) {
    const size_t last = LastSeparator(path);
    // A path ending in a separator gives an empty name.
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string ExtractFilePath(std::string_view path) {
    const size_t last = LastSeparator(path);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string ChangeFileExt(std::string_view path, std::string_view newExt) {
    const size_t last = LastSeparator(path);
    const size_t nameStart = last == std::string_view::npos ? 0 : last + 1;
    const size_t dot = path.rfind('.');
    // A dot before the name belongs to a folder: in "a.b/c" the dot is at 1 and the name starts at
    // 4, so the extension is appended to the whole path. "x.tar.gz" loses only ".gz".
    const std::string_view stem = dot == std::string_view::npos || dot < nameStart ? path : path.substr(0, dot);
    // newExt must bring its own dot; an empty one just removes the extension.
    return std::string(stem) + std::string(newExt);
}

std::string ProgramDir() { return ExtractFilePath(ProgramPath()); }

std::string CurrentDir() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // Failure gives an empty text here, whereas SetCurrentDir throws.
    return error ? std::string() : Utf8Path(current);
}

void SetCurrentDir(const std::string& dir) {
    std::error_code error;
    // Changes the folder for the whole process, so relative names used by other threads are
    // affected too.
    std::filesystem::current_path(FsPath(dir), error);
    if (error) throw FileErrorFor("Impossibile accedere alla cartella", dir, ErrnoOf(error));
}

std::string TempDir() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return AddTrailingSeparator(error ? std::string(".") : Utf8Path(folder));
}

}  // namespace platform
