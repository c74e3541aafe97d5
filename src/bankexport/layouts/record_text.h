#pragma once
// Padding and cutting record text to a field's width. Texts are UTF-8 in
// memory and one byte per character in the bank files (Windows-1252), so
// widths count characters, not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace bankexport {

enum class PadSide { Left = 0, Right = 1 };

// Line feeds and carriage returns become one space each (CR LF gives two);
// then the text is padded with `padChar` on `side` up to `width` characters,
// or cut to its first `width` characters.
std::string PadField(std::string_view text, int width, char padChar, PadSide side);

// The same, appended to `out` without a temporary.
void AppendPadded(std::string& out, std::string_view text, int width, char padChar, PadSide side);

// True when every byte is below 128 (one byte per character).
bool IsAscii(std::string_view text);

}  // namespace bankexport
