// TDateTime arithmetic and date text as the host's platform writes and reads it.
#include <gtest/gtest.h>

#include "platform/text/datetime.h"
#include "platform/errors.h"
#include "platform/text/format_settings.h"

namespace platform {
namespace {

// Takes dates through encoding, decoding, formatting and parsing, and checks the results against
// fixed numbers and text. A TDateTime works as a double here, with whole days in the integer part
// and the time of day in the fraction. The fixture installs the Italian settings before a test
// body runs and restores the earlier ones afterwards, so the expected text does not depend on the
// machine. A test that needs other separators or another field order nests its own scope over the
// fixture's.
class DateTimeTest : public ::testing::Test {
protected:
    ScopedFormatSettings italian_{FormatSettings::Italian()};
};

// Earlier dates are negative whole numbers. Each row is checked in both directions against a fixed
// value, so an encoding error cannot be hidden by a matching decoding error.
TEST_F(DateTimeTest, DaysCountFrom30December1899) {
    struct Case {
        int year, month, day;
        double value;
    } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 29, -1}, {1899, 12, 31, 1}, {1900, 1, 1, 2},
        {1900, 3, 1, 61},  // 1900 is not a leap year
        {2000, 2, 29, 36585}, {2024, 1, 15, 45306}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
        {1800, 6, 15, -36357},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.value) << c.year << "-" << c.month << "-" << c.day;
        int y, m, d;
        DecodeDate(c.value, y, m, d);
        // Packs the three fields into one number so that a single comparison covers them:
        // 15/01/2024 becomes 20240115.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.value;
    }
}

// The Try form reports a bad date by returning false, the plain form by throwing ConversionError.
TEST_F(DateTimeTest, InvalidDatesAreRefused) {
    TDateTime out = 0;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
    EXPECT_FALSE(TryEncodeDate(2024, 13, 1, out));
    EXPECT_FALSE(TryEncodeDate(2024, 4, 31, out));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, out));
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, out));
    EXPECT_THROW(EncodeDate(2023, 2, 29), ConversionError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), ConversionError);
}

TEST_F(DateTimeTest, BeforeTheEpochTheTimeCountsFromTheDayStartInAbsoluteValue) {
    // -1.25: the day is 29/12/1899 (integer part), the time 06:00 (|fraction|).
    EXPECT_EQ(DateTimeToStr(-1.25), "29/12/1899 06:00:00");
    // The integer part of -0.5 is 0, so the day stays 30/12/1899; rounding down to -1 would name
    // the day before.
    EXPECT_EQ(DateTimeToStr(-0.5), "30/12/1899 12:00:00");
    EXPECT_EQ(DateTimeToStr(1.25), "31/12/1899 06:00:00");
    // The time moves away from zero when the date is negative: -1 and 0.25 give -1.25. Plain
    // addition would give -0.75, which reads as 30/12/1899 18:00.
    EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
    EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 31), EncodeTime(6, 0, 0, 0)), 1.25);
    int h, n, s, z;
    DecodeTime(-1.25, h, n, s, z);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(DayOf(-1.25), 29);
}

TEST_F(DateTimeTest, TimeRoundsToTheMillisecond) {
    // A tenth of a millisecond before midnight rounds up to a full day. The carry must reach the
    // date, and the time, now zero, drops out of the text.
    const TDateTime almostMidnight = EncodeDate(2024, 3, 31) + 86399.9999 / 86400.0;
    EXPECT_EQ(DateTimeToStr(almostMidnight), "01/04/2024");
    const TDateTime withMs = EncodeDate(2024, 3, 31) + EncodeTime(13, 5, 9, 7);
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", withMs), "13:05:09.007");
}

TEST_F(DateTimeTest, DateTimeToStrLeavesOutMidnight) {
    EXPECT_EQ(DateToStr(EncodeDate(2024, 1, 5)), "05/01/2024");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 1, 5)), "05/01/2024");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 1, 5) + EncodeTime(0, 0, 1, 0)), "05/01/2024 00:00:01");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 1, 5) + EncodeTime(17, 30, 0, 0)), "05/01/2024 17:30:00");
    EXPECT_EQ(TimeToStr(EncodeTime(7, 8, 9, 0)), "07:08:09");
}

TEST_F(DateTimeTest, FormatDateTimePatterns) {
    // Day, month, hour, minute and second all differ, so a mixed-up field shows: the month printed
    // in place of the minutes would give 09, not 07.
    const TDateTime value = EncodeDate(2023, 9, 4) + EncodeTime(8, 7, 6, 45);
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy", "04/09/2023"},
        {"yyyymmdd", "20230904"},
        {"d/m/yy", "4/9/23"},
        {"hh:mm:ss", "08:07:06"},  // "mm" after "hh" is minutes
        {"hh:nn", "08:07"},
        {"yyyy-mm-dd hh.mm", "2023-09-04 08.07"},
        {"hh dd mm", "08 04 09"},  // a day between: months again
        {"dd/mm/yyyy hh:mm:ss", "04/09/2023 08:07:06"},
        {"yyyymmdd\"T\"hh:nn:sszzz", "20230904T08:07:06045"},
        {"ddd dddd", "lun lunedì"},
        {"mmm mmmm", "set settembre"},
        {"ddddd", "04/09/2023"},
        {"c", "04/09/2023 08:07:06"},
        {"h:n:s am/pm", "8:7:6 am"},
        {"'at' hh", "at 08"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, value), c.expected) << c.pattern;

    // The slash and the colon in a pattern stand for the current separators, so a pattern used
    // above gives different text under these settings.
    FormatSettings dashes = FormatSettings::Italian();
    dashes.dateSeparator = '-';
    dashes.timeSeparator = '.';
    ScopedFormatSettings scoped(dashes);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", value), "04-09-2023 08.07");
}

TEST_F(DateTimeTest, StrToDateReadsTheShortDateOrder) {
    EXPECT_EQ(StrToDate("05/01/2024"), EncodeDate(2024, 1, 5));
    EXPECT_EQ(StrToDate("5/1/2024"), EncodeDate(2024, 1, 5));
    EXPECT_EQ(StrToDate(" 29/02/2024 "), EncodeDate(2024, 2, 29));
    EXPECT_EQ(StrToDate("01/01/0001"), EncodeDate(1, 1, 1));
    EXPECT_EQ(StrToDate("28/12/1899"), -2);

    FormatSettings american = FormatSettings::Italian();
    // Only the field order changes, so 01/05/2024 now means 5 January instead of 1 May.
    american.shortDateFormat = "mm/dd/yyyy";
    {
        ScopedFormatSettings scoped(american);
        EXPECT_EQ(StrToDate("01/05/2024"), EncodeDate(2024, 1, 5));
    }
    FormatSettings iso = FormatSettings::Italian();
    // The slash in the format marks where a separator goes; the text itself must use
    // dateSeparator, here a dash.
    iso.shortDateFormat = "yyyy/mm/dd";
    iso.dateSeparator = '-';
    ScopedFormatSettings scoped(iso);
    EXPECT_EQ(StrToDate("2024-01-05"), EncodeDate(2024, 1, 5));
    EXPECT_THROW(StrToDate("05/01/2024"), ConversionError);
}

TEST_F(DateTimeTest, TwoDigitYearsFallInTheWindowAroundTheCurrentYear) {
    // With 2024 as the current year, the two texts end in 44, read as 2044, and 84, read as 1984.
    const int current = YearOf(Now());
    const int inFuture = (current + 20) % 100;
    const int inPast = (current + 60) % 100;  // 40 years ago
    EXPECT_EQ(YearOf(StrToDate("01/01/" + std::to_string(inFuture))), current + 20);
    EXPECT_EQ(YearOf(StrToDate("01/01/" + std::to_string(inPast))), current - 40);
}

TEST_F(DateTimeTest, StrToDateErrorsNameTheText) {
    for (const char* bad : {"32/13/2020", "31/04/2024", "29/02/2023", "", "abc", "05-01-2024", "05/01/2024 10:00",
                            "05/01/2024x", "/01/2024", "05//2024", "05/01/"}) {
        TDateTime out = 0;
        EXPECT_FALSE(TryStrToDate(bad, out)) << bad;
    }
    try {
        // FAIL is reached only when nothing is thrown; the message must quote the refused text.
        StrToDate("32/13/2020");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'32/13/2020' non è una data valida");
    }
}

TEST_F(DateTimeTest, StrToDateTimeTakesAnOptionalTime) {
    EXPECT_EQ(StrToDateTime("05/01/2024"), EncodeDate(2024, 1, 5));
    EXPECT_EQ(StrToDateTime("05/01/2024 17:30"), EncodeDate(2024, 1, 5) + EncodeTime(17, 30, 0, 0));
    EXPECT_EQ(StrToDateTime("05/01/2024 17:30:15"), EncodeDate(2024, 1, 5) + EncodeTime(17, 30, 15, 0));
    // Parsing joins date and time as ComposeDateTime does, so the quarter day is taken from -1.
    EXPECT_EQ(StrToDateTime("29/12/1899 06:00"), -1.25);
    EXPECT_THROW(StrToDateTime("05/01/2024 25:00"), ConversionError);
    // An hour alone is not a time; the minutes are required, the seconds are not.
    EXPECT_THROW(StrToDateTime("05/01/2024 17"), ConversionError);
}

TEST_F(DateTimeTest, TodayHasNoTime) {
    const TDateTime today = Today();
    // The cast cuts off any fraction, so the two sides are equal only when there is no time part.
    EXPECT_EQ(today, static_cast<double>(static_cast<long long>(today)));
    // Now is read after Today, so this holds even if midnight passes between the two calls.
    EXPECT_GE(Now(), today);
    EXPECT_GE(YearOf(today), 2024);
}

}  // namespace
}  // namespace platform
