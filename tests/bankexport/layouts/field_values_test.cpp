// The values the bank layouts make from the host's fields.
#include <cmath>

#include <gtest/gtest.h>

#include "bankexport/layouts/field_values.h"
#include "bankexport/layouts/record_text.h"
#include "platform/text/format_settings.h"
#include "platform/text/numtext.h"

namespace bankexport {
namespace {

using platform::Dataset;
using platform::FieldDef;

// cents is the bare text, before any padding to a field's width.
struct AmountCase {
    double amount;
    std::string cents;
};

// The parameter is the decimal separator in force while the amounts are converted; the expected
// texts are the same for both.
class AmountsUnderBothSeparators : public ::testing::TestWithParam<char> {};

TEST_P(AmountsUnderBothSeparators, CentsAreCutNeverRounded) {
    platform::FormatSettings settings = platform::FormatSettings::Italian();
    if (GetParam() == '.') settings = platform::FormatSettings::WithDotDecimal();
    const platform::ScopedFormatSettings scoped(settings);
    // 12.349 must give 1234 where rounding would give 1235, and -12.349 is cut towards zero. 0.29
    // is the opposite risk: times 100 it is 28.999999999999996 in binary, so a bare cut would lose
    // a cent. -0.001 must give "0" without a sign.
    const std::vector<AmountCase> cases = {
        {12.34, "1234"},     {5, "500"},          {-5.5, "-550"},      {0, "0"},
        {12.345, "1234"},    {12.349, "1234"},    {-12.349, "-1234"},  {0.29, "29"},
        {1234.56, "123456"}, {0.1 + 0.2, "30"},   {1e-7, "0"},         {-0.001, "0"},
        {0.1 + 0.2 - 0.3, "0"},  // float noise: 5.55E-17 is no amount of 5.55
        {99999999.99, "9999999999"},
    };
    for (const AmountCase& c : cases) EXPECT_EQ(CentsText(c.amount), c.cents) << c.amount;
    EXPECT_DOUBLE_EQ(TruncTwoDecimals(12.345), 12.34);
    EXPECT_DOUBLE_EQ(TruncTwoDecimals(12.3), 12.3);
    EXPECT_DOUBLE_EQ(TruncTwoDecimals(-5.559), -5.55);
    // Negative zero compares equal to zero, so only the sign bit reveals it.
    EXPECT_FALSE(std::signbit(TruncTwoDecimals(-0.001)));
}

// Cents are the amount cut to two decimals, times 100, in the platform's
// 15-digit text: checked over many amounts of every size.
TEST(CentsText, IsTheCutAmountTimesAHundred) {
    // A fixed seed makes the 20000 amounts the same on each run, so a failure can be repeated. The
    // unsigned product wraps around by design, and the shift drops the low bits, which are the
    // least random ones in such a generator.
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        // The exponent runs from -3 to 10, so amounts go from fractions of a cent up to nearly ten
        // thousand million.
        const double scale = std::pow(10.0, static_cast<double>(next() % 14) - 3);
        double amount = static_cast<double>(next() % 1000000007) / 1000000007.0 * scale;
        if (next() % 2) amount = -amount;
        if (next() % 4 == 0) amount = std::round(amount * 100) / 100;  // plain cents too
        const double cents = TruncTwoDecimals(amount) * 100.0;
        // The comparison also holds for negative zero, which keeps a "-0" out of the expected
        // text.
        const std::string expected = cents == 0.0 ? "0" : platform::FloatToStr(cents, '.');
        ASSERT_EQ(CentsText(amount), expected) << platform::FloatToStr(amount, '.');
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, AmountsUnderBothSeparators, ::testing::Values(',', '.'));

TEST(DateField, NullGivesZeroAndDatesFollowThePattern) {
    Dataset dataset;
    dataset.Create({FieldDef::Date("D")});
    dataset.Append();
    dataset.Post();
    // The first record is posted without a value, so D is null there; the second gets a date.
    dataset.Append();
    dataset.FieldByName("D").SetDateTime(platform::EncodeDate(2024, 3, 5));
    dataset.Post();
    dataset.First();
    EXPECT_EQ(DateField("yyyymmdd", dataset.FieldByName("D")), "0");
    // A null date is a single "0", and the padding to the field's width turns it into a full row
    // of zeros.
    EXPECT_EQ(PadField(DateField("ddmmyyyy", dataset.FieldByName("D")), 8, '0', PadSide::Left), "00000000");
    dataset.Next();
    EXPECT_EQ(DateField("yyyymmdd", dataset.FieldByName("D")), "20240305");
    EXPECT_EQ(DateField("ddmmyyyy", dataset.FieldByName("D")), "05032024");
    EXPECT_EQ(DateField("ddmmyy", dataset.FieldByName("D")), "050324");
    EXPECT_EQ(DateField("ddmmyy", std::nullopt), "0");
}

// A carriage return followed by a line feed counts as one line end and gives one space, not two.
TEST(JoinLines, JoinsEveryKindOfLineEnd) {
    EXPECT_EQ(JoinLines(""), "");
    EXPECT_EQ(JoinLines("one line"), "one line");
    EXPECT_EQ(JoinLines("a\r\nb\nc\rd"), "a b c d");
}

// The order is CIG, CUP, DURC, then the reason. The dash stands only between parts that are
// present, so none is left over at either end.
TEST(ReasonWithCodes, LeavesOutEmptyParts) {
    EXPECT_EQ(ReasonWithCodes("", "X1", "", "Fornitura"), "CUP: X1 - Fornitura");
    EXPECT_EQ(ReasonWithCodes("A", "", "B", "R"), "CIG: A - DURC: B - R");
    EXPECT_EQ(ReasonWithCodes("A", "C", "D", ""), "CIG: A - CUP: C - DURC: D");
    EXPECT_EQ(ReasonWithCodes("", "", "", "R"), "R");
    EXPECT_EQ(ReasonWithCodes("", "", "", ""), "");
}

// Two digits of the start year and one of the end year: 2023 and 2024 give 23 and 4. 2009 shows
// that the leading zero is kept.
TEST(YearCode, StartYearAndLastDigitOfTheEndYear) {
    using platform::EncodeDate;
    EXPECT_EQ(YearCode(EncodeDate(2023, 9, 1), EncodeDate(2024, 8, 31)), "234");
    EXPECT_EQ(YearCode(EncodeDate(2023, 1, 1), EncodeDate(2023, 12, 31)), "233");
    EXPECT_EQ(YearCode(EncodeDate(2009, 9, 1), EncodeDate(2010, 8, 31)), "090");
}

}  // namespace
}  // namespace bankexport
