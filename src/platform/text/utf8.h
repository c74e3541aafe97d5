#pragma once
// UTF-8, the text of every string inside the programs, walked in one place.
// The walkers differ in what they make of bytes that are not valid UTF-8,
// and each says so by its name:
//   - strict: the decoder and the validator refuse them (DecodeUtf8At gives
//     length 0), for input that must be text or be told apart;
//   - lenient: DecodeUtf8Lenient reads on whatever the bytes are, for text
//     taken as valid that must never stop a conversion;
//   - boundaries: counting, cutting and slicing go by the bytes that start a
//     character (every byte that is not a continuation byte 10xxxxxx), so
//     that nothing is ever cut inside a sequence, and a stray byte counts as
//     one character.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Inline, as the two below it: the packet reader and the code-page
// conversions call them for every byte.
inline bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// One code point and the bytes its sequence takes.
struct Utf8Char {
    char32_t value = 0;
    size_t length = 0;
};

// Strict: the sequence at `pos` (< text.size()); length 0 when it is not
// valid (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a value above U+10FFFF).
inline Utf8Char DecodeUtf8At(std::string_view text, size_t pos) {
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

bool IsValidUtf8(std::string_view text);

// Lenient: the sequence at `pos` (< text.size()), never failing. A byte from
// 0xC0 up leads as many bytes as its high bits say, taken as continuation
// bytes whatever they are, as far as the text goes. A continuation byte where
// a character should start is read as `stray` says.
enum class StrayContinuation {
    OwnCharacter,  // a character of its own value, one byte long
    LeadsPair,     // the lead of a two-byte sequence
};
Utf8Char DecodeUtf8Lenient(std::string_view text, size_t pos, StrayContinuation stray);

// The UTF-8 form of `cp` (up to U+10FFFF), appended to `out`.
inline void AppendUtf8(std::string& out, char32_t cp) {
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

// ---- Boundaries --------------------------------------------------------------


// The characters of the text: the bytes that start one.
size_t CountUtf8Chars(std::string_view text);
// The byte where character `n` (0-based) starts; text.size() when the text
// holds no more than `n` characters.
size_t Utf8CharOffset(std::string_view text, size_t n);
// Just past the character that starts at `pos` (< text.size()).
size_t Utf8CharEnd(std::string_view text, size_t pos);
// `pos` (<= text.size()), or the start of the character it falls inside;
// 0 when only continuation bytes come before it.
size_t Utf8CharFloor(std::string_view text, size_t pos);
// `count` characters from character `from` (0-based). Continuation bytes at
// the very start of the text make the first character, on their own.
std::string_view SliceUtf8(std::string_view text, size_t from, size_t count);

}  // namespace platform
