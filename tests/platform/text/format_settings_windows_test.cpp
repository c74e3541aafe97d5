// The regional settings on Windows, from the user's locale. What an Italian
// user gets, checked only where the user's locale is Italian (Wine started
// with LANG=it_IT.UTF-8): Windows and Wine agree on all of it but the short
// date's zero padding ("dd/MM/yyyy" and "d/M/yyyy").
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>

#include "platform/text/datetime.h"
#include "platform/text/format_settings.h"

namespace platform {
namespace {

TEST(WindowsFormatSettings, AnItalianUserGetsTheItalianSettings) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0 || std::wstring(name) != L"it-IT")
        GTEST_SKIP() << "the user's locale is not it-IT";
    const FormatSettings settings = UserLocaleFormatSettings();
    EXPECT_EQ(settings.decimalSeparator, ',');
    EXPECT_EQ(settings.thousandSeparator, '.');
    EXPECT_EQ(settings.dateSeparator, '/');
    EXPECT_EQ(settings.timeSeparator, ':');
    EXPECT_TRUE(std::regex_match(settings.shortDateFormat, std::regex("dd?/mm?/yyyy"))) << settings.shortDateFormat;
    EXPECT_EQ(settings.longDateFormat, "dddd d mmmm yyyy");
    EXPECT_EQ(settings.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(settings.shortTimeFormat, "hh:nn");
    EXPECT_EQ(settings.currencyString, "\xE2\x82\xAC");
    EXPECT_EQ(settings.currencyFormat, 3);
    EXPECT_EQ(settings.negCurrFormat, 8);
    EXPECT_EQ(settings.currencyDecimals, 2);

    // Day first, as the financing list's dates need.
    const ScopedFormatSettings loaded(settings);
    EXPECT_EQ(StrToDate("05/03/2024"), EncodeDate(2024, 3, 5));
}

}  // namespace
}  // namespace platform
