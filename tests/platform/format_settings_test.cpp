// The regional settings: Italian unless the user's locale says otherwise,
// and scoped changes that always restore.
#include <gtest/gtest.h>

#include <locale.h>

#include <stdexcept>

#include "platform/text/format_settings.h"
#include "platform/text/numtext.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using test_support::ScopedEnv;

// Checks where the regional settings come from and how long a change to them lasts. The current
// settings are shared by the whole process: a reload overwrites them from the locale named in the
// environment, the scoped classes swap them and put them back, and FloatToStr and FormatFloat read
// them. Every test that changes them therefore works under a scoped guard. The last test takes the
// conversion of locale date and time patterns alone. This comparison goes field by field.
bool SameSettings(const FormatSettings& a, const FormatSettings& b) {
    return a.decimalSeparator == b.decimalSeparator && a.thousandSeparator == b.thousandSeparator &&
           a.dateSeparator == b.dateSeparator && a.timeSeparator == b.timeSeparator &&
           a.shortDateFormat == b.shortDateFormat && a.longTimeFormat == b.longTimeFormat &&
           a.shortTimeFormat == b.shortTimeFormat && a.currencyString == b.currencyString &&
           a.currencyDecimals == b.currencyDecimals;
}

// Gives each reload test an environment in which LANG alone decides. LC_ALL outranks the single
// LC_ variables and those outrank LANG, so one left over from the machine would hide the value
// under test.
class LocaleReloadTest : public ::testing::Test {
protected:
    // Sets the current settings to what they already are, for the sake of the restore at the end.
    // As the first member it is destroyed last, after the environment variables are back.
    ScopedFormatSettings keep_{CurrentFormatSettings()};
    ScopedEnv lcAll_{"LC_ALL", nullptr};
    ScopedEnv lcNumeric_{"LC_NUMERIC", nullptr};
    ScopedEnv lcTime_{"LC_TIME", nullptr};
    ScopedEnv lcMonetary_{"LC_MONETARY", nullptr};
    ScopedEnv lang_{"LANG", nullptr};
};

TEST_F(LocaleReloadTest, LocalesThatSayNothingUsableGiveTheItalianValues) {
    // C and POSIX exist everywhere; a name no machine has fails to load.
    for (const char* name : {"", "C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        ScopedEnv lang("LANG", name);
        // A mark that differs from the Italian comma, so a reload that changed nothing would fail
        // the comparison below.
        CurrentFormatSettings().decimalSeparator = '#';
        const FormatSettings& loaded = ReloadFormatSettingsFromLocale();
        EXPECT_TRUE(SameSettings(loaded, FormatSettings::Italian())) << "LANG=" << name;
        EXPECT_TRUE(SameSettings(CurrentFormatSettings(), FormatSettings::Italian())) << "LANG=" << name;
        EXPECT_TRUE(SameSettings(SavedLocaleFormatSettings(), FormatSettings::Italian())) << "LANG=" << name;
    }
}

TEST_F(LocaleReloadTest, ReadsAnInstalledLocaleWithoutSwitchingTheCLibrary) {
    // Only where the machine has the locale; the Italian fallback above never needs one.
    locale_t probe = newlocale(LC_ALL_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    if (probe == nullptr) GTEST_SKIP() << "en_US.UTF-8 is not installed";
    freelocale(probe);
    ScopedEnv lang("LANG", "en_US.UTF-8");
    const FormatSettings& loaded = ReloadFormatSettingsFromLocale();
    EXPECT_EQ(loaded.decimalSeparator, '.');
    EXPECT_EQ(loaded.thousandSeparator, ',');
    EXPECT_EQ(loaded.shortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(std::string(localeconv()->decimal_point), ".");
}

// The outer guard fixes a known start whatever the machine's locale. Each inner guard must bring
// back what it found, not a default, whether its block ends normally or by the throw.
TEST(ScopedFormatSettings, RestoresOnEveryExitPath) {
    ScopedFormatSettings italian(FormatSettings::Italian());
    try {
        ScopedDecimalSeparator dot('.');
        EXPECT_EQ(FloatToStr(1.5), "1.5");
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    {
        ScopedFormatSettings dot(FormatSettings::WithDotDecimal());
        // In the pattern the comma and the point are fixed marks for grouping and decimals; the
        // settings choose the characters printed. The same pattern and 1234.5 give 1.234,50 under
        // the Italian settings below.
        EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
        {
            ScopedFormatSettings nested(FormatSettings::Italian());
            EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
        }
        EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
    }
    EXPECT_EQ(CurrentFormatSettings().decimalSeparator, ',');
    EXPECT_EQ(CurrentFormatSettings().thousandSeparator, '.');
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The pattern's own separator is returned apart and the placeholder stands in the format:
// "%d.%m.%Y" gives dd/mm/yyyy and a point. Minutes become nn because mm is the month. Refused are
// 12-hour times, text between the fields, two different separators and an empty pattern.
TEST(ConvertStrftimePattern, LocalePatternsInTheSettingsForm) {
    struct Case {
        const char* pattern;
        char placeholder;
        const char* expected;  // nullptr: refused
        char separator;
    } cases[] = {
        {"%d/%m/%Y", '/', "dd/mm/yyyy", '/'},
        {"%d.%m.%Y", '/', "dd/mm/yyyy", '.'},
        {"%m/%d/%y", '/', "mm/dd/yy", '/'},
        {"%Y-%m-%d", '/', "yyyy/mm/dd", '-'},
        {"%e-%m-%Y", '/', "d/mm/yyyy", '-'},
        {"%H:%M:%S", ':', "hh:nn:ss", ':'},
        {"%H.%M.%S", ':', "hh:nn:ss", '.'},
        {"%r", ':', nullptr, 0},
        {"%I:%M:%S %p", ':', nullptr, 0},
        {"%Y年%m月%d日", '/', nullptr, 0},
        {"%d/%m-%Y", '/', nullptr, 0},
        {"", '/', nullptr, 0},
    };
    for (const Case& c : cases) {
        // Both outputs start with values no conversion gives, which shows that a refusal leaves
        // them untouched.
        std::string out = "unchanged";
        char separator = '?';
        const bool converted = ConvertStrftimePattern(c.pattern, c.placeholder, out, separator);
        EXPECT_EQ(converted, c.expected != nullptr) << c.pattern;
        EXPECT_EQ(out, c.expected ? c.expected : "unchanged") << c.pattern;
        EXPECT_EQ(separator, c.expected ? c.separator : '?') << c.pattern;
    }
}

}  // namespace
}  // namespace platform
