/*
 * Turns bytes in Windows-1252, UTF-8 or UTF-16 into UTF-8 strings, converts back to Windows-1252,
 * and offers byte-wise ASCII case and trimming helpers. DecodeTextFile picks one strict decoder by
 * the byte-order mark or the caller's choice; each returns either the text or, through Refused, a
 * fault with an empty text. The two Windows-1252 directions share one table, so an edit to it
 * changes both. The functions hold no state between calls.
 */
#include "platform/text/encoding.h"

#include <array>
#include <cstdint>

#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

// Code points of the bytes 0x80..0x9F of Windows-1252; 0 where the code page
// leaves the byte undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D). Those five map to
// the C1 control of the same value, as Windows' own conversion does: the text
// keeps the byte and converts back to it unchanged.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Outside 0x80..0x9F a byte is its own code point. Byte 0x80 reads entry 0 and gives 0x20AC; byte
// 0x81 finds a 0 there and stays 0x81.
char32_t Cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] != 0) return kCp1252High[byte - 0x80];
    return byte;
}

// The Windows-1252 byte of a code point, or -1 when the code page lacks it.
int CodePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    // The position in the table gives the byte: 0x20AC is at index 0, hence 0x80. The 0 entries
    // cannot match here, because code points below 0x80 have already returned.
    for (size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == cp) return static_cast<int>(0x80 + i);
    if (cp >= 0x80 && cp <= 0x9F) return static_cast<int>(cp);  // the undefined bytes round-trip
    return -1;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative, count as blank, and
// accented letters would be trimmed away. NUL and the other control characters below the space are
// blank too.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The line where `text` ends, counted as SplitLines counts them (CR LF, LF or CR).
size_t LineOfEnd(std::string_view text) {
    // Counts from 1 and adds one per line break. In CR LF only the LF counts, so the pair is one
    // break; a CR that ends the text counts at once.
    size_t line = 1;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
    return line;
}

// `readSoFar` must end just before the offending character, since the line reported is the one
// where it ends.
DecodedText Refused(const std::string& what, std::string_view readSoFar) {
    return {"", what + " alla riga " + std::to_string(LineOfEnd(readSoFar))};
}

DecodedText DecodeUtf16(std::string_view bytes, ByteOrder order) {
    Utf16Text decoded = DecodeUtf16Strict(bytes, order);
    switch (decoded.fault) {
        case Utf16Fault::None: return {std::move(decoded.text), ""};
        case Utf16Fault::OddLength: return {"", "testo UTF-16 con un numero dispari di byte"};
        case Utf16Fault::LoneSurrogate:
            // The text decoded before the fault is already UTF-8, where CR and LF are single
            // bytes, so LineOfEnd can count it. An odd length is found before any decoding and so
            // names no line.
            return Refused("testo UTF-16 non valido (surrogato senza la sua coppia)", decoded.text);
        case Utf16Fault::Nul: return Refused("carattere NUL", decoded.text);
    }
    return {};
}

DecodedText DecodeUtf8(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();) {
        const Utf8Char c = DecodeUtf8At(bytes, pos);
        // Length 0 marks an invalid sequence. It has to be tested before `pos` advances, or the
        // loop would stay on the same byte forever.
        if (c.length == 0) return Refused("testo UTF-8 non valido", bytes.substr(0, pos));
        if (c.value == 0) return Refused("carattere NUL", bytes.substr(0, pos));
        pos += c.length;
    }
    return {std::string(bytes), ""};
}

DecodedText DecodeCp1252(std::string_view bytes) {
    // Every byte value has a code point here, so NUL is the only thing that can be refused.
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) return Refused("carattere NUL", bytes.substr(0, nul));
    return {Cp1252ToUtf8(bytes), ""};
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    // One character gives one byte and a stray byte one "?", so the result never outgrows the
    // input.
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const Utf8Char c = DecodeUtf8At(utf8, pos);
        if (c.length == 0) {  // a stray byte: not text we can name, so it is unrepresentable
            out += '?';
            ++pos;
            continue;
        }
        const int byte = CodePointToCp1252(c.value);
        out += byte < 0 ? '?' : static_cast<char>(byte);
        pos += c.length;
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

// Makes the same two tests that lead Utf8ToCp1252 to write a "?", so the two must change together.
// A real "?" in the text fits, and so does an empty text.
bool FitsCp1252(std::string_view utf8) {
    for (size_t pos = 0; pos < utf8.size();) {
        const Utf8Char c = DecodeUtf8At(utf8, pos);
        if (c.length == 0 || CodePointToCp1252(c.value) < 0) return false;
        pos += c.length;
    }
    return true;
}

DecodedText DecodeTextFile(std::string_view bytes, TextEncoding plain) {
    // Strips the mark from `bytes` itself, captured by reference, but only on a match; a failed
    // test leaves the bytes whole for the next one. A file shorter than the mark simply does not
    // match.
    auto marked = [&](std::string_view mark) {
        if (bytes.substr(0, mark.size()) != mark) return false;
        bytes.remove_prefix(mark.size());
        return true;
    };
    if (marked("\xEF\xBB\xBF")) return DecodeUtf8(bytes);
    if (marked("\xFF\xFE")) return DecodeUtf16(bytes, ByteOrder::LittleEndian);
    if (marked("\xFE\xFF")) return DecodeUtf16(bytes, ByteOrder::BigEndian);
    return plain == TextEncoding::Utf8 ? DecodeUtf8(bytes) : DecodeCp1252(bytes);
}

std::string DecodeUtf8OrCp1252(std::string_view bytes) {
    // The choice is made once for the whole text: a single invalid byte makes the valid sequences
    // around it read as Windows-1252 too, so "è" (C3 A8) becomes two characters.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Cp1252ToUtf8(bytes);
}

std::string ReduceTo7Bit(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out)
        if (static_cast<unsigned char>(c) > 127) c = '?';
    return out;
}

// Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they pass unchanged and the text
// stays valid.
std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
    // Folding case never changes the length, so different sizes settle the answer, and equal ones
    // keep b[i] in range below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string TrimLeft(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin])) ++begin;
    return std::string(text.substr(begin));
}

std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text) {
    // The second loop stops at `begin`, so a text of blanks alone gives an empty string.
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace platform
