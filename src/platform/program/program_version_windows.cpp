/*
 * Reads the version resource of the running executable: ProgramPath finds the file, then
 * ProgramFileVersion loads its version block and unpacks the fixed part. A failure at any step
 * gives nullopt.
 */
#include "platform/program/program_version.h"

#include <windows.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// The program's own file, however long its path.
std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A path that does not fit is cut and the buffer's size returned, so only a smaller length
        // proves it whole; otherwise the buffer doubles, 260 to 520 characters.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return L"";
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::optional<FileVersion> ProgramFileVersion() {
    const std::wstring path = ProgramPath();
    if (path.empty()) return std::nullopt;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return std::nullopt;
    // Will point into data, so that block must live until the numbers are read.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || fixed == nullptr ||
        fixedSize < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    // Each 32-bit half packs two numbers: 0x00020003 gives 2 and 3.
    return FileVersion{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                       LOWORD(fixed->dwFileVersionLS)};
}

}  // namespace platform
