#include "platform/text/utf8.h"

namespace platform {

Utf8Char DecodeUtf8At(std::string_view text, size_t pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) return {b0, 1};
    size_t len;
    char32_t cp, min;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else return {};
    if (pos + len > text.size()) return {};
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if (!IsUtf8Continuation(b)) return {};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, len};
}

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

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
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
