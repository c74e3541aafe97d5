#include "platform/text/utf8.h"

namespace platform {

bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t len = DecodeUtf8At(text, pos).length;
        if (len == 0) return false;
        pos += len;
    }
    return true;
}

Utf8Char DecodeUtf8Lenient(std::string_view text, size_t pos, StrayContinuation stray) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80 || (lead < 0xC0 && stray == StrayContinuation::OwnCharacter)) return {lead, 1};
    const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t cp = lead & (0x3F >> extra);
    size_t next = pos + 1;
    for (size_t k = 0; k < extra && next < text.size(); ++k, ++next)
        cp = (cp << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
    return {cp, next - pos};
}

size_t CountUtf8Chars(std::string_view text) {
    size_t count = 0;
    for (char c : text) count += !IsUtf8Continuation(static_cast<unsigned char>(c));
    return count;
}

size_t Utf8CharOffset(std::string_view text, size_t n) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsUtf8Continuation(static_cast<unsigned char>(text[i]))) continue;
        if (seen == n) return i;
        ++seen;
    }
    return text.size();
}

size_t Utf8CharEnd(std::string_view text, size_t pos) {
    size_t next = pos + 1;
    while (next < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[next]))) ++next;
    return next;
}

size_t Utf8CharFloor(std::string_view text, size_t pos) {
    while (pos > 0 && pos < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[pos]))) --pos;
    return pos;
}

std::string_view SliceUtf8(std::string_view text, size_t from, size_t count) {
    // Stray bytes in front count as character 0: the others move up by one.
    const size_t shift = !text.empty() && IsUtf8Continuation(static_cast<unsigned char>(text[0])) ? 1 : 0;
    auto start = [&](size_t n) { return n == 0 ? 0 : Utf8CharOffset(text, n - shift); };
    const size_t begin = start(from);
    return text.substr(begin, start(from + count) - begin);
}

}  // namespace platform
