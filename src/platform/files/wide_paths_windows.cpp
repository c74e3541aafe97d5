#include "platform/files/wide_paths.h"

#include <windows.h>

#include "platform/files/long_paths.h"
#include "platform/text/wide_text.h"

namespace platform {
namespace {

std::wstring CurrentFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
        if (n == 0) return {};
        if (n < folder.size()) return folder.substr(0, n);
        folder.resize(n);
    }
}

}  // namespace

std::wstring WidePath(std::string_view utf8) { return LongPathForm(Utf8ToWide(utf8), CurrentFolder()); }

}  // namespace platform
