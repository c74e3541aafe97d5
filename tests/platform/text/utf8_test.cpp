// UTF-8 walked by its three readings: strict, lenient and by boundaries,
// each on valid text and on the bytes that are not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/text/utf8.h"

namespace platform {
namespace {

TEST(Utf8Strict, DecodesValidSequencesAndRefusesTheRest) {
    struct Case {
        std::string bytes;
        char32_t value;
        size_t length;  // 0: refused
    } cases[] = {
        {"a", U'a', 1},
        {"\xC3\xA9", U'é', 2},
        {"\xE2\x82\xAC", U'€', 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\x80", 0, 0},              // a stray continuation byte
        {"\xC3" "A", 0, 0},          // a lead without its continuation
        {"\xE2\x82", 0, 0},          // cut short
        {"\xC0\xAF", 0, 0},          // overlong "/"
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", 0, 0},
    };
    for (const Case& c : cases) {
        const Utf8Char got = DecodeUtf8At(c.bytes, 0);
        EXPECT_EQ(got.length, c.length) << c.bytes;
        if (c.length != 0) {
            EXPECT_EQ(got.value, c.value) << c.bytes;
        }
        EXPECT_EQ(IsValidUtf8(c.bytes), c.length == c.bytes.size()) << c.bytes;
    }
    EXPECT_EQ(DecodeUtf8At("a\xC3\xA9", 1).value, U'é');
}

TEST(Utf8Strict, EncodesEveryLengthAndReadsItBack) {
    struct Case {
        char32_t value;
        std::string bytes;
    } cases[] = {
        {0x41, "A"},          {0x7F, "\x7F"},         {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},  {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        AppendUtf8(out, c.value);
        EXPECT_EQ(out, "x" + c.bytes) << static_cast<uint32_t>(c.value);
        const Utf8Char back = DecodeUtf8At(c.bytes, 0);
        EXPECT_EQ(back.value, c.value);
        EXPECT_EQ(back.length, c.bytes.size());
    }
}

// What each policy makes of a continuation byte where a character should
// start, and of sequences that are cut or broken: never a failure.
TEST(Utf8Lenient, ReadsOnWhateverTheBytesAre) {
    struct Case {
        std::string bytes;
        StrayContinuation stray;
        char32_t value;
        size_t length;
    } cases[] = {
        {"\xC3\xA9", StrayContinuation::OwnCharacter, U'é', 2},
        {"\xC3\xA9", StrayContinuation::LeadsPair, U'é', 2},
        {"\xF0\x9F\x98\x80", StrayContinuation::OwnCharacter, 0x1F600, 4},
        {"\x80" "A", StrayContinuation::OwnCharacter, 0x80, 1},
        {"\x80" "A", StrayContinuation::LeadsPair, 0x01, 2},
        {"\xBF", StrayContinuation::LeadsPair, 0x1F, 1},    // the text ends: as far as it goes
        {"\xC3" "A", StrayContinuation::OwnCharacter, 0xC1, 2},  // the next byte taken whatever it is
        {"\xE2\x82", StrayContinuation::OwnCharacter, 0x82, 2},  // cut short
        {"\xFF\x80\x80\x80", StrayContinuation::OwnCharacter, 0x1C0000, 4},
    };
    for (const Case& c : cases) {
        const Utf8Char got = DecodeUtf8Lenient(c.bytes, 0, c.stray);
        EXPECT_EQ(got.value, c.value) << c.bytes;
        EXPECT_EQ(got.length, c.length) << c.bytes;
    }
}

// A character starts at every byte that is not a continuation byte, whatever
// the bytes: counts, cuts and slices never fall inside a sequence.
TEST(Utf8Boundaries, CountCutAndSliceByTheBytesThatStartACharacter) {
    struct Case {
        std::string text;
        size_t count;
        size_t offsetOf2;      // Utf8CharOffset(text, 2)
        size_t floorOf2;       // Utf8CharFloor(text, 2)
        size_t endOf0;         // Utf8CharEnd(text, 0)
        std::string slice1x2;  // SliceUtf8(text, 1, 2)
    } cases[] = {
        {"", 0, 0, 0, 1, ""},
        {"abc", 3, 2, 2, 1, "bc"},
        {"\xC3\xA0" "bc", 3, 3, 2, 2, "bc"},
        {"a\xC3\xA0" "c", 3, 3, 1, 1, "\xC3\xA0" "c"},
        {"a\xF0\x9F\x98\x80" "cd", 4, 5, 1, 1, "\xF0\x9F\x98\x80" "c"},
        {"a\xFF" "b", 3, 2, 2, 1, "\xFF" "b"},  // a stray lead is a character
        {"\xE2\x82", 1, 2, 0, 2, ""},           // a cut sequence is one
        // Continuation bytes in front: counted with no character, and cut
        // with none; a slice makes them its first character.
        {"\x80\x80" "ab", 2, 4, 2, 2, "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CountUtf8Chars(c.text), c.count) << c.text;
        EXPECT_EQ(Utf8CharOffset(c.text, 2), c.offsetOf2) << c.text;
        EXPECT_EQ(Utf8CharOffset(c.text, c.count), c.text.size()) << c.text;
        if (c.text.size() > 2) {
            EXPECT_EQ(Utf8CharFloor(c.text, 2), c.floorOf2) << c.text;
        }
        if (!c.text.empty()) {
            EXPECT_EQ(Utf8CharEnd(c.text, 0), c.endOf0) << c.text;
        }
        EXPECT_EQ(SliceUtf8(c.text, 1, 2), c.slice1x2) << c.text;
    }
    EXPECT_EQ(SliceUtf8("\x80" "ab", 0, 1), "\x80");
    EXPECT_EQ(SliceUtf8("città", 3, 5), "tà");
    EXPECT_EQ(SliceUtf8("città", 9, 1), "");
    EXPECT_EQ(Utf8CharFloor("\x80\x80" "ab", 1), 0u);
    EXPECT_EQ(Utf8CharFloor("città", 6), 6u);
}

}  // namespace
}  // namespace platform
