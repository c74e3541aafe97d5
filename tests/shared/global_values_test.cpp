// Named global values, the installation folder and the library's start/end steps.
#include "shared/global_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/text/format_settings.h"
#include "platform/files/paths.h"
#include "support/main_dir.h"

namespace {

using platform::CurrentFormatSettings;
using platform::FormatSettings;
using shared::GlobalValue;
using shared::TKmGlobalValuesManager;
using shared::Variables;

// Every test starts from the Italian settings and zeroed library variables,
// and leaves them so.
class GlobalValuesTest : public ::testing::Test {
protected:
    // Variables() is one object shared by the whole process. It is cleared before and after each
    // test because managers write into it, and a value left behind would become a default of the
    // next manager, as the 250 below does.
    GlobalValuesTest() { Variables() = shared::LibraryVariables{}; }
    ~GlobalValuesTest() override { Variables() = shared::LibraryVariables{}; }
    // Lives as long as the fixture, so the regional keys a test sets act on settings that end with
    // it.
    platform::ScopedFormatSettings italian{FormatSettings::Italian()};
};

TEST_F(GlobalValuesTest, TheManagerRegistersTheDefaultsInOrder) {
    Variables().TransTryTime = 250;  // the current value becomes the default
    TKmGlobalValuesManager manager;
    EXPECT_FALSE(manager.Loading());
    struct Expected {
        const char* name;
        GlobalValue value;
    };
    // The two zeros come from the cleared variables and the 250 from the line above. The 3 and the
    // two texts are the manager's own, since cleared variables cannot supply them.
    const std::vector<Expected> expected = {
        {"KMP_TransTry", int64_t{0}},        {"KMP_TransTryTime", int64_t{250}},
        {"KMP_WaitForSearch", int64_t{0}},   {"KMP_LoginTry", int64_t{3}},
        {"ImageDLLName", std::string("KmLCommon.dll")}, {"UserParamVer", std::string("1.0.0")},
    };
    // Fatal on purpose: the loop indexes Items() by the expected size and would read past the end
    // of a shorter list.
    ASSERT_EQ(manager.Items().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& item = *manager.Items()[i];
        EXPECT_EQ(item.Name, expected[i].name);
        EXPECT_EQ(item.Value, expected[i].value) << item.Name;
        EXPECT_TRUE(item.IsDefault) << item.Name;
        EXPECT_EQ(item.Tag, 0);
    }
    // Registering a default also writes it to the library variable, so the texts that were empty
    // before the manager existed are filled now.
    EXPECT_EQ(Variables().TransTry, 0);
    EXPECT_EQ(Variables().TransTryTime, 250);
    EXPECT_EQ(Variables().ImageDLLName, "KmLCommon.dll");
    EXPECT_EQ(Variables().UserParamVer, "1.0.0");
}

TEST_F(GlobalValuesTest, IndexOfIgnoresCaseAndSetValueKeepsOneItemPerName) {
    TKmGlobalValuesManager manager;
    // The index is the zero-based place in registration order: KMP_LoginTry is the fourth default,
    // so 3. An unknown name gives -1.
    EXPECT_EQ(manager.IndexOf("kmp_logintry"), 3);
    EXPECT_EQ(manager.IndexOf("USERPARAMVER"), 5);
    EXPECT_EQ(manager.IndexOf("KMP_Nessuno"), -1);

    // Registering a default again keeps its item and its IsDefault.
    auto& again = manager.SetValue("kmp_transtry", int64_t{5}, 42);
    // SetValue returns the stored item itself; the same address shows that it was updated in place
    // and not replaced.
    EXPECT_EQ(&again, manager.Items()[0].get());
    EXPECT_TRUE(again.IsDefault);
    // The spelling of the first registration stays, although the second call wrote the name in
    // lower case.
    EXPECT_EQ(again.Name, "KMP_TransTry");
    EXPECT_EQ(again.Tag, 42);
    EXPECT_EQ(Variables().TransTry, 5);

    // A name first seen after the defaults is not a default, also when set twice.
    manager.SetValue("MioValore", std::string("a"));
    auto& mine = manager.SetValue("MIOVALORE", std::string("b"), 7);
    // Six defaults and one new item: the second spelling found the first one. The new item goes to
    // the end, at index 6.
    EXPECT_EQ(manager.Items().size(), 7u);
    EXPECT_FALSE(mine.IsDefault);
    EXPECT_EQ(mine.Value, GlobalValue(std::string("b")));
    EXPECT_EQ(manager.IndexOf("miovalore"), 6);
}

TEST_F(GlobalValuesTest, IntegerKeysFallBackWhenTheTextIsNoInteger) {
    TKmGlobalValuesManager manager;
    struct Case {
        const char* key;
        GlobalValue value;
        // A pointer to member lets one table name the variable that each key is expected to
        // change.
        int32_t shared::LibraryVariables::*field;
        int32_t expected;
    };
    // Text that is no 32-bit integer gives the key's fallback, 3 for KMP_TransTry and 500 for the
    // two times, and not the registered default. "1,5" fails although the Italian settings use a
    // decimal comma, and 99999999999 fails because it exceeds 2147483647. Blanks around a number
    // do not matter, and a negative number is accepted.
    const std::vector<Case> cases = {
        {"KMP_TransTry", std::string("abc"), &shared::LibraryVariables::TransTry, 3},
        {"KMP_TransTry", std::string(" 12 "), &shared::LibraryVariables::TransTry, 12},
        {"KMP_TransTry", int64_t{7}, &shared::LibraryVariables::TransTry, 7},
        {"KMP_TransTryTime", std::string("1,5"), &shared::LibraryVariables::TransTryTime, 500},
        {"KMP_TransTryTime", std::string("99999999999"), &shared::LibraryVariables::TransTryTime, 500},
        {"kmp_waitforsearch", std::string("x"), &shared::LibraryVariables::WaitForSearch, 500},
        {"KMP_WaitForSearch", std::string("-20"), &shared::LibraryVariables::WaitForSearch, -20},
    };
    // The cases share one manager and run in order, so each starts from the values the earlier
    // ones left.
    for (const Case& c : cases) {
        manager.SetValue(c.key, c.value);
        EXPECT_EQ(Variables().*c.field, c.expected) << c.key;
    }
    // The text reaches the variable without its outer blanks.
    manager.SetValue("ImageDLLName", std::string("  Altro.dll  "));
    EXPECT_EQ(Variables().ImageDLLName, "Altro.dll");
}

TEST_F(GlobalValuesTest, RegionalKeysChangeTheFormatSettings) {
    TKmGlobalValuesManager manager;
    // A reference to the live settings, so each change made by SetValue shows here without asking
    // again.
    FormatSettings& fs = CurrentFormatSettings();

    // Outer blanks are dropped, then the first character counts: ",;" gives a comma and " ." a
    // point.
    manager.SetValue("kmp_decimalseparator", std::string(",;"));
    EXPECT_EQ(fs.decimalSeparator, ',');
    manager.SetValue("KMP_DecimalSeparator", std::string(" ."));
    EXPECT_EQ(fs.decimalSeparator, '.');
    manager.SetValue("KMP_ThousandSeparator", std::string("'x"));
    EXPECT_EQ(fs.thousandSeparator, '\'');
    manager.SetValue("KMP_DateSeparator", std::string("-"));
    EXPECT_EQ(fs.dateSeparator, '-');
    manager.SetValue("KMP_TimeSeparator", std::string("."));
    EXPECT_EQ(fs.timeSeparator, '.');
    manager.SetValue("KMP_CurrencyString", std::string("EUR"));
    EXPECT_EQ(fs.currencyString, "EUR");
    // These integer keys take a number as well as text made of digits.
    manager.SetValue("KMP_CurrencyFormat", int64_t{1});
    EXPECT_EQ(fs.currencyFormat, 1);
    manager.SetValue("KMP_NegCurrFormat", std::string("5"));
    EXPECT_EQ(fs.negCurrFormat, 5);
    manager.SetValue("KMP_CurrencyDecimals", std::string("3"));
    EXPECT_EQ(fs.currencyDecimals, 3);
}

TEST_F(GlobalValuesTest, DateFormatsTakeTheSavedLocaleForDdddd) {
    TKmGlobalValuesManager manager;
    FormatSettings& fs = CurrentFormatSettings();
    const FormatSettings& saved = platform::SavedLocaleFormatSettings();

    // A value unlike the saved one, so that the match below can only come from SetValue.
    fs.shortDateFormat = "yy.mm.dd";
    manager.SetValue("KMP_ShortDateFormat", std::string("ddddd"));
    EXPECT_EQ(fs.shortDateFormat, saved.shortDateFormat);
    manager.SetValue("KMP_ShortDateFormat", std::string("dd/mm/yyyy"));
    EXPECT_EQ(fs.shortDateFormat, "dd/mm/yyyy");
    manager.SetValue("KMP_ShortDateFormat", std::string("d/m/yy"));
    EXPECT_EQ(fs.shortDateFormat, "d/m/yy");

    fs.longDateFormat = "x";
    // Six d's at the start are enough to choose the saved long format, whatever follows them.
    // Four, as in the next format, are an ordinary day name and the text is taken as written.
    manager.SetValue("KMP_LongDateFormat", std::string("dddddd qualcosa"));
    EXPECT_EQ(fs.longDateFormat, saved.longDateFormat);
    manager.SetValue("KMP_LongDateFormat", std::string("dddd d mmmm"));
    EXPECT_EQ(fs.longDateFormat, "dddd d mmmm");
}

TEST_F(GlobalValuesTest, TimeFormatsStartingWithTAreIgnored) {
    TKmGlobalValuesManager manager;
    FormatSettings& fs = CurrentFormatSettings();
    manager.SetValue("KMP_ShortTimeFormat", std::string("t"));
    manager.SetValue("KMP_LongTimeFormat", std::string("tt"));
    // The refused formats leave the values of the Italian settings that the fixture put in place.
    EXPECT_EQ(fs.shortTimeFormat, "hh:nn");
    EXPECT_EQ(fs.longTimeFormat, "hh:nn:ss");
    manager.SetValue("KMP_ShortTimeFormat", std::string("h.nn"));
    manager.SetValue("KMP_LongTimeFormat", std::string("hh.nn.ss"));
    EXPECT_EQ(fs.shortTimeFormat, "h.nn");
    EXPECT_EQ(fs.longTimeFormat, "hh.nn.ss");
}

TEST_F(GlobalValuesTest, BlankTextsAndUnknownKeysChangeNothingButAreStored) {
    TKmGlobalValuesManager manager;
    // A copy and not a reference, or the checks below would compare the settings with themselves.
    const FormatSettings before = CurrentFormatSettings();
    for (const char* key : {"KMP_DecimalSeparator", "KMP_ShortDateFormat", "KMP_CurrencyDecimals", "KMP_TransTry"}) {
        // The item keeps the three blanks as given, even though nothing is applied from them.
        auto& item = manager.SetValue(key, std::string("   "));
        EXPECT_EQ(item.Value, GlobalValue(std::string("   "))) << key;
    }
    manager.SetValue("KMP_Sconosciuto", std::string(","));
    EXPECT_EQ(CurrentFormatSettings().decimalSeparator, before.decimalSeparator);
    EXPECT_EQ(CurrentFormatSettings().shortDateFormat, before.shortDateFormat);
    EXPECT_EQ(CurrentFormatSettings().currencyDecimals, before.currencyDecimals);
    // Blank text leaves the variable at 0, while text such as "abc" would have set the fallback 3.
    EXPECT_EQ(Variables().TransTry, 0);
}

TEST_F(GlobalValuesTest, RegionalIntegerKeysRaiseTheConversionError) {
    TKmGlobalValuesManager manager;
    for (const char* key : {"KMP_CurrencyFormat", "KMP_NegCurrFormat", "KMP_CurrencyDecimals"}) {
        // Unlike the library's own integers, the regional ones have no fallback: the error reaches
        // the caller.
        EXPECT_THROW(manager.SetValue(key, std::string("due")), platform::ConversionError) << key;
    }
    // The failed call left the 2 decimals of the Italian settings in place.
    EXPECT_EQ(CurrentFormatSettings().currencyDecimals, 2);
}

// --- the installation folder --------------------------------------------------

// MainDir as the machine stores it: the stand-in file on Linux, the registry
// on Windows (global_values_*_test.cpp hold what only one system has: which
// final separator counts, where the value is looked for).
class MainDirTest : public GlobalValuesTest {
protected:
    // A skip in SetUp also skips the test body, so the tests of this fixture may count on a
    // writable MainDir.
    void SetUp() override {
        if (!mainDir.Writable()) GTEST_SKIP() << "MainDir cannot be written without administrator rights";
    }
    test_support::ScopedMainDir mainDir;
};

TEST_F(MainDirTest, TheFolderEndsWithOneSeparator) {
    const std::string sep(1, platform::kPathSeparator);
    struct Case {
        std::string stored;
        std::string expected;
    };
    // A final backslash is kept on both systems, and a folder without a separator gets the
    // system's own. The accented name must come back with its bytes unchanged.
    const std::vector<Case> cases = {
        {"/opt/kormavale", "/opt/kormavale" + sep},
        {"C:\\KormaVale\\", "C:\\KormaVale\\"},
        {"C:\\Scuola città", "C:\\Scuola città" + sep},
    };
    for (const Case& c : cases) {
        mainDir.Set(c.stored);
        // A new object for each case, because an object keeps the first folder it has read.
        shared::TKmParam param;
        EXPECT_EQ(param.GetMainDir(), c.expected) << c.stored;
    }
}

TEST_F(MainDirTest, TheRegistryIsReadOncePerRun) {
    mainDir.Set("C:\\prima\\");
    shared::TKmParam param;
    EXPECT_EQ(param.GetMainDir(), "C:\\prima\\");
    mainDir.Set("C:\\dopo\\");
    // The cache belongs to the TKmParam object: the same one answers from its first reading, while
    // the new objects of the test above each see the value stored last.
    EXPECT_EQ(param.GetMainDir(), "C:\\prima\\");
}

TEST_F(MainDirTest, AMissingValueGivesASingleSeparatorAlsoCached) {
    const std::string sep(1, platform::kPathSeparator);
    shared::TKmParam param;
    // Nothing was stored, so the empty folder only gets its separator. That result is cached too,
    // and a value that arrives later is not seen by this object.
    EXPECT_EQ(param.GetMainDir(), sep);
    mainDir.Set("C:\\arrivato-dopo\\");
    EXPECT_EQ(param.GetMainDir(), sep);
}

// --- start and end of the library ------------------------------------------

TEST_F(MainDirTest, TheLibraryLivesBetweenStartAndEnd) {
    mainDir.Set("C:\\kv\\");
    // Before a KmLibrary object exists there is no manager to hand out, so the access throws
    // instead of creating one.
    EXPECT_THROW(shared::KmLibrary::Globals(), std::logic_error);
    {
        // The object's lifetime is the library's: the constructor does the start steps, and the
        // closing brace of this block the end steps that the last checks look at.
        shared::KmLibrary library;
        EXPECT_EQ(shared::KmLibrary::Globals().Items().size(), 6u);
        EXPECT_EQ(shared::KmLibrary::Param().GetMainDir(), "C:\\kv\\");
        EXPECT_EQ(Variables().ImageDLLName, "KmLCommon.dll");
        // The regional settings now are the user's, kept as the saved locale.
        const FormatSettings& saved = platform::SavedLocaleFormatSettings();
        EXPECT_EQ(CurrentFormatSettings().decimalSeparator, saved.decimalSeparator);
        EXPECT_EQ(CurrentFormatSettings().shortDateFormat, saved.shortDateFormat);
    }
    // The end step clears the texts again, as they were before the start.
    EXPECT_EQ(Variables().ImageDLLName, "");
    EXPECT_EQ(Variables().UserParamVer, "");
    EXPECT_THROW(shared::KmLibrary::Param(), std::logic_error);
}

}  // namespace
