#pragma once
// UTF-8 <-> UTF-16, for the Windows wide API (Windows builds only).
#include <string>
#include <string_view>

namespace platform {

// Invalid UTF-8 becomes U+FFFD rather than an error: a name that cannot be
// converted is then simply not found.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace platform
