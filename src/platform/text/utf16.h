#pragma once
// UTF-16 text, as the files of the host hold it, to and from the UTF-8 of the
// programs. Two readings, after what reads them:
//   - strict, for text files (settings, lists): a byte-order mark named the
//     encoding, so bytes that are not UTF-16 text are a fault to report;
//   - lenient, for the values of data packets: whatever their writer stored
//     is read, never refused.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class ByteOrder { LittleEndian, BigEndian };

// Why bytes are not UTF-16 text: an odd number of bytes, half a surrogate
// pair, or a NUL character, which no text file holds.
enum class Utf16Fault { None, OddLength, LoneSurrogate, Nul };
struct Utf16Text {
    std::string text;  // a fault: what was read before it (empty for OddLength)
    Utf16Fault fault = Utf16Fault::None;
};
Utf16Text DecodeUtf16Strict(std::string_view bytes, ByteOrder order);

// Lenient, little-endian: an odd last byte is no character, half a surrogate
// pair becomes U+FFFD, a NUL stays.
std::string DecodeUtf16LeLenient(std::string_view bytes);
// The UTF-16LE form of a UTF-8 text (taken as valid: read leniently, a stray
// byte as the lead of a pair).
std::string EncodeUtf16Le(std::string_view utf8);
// UTF-16LE bytes cut to at most `maxBytes`, never inside a surrogate pair.
std::string_view CutUtf16Le(std::string_view bytes, size_t maxBytes);

}  // namespace platform
