#include "platform/files/paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/errors.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(std::string_view path) {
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
    if (!out.empty() && !IsSeparator(out.back())) out += kPathSeparator;
    return out;
}

std::string ExtractFileName(std::string_view path) {
    const size_t last = LastSeparator(path);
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
    const std::string_view stem = dot == std::string_view::npos || dot < nameStart ? path : path.substr(0, dot);
    return std::string(stem) + std::string(newExt);
}

std::string ProgramPath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "";
        if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramDir() { return ExtractFilePath(ProgramPath()); }

std::string CurrentDir() {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

void SetCurrentDir(const std::string& dir) {
    if (chdir(dir.c_str()) != 0) throw FileErrorFor("Impossibile accedere alla cartella", dir, errno);
}

std::string TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    return AddTrailingSeparator(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

}  // namespace platform
