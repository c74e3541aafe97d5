// The regional settings on Linux: Italian unless the user's locale says otherwise.
#include <gtest/gtest.h>

#include <locale.h>

#include "platform/text/format_settings.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using test_support::ScopedEnv;

// Reloads the regional settings under chosen LANG values and compares what comes back with the
// Italian values or with those of en_US. The fixture keeps the settings in force and takes the
// locale variables out of play, then each test sets LANG in a narrower scope.
bool SameSettings(const FormatSettings& a, const FormatSettings& b) {
    return a.decimalSeparator == b.decimalSeparator && a.thousandSeparator == b.thousandSeparator &&
           a.dateSeparator == b.dateSeparator && a.timeSeparator == b.timeSeparator &&
           a.shortDateFormat == b.shortDateFormat && a.longTimeFormat == b.longTimeFormat &&
           a.shortTimeFormat == b.shortTimeFormat && a.currencyString == b.currencyString &&
           a.currencyDecimals == b.currencyDecimals;
}

class LocaleReloadTest : public ::testing::Test {
protected:
    ScopedFormatSettings keep_{CurrentFormatSettings()};
    // LC_ALL outranks the category variables, and those outrank LANG. A value left in one of them
    // could decide the locale in place of the LANG a test sets.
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
        // Spoils the current settings first, so a reload that changed nothing would be caught.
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
    // The probe only asks whether the locale can be loaded; newlocale does not change the locale
    // in use.
    if (probe == nullptr) GTEST_SKIP() << "en_US.UTF-8 is not installed";
    freelocale(probe);
    ScopedEnv lang("LANG", "en_US.UTF-8");
    const FormatSettings& loaded = ReloadFormatSettingsFromLocale();
    // These three values differ from the Italian ones, so a silent fallback would fail here.
    EXPECT_EQ(loaded.decimalSeparator, '.');
    EXPECT_EQ(loaded.thousandSeparator, ',');
    EXPECT_EQ(loaded.shortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(std::string(localeconv()->decimal_point), ".");
}

}  // namespace
}  // namespace platform
