/*
 * Supplies the Windows separator and asks the system for the executable's path, enlarging the
 * buffer until it fits.
 */
#include <windows.h>

#include <vector>

#include "platform/files/paths.h"
#include "platform/text/wide_text.h"

namespace platform {

const char kPathSeparator = '\\';

std::string ProgramPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return "";
        // A truncated path returns the full buffer size, so only a smaller count is complete.
        if (n < buffer.size()) return WideToUtf8(std::wstring_view(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace platform
