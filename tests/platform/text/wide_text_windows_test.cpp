// UTF-8 inside, UTF-16 at the system call: both ways, and text that is not
// valid in its encoding refused with the text named.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/text/wide_text.h"

namespace platform {
namespace {

TEST(WindowsWideText, ConvertsBothWays) {
    struct Case {
        const char* utf8;
        std::wstring wide;
    } cases[] = {
        {"", L""},
        {"C:\\Scuola\\usr\\zel\\lf", L"C:\\Scuola\\usr\\zel\\lf"},
        {"citt\xC3\xA0 \xE2\x82\xAC", L"citt\u00E0 \u20AC"},
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},  // outside the BMP: a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.utf8;
    }
    EXPECT_EQ(Utf8ToWide(std::string_view("a\0b", 3)), std::wstring(L"a\0b", 3));
}

TEST(WindowsWideText, InvalidTextIsRefusedAndNamed) {
    try {
        Utf8ToWide("citt\xE0.txt");  // Windows-1252, not UTF-8
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_NE(std::string(e.what()).find("citt\xC3\xA0.txt"), std::string::npos) << e.what();
    }
    EXPECT_THROW(WideToUtf8(std::wstring(L"a") + wchar_t(0xD800) + L"b"), AppError);
}

}  // namespace
}  // namespace platform
