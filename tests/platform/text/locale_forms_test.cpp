// The locale's formats in the settings' form: strftime patterns (Linux) and
// Windows pictures, converted the same on both systems.
#include <gtest/gtest.h>

#include "platform/text/datetime.h"
#include "platform/text/locale_forms.h"

namespace platform {
namespace {

// Feeds tables of locale patterns to the converters and checks the converted format, the separator
// reported beside it and the refusals. One test goes further and passes the converted pictures to
// FormatDateTime, which shows that the two sides agree on what a format means. The last test
// covers the choice of number separators, where an unusable one leaves a usable pair in the
// settings.
TEST(ConvertStrftimePattern, LocalePatternsInTheSettingsForm) {
    struct Case {
        const char* pattern;
        // The character written into the result wherever the pattern has its own separator. The
        // real one is reported apart: "%d.%m.%Y" gives "dd/mm/yyyy" and '.'.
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
        // Both outputs start with marker values, so the checks below can tell that a refused
        // pattern leaves them untouched.
        std::string out = "unchanged";
        char separator = '?';
        const bool converted = ConvertStrftimePattern(c.pattern, c.placeholder, out, separator);
        EXPECT_EQ(converted, c.expected != nullptr) << c.pattern;
        EXPECT_EQ(out, c.expected ? c.expected : "unchanged") << c.pattern;
        EXPECT_EQ(separator, c.expected ? c.separator : '?') << c.pattern;
    }
}

// Windows writes months as M and minutes as m, while the settings use m and n, so "HH:mm" must
// become "hh:nn". In a long date a slash is quoted, because FormatDateTime would otherwise replace
// it with the current date separator. Text that holds a double quote is wrapped in single quotes
// instead. Five d's are refused as a long date, since FormatDateTime reads them as the whole short
// date.
TEST(ConvertWindowsPicture, PicturesInTheSettingsForm) {
    struct Case {
        const char* picture;
        // The kind decides the rules: the same picture with quoted Japanese text is refused as a
        // short date and accepted as a long one.
        PictureKind kind;
        const char* expected;  // nullptr: refused
        char separator;        // '?': left alone
    } cases[] = {
        // Short dates: numeric fields, one separator character.
        {"dd/MM/yyyy", PictureKind::ShortDate, "dd/mm/yyyy", '/'},
        {"d/M/yyyy", PictureKind::ShortDate, "d/m/yyyy", '/'},
        {"dd.MM.yyyy", PictureKind::ShortDate, "dd/mm/yyyy", '.'},
        {"yyyy-MM-dd", PictureKind::ShortDate, "yyyy/mm/dd", '-'},
        {"M/d/yy", PictureKind::ShortDate, "m/d/yy", '/'},
        {"d/M/y", PictureKind::ShortDate, "d/m/yy", '/'},
        {"d. M. yyyy", PictureKind::ShortDate, nullptr, 0},
        {"dd/MM-yyyy", PictureKind::ShortDate, nullptr, 0},
        {"yyyy'年'M'月'd'日'", PictureKind::ShortDate, nullptr, 0},
        {"ddd dd/MM/yyyy", PictureKind::ShortDate, nullptr, 0},
        {"gg yyyy/MM/dd", PictureKind::ShortDate, nullptr, 0},
        {"dd/MM/'yyyy", PictureKind::ShortDate, nullptr, 0},
        {"", PictureKind::ShortDate, nullptr, 0},
        // Long dates: names, and text kept as it is, quoted where it holds letters or separators.
        {"dddd d MMMM yyyy", PictureKind::LongDate, "dddd d mmmm yyyy", '?'},
        {"dddd, MMMM d, yyyy", PictureKind::LongDate, "dddd, mmmm d, yyyy", '?'},
        {"dddd, d' de 'MMMM' de 'yyyy", PictureKind::LongDate, "dddd, d\" de \"mmmm\" de \"yyyy", '?'},
        {"dddd, d. MMMM yyyy", PictureKind::LongDate, "dddd, d. mmmm yyyy", '?'},
        {"yyyy'年'M'月'd'日'", PictureKind::LongDate, "yyyy年m月d日", '?'},
        {"'l''anno' yyyy", PictureKind::LongDate, "\"l'anno \"yyyy", '?'},
        {"dddd 'a\"b' d", PictureKind::LongDate, "dddd' a\"b 'd", '?'},
        {"d/MMMM", PictureKind::LongDate, "d\"/\"mmmm", '?'},
        {"dddd d MMMM yyyy HH", PictureKind::LongDate, nullptr, 0},
        {"ddddd", PictureKind::LongDate, nullptr, 0},
        // Times: the separator between the numeric fields; the AM/PM marker after the hour.
        {"HH:mm:ss", PictureKind::Time, "hh:nn:ss", ':'},
        {"HH:mm", PictureKind::Time, "hh:nn", ':'},
        {"HH.mm.ss", PictureKind::Time, "hh:nn:ss", '.'},
        {"h:mm:ss tt", PictureKind::Time, "h:nn:ss ampm", ':'},
        {"hh:mm t", PictureKind::Time, "hh:nn A/P", ':'},
        {"tt h:mm:ss", PictureKind::Time, nullptr, 0},
        {"HH' h 'mm", PictureKind::Time, nullptr, 0},
        {"HH:mm.ss", PictureKind::Time, nullptr, 0},
        {"HHH:mm", PictureKind::Time, nullptr, 0},
        {"HH:mm:ss d", PictureKind::Time, nullptr, 0},
        {"HH", PictureKind::Time, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string out = "unchanged";
        char separator = '?';
        // A long date has no single separator to report, so even a successful conversion leaves
        // the marker in place; its punctuation stays inside the format.
        const bool converted = ConvertWindowsPicture(c.picture, c.kind, out, separator);
        EXPECT_EQ(converted, c.expected != nullptr) << c.picture;
        EXPECT_EQ(out, c.expected ? c.expected : "unchanged") << c.picture;
        EXPECT_EQ(separator, c.expected ? c.separator : '?') << c.picture;
    }
}

TEST(ConvertWindowsPicture, ConvertedTextComesOutAsWritten) {
    const ScopedFormatSettings italian(FormatSettings::Italian());
    // The hour is past noon so that the 12-hour picture is put to the test: 14 must print as 2
    // with PM. Month 3 and minute 7 differ, so confusing them would show.
    const TDateTime date = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    struct Case {
        const char* picture;
        PictureKind kind;
        const char* text;
    } cases[] = {
        {"dddd d MMMM yyyy", PictureKind::LongDate, "marted\xC3\xAC 5 marzo 2024"},
        {"'l''anno' yyyy, d/M", PictureKind::LongDate, "l'anno 2024, 5/3"},
        {"h:mm:ss tt", PictureKind::Time, "2:07:09 PM"},
    };
    for (const Case& c : cases) {
        std::string format;
        char separator = '?';
        // Stops the test on a refusal, because there would be no converted format to print with.
        ASSERT_TRUE(ConvertWindowsPicture(c.picture, c.kind, format, separator)) << c.picture;
        EXPECT_EQ(FormatDateTime(format, date), c.text) << c.picture << " as " << format;
    }
}

TEST(TakeNumberSeparators, OnlyPlainBytesAndNeverTheSameTwice) {
    struct Case {
        const char* decimal;
        const char* thousand;
        char expectedDecimal;
        char expectedThousand;
    } cases[] = {
        {",", ".", ',', '.'},
        {".", ",", '.', ','},
        {",", "\xE2\x80\xAF", ',', '.'},  // narrow no-break space: the Italian one stays
        {".", "\xE2\x80\x99", '.', ','},  // a typographic apostrophe cannot be held; "." is taken
        {",", ",", ',', '.'},
        {"", "", ',', '.'},
    };
    for (const Case& c : cases) {
        // Starts each row from fresh Italian settings, so a separator that is not taken shows up
        // as the Italian one and nothing carries over from the row before.
        FormatSettings settings = FormatSettings::Italian();
        // The two must end up different. With "." as decimal and a thousands mark that does not
        // fit one byte, keeping the Italian "." would clash, so the thousands separator becomes
        // ",".
        TakeNumberSeparators(c.decimal, c.thousand, settings);
        EXPECT_EQ(settings.decimalSeparator, c.expectedDecimal) << c.decimal << " " << c.thousand;
        EXPECT_EQ(settings.thousandSeparator, c.expectedThousand) << c.decimal << " " << c.thousand;
    }
}

}  // namespace
}  // namespace platform
