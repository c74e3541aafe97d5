#pragma once
// Windows only: text inside the programs is UTF-8; the system's wide API takes
// UTF-16. Every string crosses here at the system call, and nowhere else.
#include <string>
#include <string_view>

namespace platform {

// Both throw AppError for text that is not valid in its encoding, rather than
// pass the system a name with replacement characters in it.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

}  // namespace platform
