#pragma once
// Text inside the programs is UTF-8. Files the host and the banks read are
// Windows-1252: a character that code page lacks becomes "?".
#include <string>
#include <string_view>

namespace platform {

std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);
// Bytes that are valid UTF-8 are kept; otherwise the whole text is read as Windows-1252.
std::string DecodeUtf8OrCp1252(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
// Every character above 127 becomes "?", one per byte of its encoded form.
std::string ReduceTo7Bit(std::string_view bytes);

// Upper/lower case of ASCII letters only (names of fields, keys, files).
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);
std::string Trim(std::string_view text);  // removes characters <= ' ' at both ends, as the platform's Trim
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

}  // namespace platform
