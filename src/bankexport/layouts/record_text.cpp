#include "bankexport/layouts/record_text.h"

#include <algorithm>

namespace bankexport {
namespace {

bool IsCharStart(unsigned char byte) { return (byte & 0xC0) != 0x80; }

// Byte offset just past the first `count` characters of a UTF-8 text.
size_t ByteOffsetOfChar(std::string_view utf8, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (IsCharStart(static_cast<unsigned char>(utf8[i]))) {
            if (seen == count) return i;
            ++seen;
        }
    }
    return utf8.size();
}

}  // namespace

size_t CharCount(std::string_view utf8) {
    size_t count = 0;
    for (char c : utf8) count += IsCharStart(static_cast<unsigned char>(c)) ? 1 : 0;
    return count;
}

bool IsAscii(std::string_view text) {
    unsigned char any = 0;
    for (char c : text) any |= static_cast<unsigned char>(c);
    return (any & 0x80) == 0;
}

void AppendPadded(std::string& out, std::string_view text, int width, char padChar, PadSide side) {
    const size_t target = width > 0 ? static_cast<size_t>(width) : 0;
    size_t length = text.size();
    size_t keptBytes = std::min(target, text.size());
    if (!IsAscii(text)) {
        length = CharCount(text);
        keptBytes = length > target ? ByteOffsetOfChar(text, target) : text.size();
    }
    const size_t padding = length < target ? target - length : 0;
    if (side == PadSide::Left) out.append(padding, padChar);
    const size_t start = out.size();
    out.append(text.data(), keptBytes);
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
