/*
 * Pads or cuts UTF-8 text to a width counted in characters, with a byte-only path for ASCII, where
 * both counts agree.
 */
#include "bankexport/layouts/record_text.h"

#include <algorithm>

#include "platform/text/utf8.h"

namespace bankexport {

bool IsAscii(std::string_view text) {
    unsigned char any = 0;
    for (char c : text) any |= static_cast<unsigned char>(c);
    return (any & 0x80) == 0;
}

// A width of zero or less appends nothing.
void AppendPadded(std::string& out, std::string_view text, int width, char padChar, PadSide side) {
    const size_t target = width > 0 ? static_cast<size_t>(width) : 0;
    size_t length = text.size();
    size_t keptBytes = std::min(target, text.size());
    if (!IsAscii(text)) {
        length = platform::CountUtf8Chars(text);
        // Cutting at a character's offset keeps a multi-byte character from being split.
        keptBytes = length > target ? platform::Utf8CharOffset(text, target) : text.size();
    }
    const size_t padding = length < target ? target - length : 0;
    if (side == PadSide::Left) out.append(padding, padChar);
    const size_t start = out.size();
    out.append(text.data(), keptBytes);
    // Each line break becomes one space, so the width holds and the record stays on one line;
    // earlier fields in the buffer are not touched.
    for (size_t i = start; i < out.size(); ++i) {
        if (out[i] == '\n' || out[i] == '\r') out[i] = ' ';
    }
    if (side == PadSide::Right) out.append(padding, padChar);
}

std::string PadField(std::string_view text, int width, char padChar, PadSide side) {
    std::string field;
    field.reserve(width > 0 ? static_cast<size_t>(width) : 0);
    AppendPadded(field, text, width, padChar, side);
    return field;
}

}  // namespace bankexport
