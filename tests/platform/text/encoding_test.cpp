// Windows-1252 text of the files the host and the banks read.
#include <gtest/gtest.h>

#include "platform/text/encoding.h"
#include "platform/text/utf8.h"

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
        if (std::string(c.cp1252).find('?') == std::string::npos) {
            EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        }
    }
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a?b");  // a stray byte is not text
}

// The range where Windows-1252 differs from Latin-1, byte by byte as the code
// page's published table has it. The five bytes it leaves undefined become the
// C1 control of the same value, as Windows' own conversion does.
TEST(Cp1252, TheBytes80To9FDecodeAsTheCodePageDefines) {
    constexpr char32_t kExpected[32] = {
        U'€',    0x0081, U'‚', U'ƒ', U'„', U'…', U'†', U'‡',  // 0x80..0x87
        U'ˆ',    U'‰',   U'Š', U'‹', U'Œ', 0x008D, U'Ž', 0x008F,  // 0x88..0x8F
        0x0090,  U'‘',   U'’', U'“', U'”', U'•', U'–', U'—',  // 0x90..0x97
        U'˜',    U'™',   U'š', U'›', U'œ', 0x009D, U'ž', U'Ÿ',  // 0x98..0x9F
    };
    for (int b = 0x80; b <= 0x9F; ++b) {
        char32_t cp = kExpected[b - 0x80];
        std::string utf8 = cp < 0x800 ? std::string{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))}
                                      : std::string{static_cast<char>(0xE0 | (cp >> 12)),
                                                    static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                                                    static_cast<char>(0x80 | (cp & 0x3F))};
        EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(b))), utf8) << std::hex << b;
    }
    // A UTF-8 "ß" read as Windows-1252 shows as two visible letters.
    EXPECT_EQ(Cp1252ToUtf8("\xC3\x9F"), "ÃŸ");
}

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_TRUE(IsValidUtf8(Cp1252ToUtf8(all)));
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
    EXPECT_EQ(DecodeUtf8OrCp1252("citt\xE0 \x80"), "città €");
}

TEST(Text, SevenBitCaseAndTrim) {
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
