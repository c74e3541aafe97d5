#include "support/system_traits.h"

#include <windows.h>

namespace test_support {

std::optional<unsigned> PermissionBits(const std::string&) { return std::nullopt; }

bool UnderWine() {
    // Wine's ntdll exports its own version; Windows' has no such function.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace test_support
