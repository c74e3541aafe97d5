// UTF-16 read strictly (text files, whose faults are reported) and leniently
// (packet values, never refused), and written.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/utf16.h"

namespace platform {
namespace {

TEST(Utf16Strict, DecodesBothByteOrdersAndNamesTheFault) {
    struct Case {
        std::string bytes;
        ByteOrder order;
        std::string text;  // with a fault: what was read before it
        Utf16Fault fault;
    } cases[] = {
        {std::string("c\0\xE0\0", 4), ByteOrder::LittleEndian, "cà", Utf16Fault::None},
        {std::string("\0c\0\xE0", 4), ByteOrder::BigEndian, "cà", Utf16Fault::None},
        {std::string("=\xD8\0\xDE", 4), ByteOrder::LittleEndian, "\xF0\x9F\x98\x80", Utf16Fault::None},
        {std::string("a\0b", 3), ByteOrder::LittleEndian, "", Utf16Fault::OddLength},
        {std::string("a\0=\xD8", 4), ByteOrder::LittleEndian, "a", Utf16Fault::LoneSurrogate},
        {std::string("a\0\0\xDE", 4), ByteOrder::LittleEndian, "a", Utf16Fault::LoneSurrogate},
        {std::string("a\0=\xD8" "b\0", 6), ByteOrder::LittleEndian, "a", Utf16Fault::LoneSurrogate},
        {std::string("a\0\0\0b\0", 6), ByteOrder::LittleEndian, "a", Utf16Fault::Nul},
    };
    for (const Case& c : cases) {
        const Utf16Text got = DecodeUtf16Strict(c.bytes, c.order);
        EXPECT_EQ(got.fault, c.fault) << c.text;
        EXPECT_EQ(got.text, c.text);
    }
}

TEST(Utf16Lenient, ReadsEveryUnitAndReplacesHalfPairs) {
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {std::string("c\0\xE0\0", 4), "cà"},
        {std::string("=\xD8\0\xDE", 4), "\xF0\x9F\x98\x80"},
        {std::string("c\0\xE0", 3), "c"},                           // an odd last byte is no character
        {std::string("=\xD8" "a\0", 4), "\xEF\xBF\xBD" "a"},        // half a pair: U+FFFD
        {std::string("\0\xDE", 2), "\xEF\xBF\xBD"},
        {std::string("a\0\0\0", 4), std::string("a\0", 2)},          // a NUL stays
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf16LeLenient(c.bytes), c.text) << c.text;
}

TEST(Utf16, EncodesAndCutsNeverInsideAPair) {
    EXPECT_EQ(EncodeUtf16Le("cà€"), std::string("c\0\xE0\0\xAC\x20", 6));
    const std::string pair = EncodeUtf16Le("a\xF0\x9F\x98\x80");
    EXPECT_EQ(pair, std::string("a\0=\xD8\0\xDE", 6));
    EXPECT_EQ(DecodeUtf16LeLenient(pair), "a\xF0\x9F\x98\x80");
    // A stray byte of the UTF-8 is read as the lead of a pair.
    EXPECT_EQ(EncodeUtf16Le("\x80" "A"), std::string("\x01\0", 2));
    struct Case {
        size_t maxBytes;
        size_t kept;
    } cuts[] = {{6, 6}, {5, 2}, {4, 2}, {3, 2}, {2, 2}, {1, 0}, {0, 0}};
    for (const Case& c : cuts) EXPECT_EQ(CutUtf16Le(pair, c.maxBytes).size(), c.kept) << c.maxBytes;
}

}  // namespace
}  // namespace platform
