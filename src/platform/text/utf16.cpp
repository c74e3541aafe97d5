/*
 * Converts UTF-16 bytes to UTF-8 and back, and shortens UTF-16LE data without splitting a
 * character. Both decoders build each unit from two bytes, join surrogate pairs and append the
 * code point as UTF-8. They differ on bad input: the strict one stops and reports a fault, the
 * lenient one substitutes and goes on.
 */
#include "platform/text/utf16.h"

#include <cstdint>

#include "platform/text/utf8.h"

namespace platform {
namespace {

bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// Both halves must already be checked. D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
char32_t JoinSurrogates(char32_t high, char32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

}  // namespace

Utf16Text DecodeUtf16Strict(std::string_view bytes, ByteOrder order) {
    // An even size is what lets `unit` read bytes[i + 1] without a further check.
    if (bytes.size() % 2 != 0) return {"", Utf16Fault::OddLength};
    auto unit = [&](size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        return order == ByteOrder::BigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    Utf16Text out;
    out.text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        if (IsSurrogate(cp)) {
            // 0 stands for "no partner" and is not a low surrogate, so a leading low half, a high
            // half at the end and a high half before an ordinary unit all fail the one test below.
            const char32_t low = IsHighSurrogate(cp) && i + 2 < bytes.size() ? unit(i + 2) : 0;
            if (!IsLowSurrogate(low)) {
                out.fault = Utf16Fault::LoneSurrogate;
                return out;
            }
            cp = JoinSurrogates(cp, low);
            // With the loop's own step, a pair consumes four bytes.
            i += 2;
        }
        if (cp == 0) {
            out.fault = Utf16Fault::Nul;
            return out;
        }
        AppendUtf8(out.text, cp);
    }
    return out;
}

std::string DecodeUtf16LeLenient(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high half without its low half is replaced alone; the unit after it is read in its own
        // turn.
        if (IsHighSurrogate(c) && i + 3 < bytes.size() && IsLowSurrogate(unit(i + 2))) {
            c = JoinSurrogates(c, unit(i + 2));
            i += 2;
        } else if (IsSurrogate(c)) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string EncodeUtf16Le(std::string_view utf8) {
    std::string out;
    auto put = [&](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Char c = DecodeUtf8Lenient(utf8, i, StrayContinuation::LeadsPair);
        i += c.length;
        if (c.value >= 0x10000) {
            // The 20 bits left are split in ten and ten: 0x1F600 leaves 0xF600, giving D83D and
            // DE00.
            const uint32_t above = c.value - 0x10000;
            put(0xD800 + (above >> 10));
            put(0xDC00 + (above & 0x3FF));
        } else {
            put(c.value);
        }
    }
    return out;
}

std::string_view CutUtf16Le(std::string_view bytes, size_t maxBytes) {
    if (bytes.size() <= maxBytes) return bytes;
    // Rounds down to a whole unit, then drops a high surrogate whose low half would be cut off: a
    // limit of 7 gives 6, or 4 if the third unit is a high half. Limits 0 and 1 give an empty
    // view.
    size_t end = maxBytes - maxBytes % 2;
    if (end >= 2) {
        const unsigned last = static_cast<unsigned char>(bytes[end - 2]) | static_cast<unsigned char>(bytes[end - 1]) << 8;
        if (IsHighSurrogate(last)) end -= 2;
    }
    return bytes.substr(0, end);
}

}  // namespace platform
