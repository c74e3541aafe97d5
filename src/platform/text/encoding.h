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
// True when every character of the (UTF-8) text has a Windows-1252 byte, so
// that Utf8ToCp1252 replaces none with "?".
bool FitsCp1252(std::string_view utf8);

// How a text file's bytes read when they carry no byte-order mark.
enum class TextEncoding { Windows1252, Utf8 };

// A text file's bytes as UTF-8. A byte-order mark, as Windows editors save
// one, decides the encoding and is dropped: UTF-8, UTF-16 LE ("Unicode") or
// UTF-16 BE; without one the bytes read as `plain` says. `fault` tells, in
// Italian, why the bytes are not text of their encoding (UTF-16 of an odd
// number of bytes or with half a surrogate pair, invalid UTF-8, a NUL
// character, which no text file of ours holds), with `text` then empty.
struct DecodedText {
    std::string text;
    std::string fault;  // empty: `text` holds the whole file
};
DecodedText DecodeTextFile(std::string_view bytes, TextEncoding plain);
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
