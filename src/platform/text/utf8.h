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

// One code point and the bytes its sequence takes.
struct Utf8Char {
    char32_t value = 0;
    size_t length = 0;
};

// Strict: the sequence at `pos` (< text.size()); length 0 when it is not
// valid (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a value above U+10FFFF).
Utf8Char DecodeUtf8At(std::string_view text, size_t pos);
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
void AppendUtf8(std::string& out, char32_t cp);

// ---- Boundaries --------------------------------------------------------------

inline bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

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
