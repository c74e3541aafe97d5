// Windows-1252 text of the files the host and the banks read.
#include <gtest/gtest.h>

#include "platform/encoding.h"

namespace platform {
namespace {

TEST(Cp1252, ConvertsBothWaysAndReplacesWhatItLacks) {
    struct Case {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"abc", "abc"},
        {"città €", "citt\xE0 \x80"},
        {"“virgolette” – …", "\x93virgolette\x94 \x96 \x85"},
        {"Œuvre ž", "\x8Cuvre \x9E"},
        {"ÿ", "\xFF"},
        {"日本", "??"},        // one "?" per character, not per byte
        {"😀x", "?x"},
        {"ł", "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
        // Only rows without a "?" are turned back, since a replaced character is lost: "ł" becomes
        // "?", which would come back as "?" and not as "ł".
        if (std::string(c.cp1252).find('?') == std::string::npos) {
            EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        }
    }
    // The literal is in two pieces because "b" is a hex digit and would otherwise be read as part
    // of the \xFF escape.
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a?b");  // a stray byte is not text
}

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    // The counter is an int because a char cannot reach 256, so the loop would never end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_TRUE(IsValidUtf8(Cp1252ToUtf8(all)));
    // Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined; they too must become distinct
    // characters that lead back to the same byte.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Utf8, ValidityAndFallback) {
    EXPECT_TRUE(IsValidUtf8("città"));
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_FALSE(IsValidUtf8("citt\xE0"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\xE2\x82"));          // cut short
    EXPECT_EQ(DecodeUtf8OrCp1252("città"), "città");
    // 0xE0 opens a three-byte sequence, but a space follows, so the whole text is read as
    // Windows-1252: 0xE0 gives "à", 0x80 gives "€".
    EXPECT_EQ(DecodeUtf8OrCp1252("citt\xE0 \x80"), "città €");
}

TEST(Text, SevenBitCaseAndTrim) {
    // Here the replacement goes by byte: "è" is two bytes in UTF-8, hence two "?", where
    // Utf8ToCp1252 gives one per character.
    EXPECT_EQ(ReduceTo7Bit("caffè"), "caff??");
    EXPECT_EQ(AsciiUpper("Città_x1"), "CITTà_X1");
    EXPECT_EQ(AsciiLower("ID_Mandato"), "id_mandato");
    EXPECT_TRUE(SameTextAscii("Rag_Soc_Ben", "RAG_SOC_BEN"));
    EXPECT_FALSE(SameTextAscii("ab", "abc"));
    EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
    EXPECT_EQ(TrimLeft("  x "), "x ");
    EXPECT_EQ(TrimRight("  x \r\n"), "  x");
    EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace platform
