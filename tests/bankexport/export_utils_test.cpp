// The field helpers of the bank layouts.
#include <cmath>

#include <gtest/gtest.h>

#include "bankexport/layouts/record_text.h"
#include "bankexport/layouts/field_values.h"
#include "bankexport/code_lookups.h"
#include "platform/text/format_settings.h"
#include "platform/text/numtext.h"

namespace bankexport {
namespace {

using platform::Dataset;
using platform::FieldDef;

struct PadCase {
    std::string text;
    int width;
    char pad;
    PadSide side;
    std::string expected;
};

TEST(PadField, PadsCutsAndTurnsLineBreaksIntoSpaces) {
    // Each row gives the text, width, pad character and side, then the expected result. The sign
    // gets no special handling: "-550" in 15 places becomes eleven zeros followed by "-550", so
    // the minus stays next to its digits.
    const std::vector<PadCase> cases = {
        {"12345", 4, '0', PadSide::Left, "1234"},  // cut from the right, not the left
        {"12", 5, '0', PadSide::Left, "00012"},
        {"ab", 5, ' ', PadSide::Right, "ab   "},
        {"ab", 5, ' ', PadSide::Left, "   ab"},
        {"", 3, '0', PadSide::Left, "000"},
        {"ab\ncd", 5, ' ', PadSide::Right, "ab cd"},   // exactly the width: the break still goes
        {"a\r\nb", 5, ' ', PadSide::Right, "a  b "},  // CR LF gives two spaces
        {"città", 4, ' ', PadSide::Right, "citt"},     // widths count characters
        {"città", 6, ' ', PadSide::Right, "città "},
        {"-550", 15, '0', PadSide::Left, "00000000000-550"},
    };
    for (const PadCase& c : cases) {
        EXPECT_EQ(PadField(c.text, c.width, c.pad, c.side), c.expected) << c.text << " in " << c.width;
    }
}

struct AmountCase {
    double amount;
    std::string cents;
};

// The parameter is the decimal separator in force while CentsText runs. CentsText takes no
// separator argument, so a dependence on the current settings can only show by running the same
// cases under both.
class AmountsUnderBothSeparators : public ::testing::TestWithParam<char> {};

TEST_P(AmountsUnderBothSeparators, CentsAreCutNeverRounded) {
    platform::FormatSettings settings = platform::FormatSettings::Italian();
    if (GetParam() == '.') settings = platform::FormatSettings::WithDotDecimal();
    // Holds the chosen settings until the test body ends, so every call below runs under them. A
    // temporary without a name would put the old settings back at once.
    const platform::ScopedFormatSettings scoped(settings);
    // 0.29 guards against plain truncation of the product: in binary, 0.29 * 100 is
    // 28.999999999999996, which would be cut to 28 instead of 29. Amounts that cut to zero give
    // "0" without a sign, even -0.001.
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
    // The cut goes toward zero: -5.559 gives -5.55, where rounding down would give -5.56.
    EXPECT_DOUBLE_EQ(TruncTwoDecimals(-5.559), -5.55);
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign bit is checked by itself. A
    // negative zero could otherwise reach the text as "-0".
    EXPECT_FALSE(std::signbit(TruncTwoDecimals(-0.001)));
}

// Cents are the amount cut to two decimals, times 100, in the platform's
// 15-digit text: checked over many amounts of every size.
TEST(CentsText, IsTheCutAmountTimesAHundred) {
    // The fixed seed makes every run walk the same amounts, so a failure can be repeated. Each
    // next() call advances this state, so adding, removing or reordering calls in the loop changes
    // all later amounts.
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so they are dropped. The 53
        // bits left also fit a double exactly.
        return state >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        // The exponent runs from -3 to 10. The cast comes before the subtraction because next() is
        // unsigned: 0 - 3 would wrap to a huge number instead of giving -3.
        const double scale = std::pow(10.0, static_cast<double>(next() % 14) - 3);
        double amount = static_cast<double>(next() % 1000000007) / 1000000007.0 * scale;
        if (next() % 2) amount = -amount;
        if (next() % 4 == 0) amount = std::round(amount * 100) / 100;  // plain cents too
        const double cents = TruncTwoDecimals(amount) * 100.0;
        // The comparison holds for -0.0 as well, so both zeros expect "0". The 15-digit text also
        // absorbs product noise: 28.999999999999996 is written as 29.
        const std::string expected = cents == 0.0 ? "0" : platform::FloatToStr(cents, '.');
        ASSERT_EQ(CentsText(amount), expected) << platform::FloatToStr(amount, '.');
    }
}

// A TEST_P body runs only for the values listed here, once for each.
INSTANTIATE_TEST_SUITE_P(Separators, AmountsUnderBothSeparators, ::testing::Values(',', '.'));

TEST(DateField, NullGivesZeroAndDatesFollowThePattern) {
    Dataset dataset;
    dataset.Create({FieldDef::Date("D")});
    // Posted without setting D, so the first record holds a null date and the second a real one.
    dataset.Append();
    dataset.Post();
    dataset.Append();
    dataset.FieldByName("D").SetDateTime(platform::EncodeDate(2024, 3, 5));
    dataset.Post();
    dataset.First();
    EXPECT_EQ(DateField("yyyymmdd", dataset.FieldByName("D")), "0");
    // The "0" of a null date is one character for any pattern; padding it on the left with zeros
    // fills the whole date field.
    EXPECT_EQ(PadField(DateField("ddmmyyyy", dataset.FieldByName("D")), 8, '0', PadSide::Left), "00000000");
    dataset.Next();
    EXPECT_EQ(DateField("yyyymmdd", dataset.FieldByName("D")), "20240305");
    EXPECT_EQ(DateField("ddmmyyyy", dataset.FieldByName("D")), "05032024");
    EXPECT_EQ(DateField("ddmmyy", dataset.FieldByName("D")), "050324");
    EXPECT_EQ(DateField("ddmmyy", std::nullopt), "0");
}

TEST(JoinLines, JoinsEveryKindOfLineEnd) {
    EXPECT_EQ(JoinLines(""), "");
    EXPECT_EQ(JoinLines("one line"), "one line");
    // CR LF counts as one line end here and gives one space, whereas PadField gives two for the
    // same pair.
    EXPECT_EQ(JoinLines("a\r\nb\nc\rd"), "a b c d");
}

TEST(ReasonWithCodes, LeavesOutEmptyParts) {
    // The arguments are CIG, CUP, DURC and the reason text. A label appears only with its value,
    // and " - " only between parts that are present, so a lone reason stands without any prefix.
    EXPECT_EQ(ReasonWithCodes("", "X1", "", "Fornitura"), "CUP: X1 - Fornitura");
    EXPECT_EQ(ReasonWithCodes("A", "", "B", "R"), "CIG: A - DURC: B - R");
    EXPECT_EQ(ReasonWithCodes("A", "C", "D", ""), "CIG: A - CUP: C - DURC: D");
    EXPECT_EQ(ReasonWithCodes("", "", "", "R"), "R");
    EXPECT_EQ(ReasonWithCodes("", "", "", ""), "");
}

TEST(YearCode, StartYearAndLastDigitOfTheEndYear) {
    using platform::EncodeDate;
    EXPECT_EQ(YearCode(EncodeDate(2023, 9, 1), EncodeDate(2024, 8, 31)), "234");
    EXPECT_EQ(YearCode(EncodeDate(2023, 1, 1), EncodeDate(2023, 12, 31)), "233");
    // The start year keeps its leading zero, "09", and the end year 2010 adds "0".
    EXPECT_EQ(YearCode(EncodeDate(2009, 9, 1), EncodeDate(2010, 8, 31)), "090");
}

// A table of integer keys and text values.
Dataset Table(const char* key, const std::vector<const char*>& values,
              const std::vector<std::vector<std::string>>& rows) {
    Dataset dataset;
    std::vector<FieldDef> fields{FieldDef::Integer(key)};
    for (const char* value : values) fields.push_back(FieldDef::Text(value, 10));
    dataset.Create(fields);
    for (const auto& row : rows) {
        dataset.Append();
        // Cells are matched by position: the first is the integer key, the rest follow the order
        // of values. A row must not have more cells than the table has columns.
        for (size_t i = 0; i < row.size(); ++i) dataset.FieldAt(static_cast<int>(i)).SetString(row[i]);
        dataset.Post();
    }
    return dataset;
}

TEST(Lookups, FirstRecordOfAnIdWinsAndMissingIdsGiveNothing) {
    // Id 1 comes twice, with "05" and then "99"; the lookup must return "05". The codes are text,
    // so their leading zeros survive.
    Dataset modPagam = Table("ID_MPG", {"COD_MPG_ALTER"}, {{"1", "05"}, {"2", "02"}, {"1", "99"}});
    Dataset bolli = Table("ID_BOLLO", {"COD_BOLLO_ALTER"}, {{"3", "003"}});
    Dataset causali = Table("ID_CPR", {"COD_CPR_ALTER"}, {{"8", "12"}});
    LookupTables tables;
    tables.paymentMethods = CodeTable(modPagam, "ID_MPG", {"COD_MPG_ALTER"});
    tables.stampDuties = CodeTable(bolli, "ID_BOLLO", {"COD_BOLLO_ALTER"});
    tables.reasonCodes = CodeTable(causali, "ID_CPR", {"COD_CPR_ALTER"});
    EXPECT_EQ(LookupPaymentMethod(tables, 1), "05");
    EXPECT_EQ(LookupPaymentMethod(tables, 2), "02");
    EXPECT_EQ(LookupPaymentMethod(tables, 7), "");
    EXPECT_EQ(LookupStampDuty(tables, 3), "003");
    // Id 1 exists among the payment methods but not among the stamp duties, so an answer here
    // would mean that the wrong table was read.
    EXPECT_EQ(LookupStampDuty(tables, 1), "");
    EXPECT_EQ(LookupReasonCode(tables, 8), "12");
    // A table the mode did not load answers nothing.
    Dataset unloaded;
    // This dataset never had Create called, so it lacks even the key column; building the table
    // from it must work as well as the lookup.
    EXPECT_EQ(CodeTable(unloaded, "ID_CPR", {"COD_CPR_ALTER"}).Text(8), "");
}

TEST(OriginYear, TypesTwoAndFourUseTheYearTableTheOthersTheAnnualOne) {
    // Id 10 is in both tables with different years, so the result tells which one was read. The
    // second row, 2019, must lose to the first.
    Dataset years = Table("ID_MOVIMENTO", {"ES_PROVENIENZA"}, {{"10", "2021"}, {"10", "2019"}});
    Dataset yearsAnn = Table("ID_MOVIMENTO", {"ES_PROVENIENZA"}, {{"10", "2022"}});
    LookupTables tables;
    tables.originYears = CodeTable(years, "ID_MOVIMENTO", {"ES_PROVENIENZA"});
    tables.originYearsAnn = CodeTable(yearsAnn, "ID_MOVIMENTO", {"ES_PROVENIENZA"});
    EXPECT_EQ(OriginYear(tables, 10, 2), 2021);
    EXPECT_EQ(OriginYear(tables, 10, 4), 2021);
    EXPECT_EQ(OriginYear(tables, 10, 1), 2022);
    EXPECT_EQ(OriginYear(tables, 10, 3), 2022);
    // An id without a row gives year 0.
    EXPECT_EQ(OriginYear(tables, 11, 2), 0);
}

TEST(ClassificationCodes, AnOrderWithoutDetailGetsEmptyCodesNotThePreviousOnes) {
    Dataset mandati = Table("ID_MOVIMENTO", {"COD_TIPO", "COD_CONTO"}, {{"1", "A01", "C01"}, {"1", "A02", "C02"}});
    Dataset reversali = Table("ID_MOVIMENTO", {"COD_AGGREGATO", "COD_VOCE"}, {{"5", "R01", "V01"}});
    LookupTables tables;
    tables.mandatoDetails = CodeTable(mandati, "ID_MOVIMENTO", {"COD_TIPO", "COD_CONTO"});
    tables.reversaleDetails = CodeTable(reversali, "ID_MOVIMENTO", {"COD_AGGREGATO", "COD_VOCE"});
    // Both codes come from the same, first row of id 1: A01 goes with C01, never with C02.
    EXPECT_EQ(ClassificationCodes(tables, OrderKind::Mandato, 1), std::make_pair(std::string("A01"), std::string("C01")));
    // Asked right after a successful lookup on purpose: codes kept from the previous order would
    // show up here as A01 and C01.
    EXPECT_EQ(ClassificationCodes(tables, OrderKind::Mandato, 2), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(ClassificationCodes(tables, OrderKind::Reversale, 5), std::make_pair(std::string("R01"), std::string("V01")));
    // Id 1 has details only as a mandato, so the order kind must choose the table.
    EXPECT_EQ(ClassificationCodes(tables, OrderKind::Reversale, 1), std::make_pair(std::string(), std::string()));
}

}  // namespace
}  // namespace bankexport
