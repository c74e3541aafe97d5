// Number text as the host's platform writes and reads it, under the Italian
// settings and under a "." decimal setting.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/errors.h"
#include "platform/text/format_settings.h"
#include "platform/text/numtext.h"

namespace platform {
namespace {

// Checks number text in both directions, from doubles to text and from text back to doubles and
// integers, and then the fixed-point Currency type. One table of values serves both the plain and
// the two-decimal output, so each value is seen under the comma and the dot. Conversions that
// depend on the current separator run inside a scope that sets it; others are given the separator
// as an argument.
struct FloatCase {
    double value;
    const char* italian;  // FloatToStr with ","
    const char* dot;      // FloatToStr with "."
    const char* twoDecimalsDot;  // FormatFloat("0.00") with "."
};

// The values where a shortest-round-trip or a binary-rounding implementation
// would differ from the platform's 15-significant-digit rules.
const FloatCase kFloatCases[] = {
    {0.125, "0,125", "0.125", "0.13"},
    {2.675, "2,675", "2.675", "2.68"},
    {1234.5, "1234,5", "1234.5", "1234.50"},
    {-3, "-3", "-3", "-3.00"},
    {0.29 * 100, "29", "29", "29.00"},
    {12.3456, "12,3456", "12.3456", "12.35"},
    {1E20, "1E20", "1E20", "1E20"},  // beyond 18 integer digits the picture gives way
    {1E17, "1E17", "1E17", "100000000000000000.00"},
    {1E-7, "1E-7", "1E-7", "0.00"},
    {0.1 + 0.2, "0,3", "0.3", "0.30"},
    {-1.005, "-1,005", "-1.005", "-1.01"},
    {1500, "1500", "1500", "1500.00"},
    {0, "0", "0", "0.00"},
    {-0.004, "-0,004", "-0.004", "0.00"},
    {-0.0, "0", "0", "0.00"},
    {1.5E-7, "1,5E-7", "1.5E-7", "0.00"},
    {0.00001, "0,00001", "0.00001", "0.00"},
    {123456789012345.0, "123456789012345", "123456789012345", "123456789012345.00"},
    {1234567890123456.0, "1,23456789012346E15", "1.23456789012346E15", "1234567890123460.00"},
    {0.995, "0,995", "0.995", "1.00"},
    {99.995, "99,995", "99.995", "100.00"},
    {-2.5E-3, "-0,0025", "-0.0025", "0.00"},
};

// Cutting to 15 digits hides binary residue: 0.1 + 0.2 is stored as 0.30000000000000004 and must
// print as 0.3.
TEST(FloatToStr, FifteenSignificantDigitsUnderBothSettings) {
    for (const FloatCase& c : kFloatCases) {
        {
            ScopedFormatSettings italian(FormatSettings::Italian());
            EXPECT_EQ(FloatToStr(c.value), c.italian) << c.value;
        }
        {
            ScopedFormatSettings dot(FormatSettings::WithDotDecimal());
            EXPECT_EQ(FloatToStr(c.value), c.dot) << c.value;
        }
        // Both scopes have closed by now, so the separator passed in must decide the result.
        EXPECT_EQ(FloatToStr(c.value, '.'), c.dot) << c.value;
    }
}

// Rounding works on the 15-digit decimal form, not on the stored binary value. 2.675 is stored
// slightly below that number, and rounding the binary value would give 2.67 instead of 2.68.
TEST(FormatFloat, TwoDecimalsRoundHalfAwayFromZeroOnTheDecimalForm) {
    for (const FloatCase& c : kFloatCases) {
        {
            ScopedFormatSettings dot(FormatSettings::WithDotDecimal());
            EXPECT_EQ(FormatFloat("0.00", c.value), c.twoDecimalsDot) << c.value;
        }
        ScopedFormatSettings italian(FormatSettings::Italian());
        std::string expected = c.twoDecimalsDot;
        // A value in exponent form such as 1E20 has no dot; without the check the index would be
        // out of range.
        if (expected.find('.') != std::string::npos) expected[expected.find('.')] = ',';
        EXPECT_EQ(FormatFloat("0.00", c.value), expected) << c.value;
    }
}

TEST(FormatFloat, OtherPictures) {
    // Semicolons split a picture into positive, negative and zero sections. The negative one
    // brings its own marks, so -4.5 prints as (4.50) without a minus. The zero section is chosen
    // after rounding, which is why 0.001 prints as zero.
    struct Case {
        const char* picture;
        double value;
        const char* expected;
    } cases[] = {
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.000", 1.0005, "1.001"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 12, "12.00"},
        {"#0.00", 0.5, "0.50"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 2, "2"},
        {"000", 7, "007"},
        {"\"EUR \"0.00", 3, "EUR 3.00"},
        {"0.00;(0.00)", -4.5, "(4.50)"},
        {"0.00;(0.00);\"zero\"", 0.001, "zero"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.picture, c.value, '.', ','), c.expected) << c.picture << " " << c.value;
}

// The sign is settled after rounding: -0.001 becomes 0.00 at two decimals and loses its minus.
TEST(FormatFloat, NeverWritesMinusZero) {
    EXPECT_EQ(FormatFloat("0.00", -0.001, '.', ','), "0.00");
    EXPECT_EQ(FormatFloat("0.00", -0.0, '.', ','), "0.00");
    EXPECT_EQ(FormatFloat("0", -0.4, '.', ','), "0");
}

TEST(StrToFloat, ReadsTheCurrentSeparatorOnly) {
    ScopedFormatSettings italian(FormatSettings::Italian());
    EXPECT_DOUBLE_EQ(StrToFloat("1234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(StrToFloat("  -3 "), -3);
    EXPECT_DOUBLE_EQ(StrToFloat("+0,125"), 0.125);
    EXPECT_DOUBLE_EQ(StrToFloat("1,5E3"), 1500);
    EXPECT_DOUBLE_EQ(StrToFloat("2e-2"), 0.02);
    // Digits may be missing on one side of the separator, but a separator alone is refused below.
    EXPECT_DOUBLE_EQ(StrToFloat(",5"), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("5,"), 5);
    EXPECT_DOUBLE_EQ(StrToFloat("12.5", '.'), 12.5);
    // A number too small for a double reads as zero, while one too large, such as 1e999, is an
    // error.
    EXPECT_EQ(StrToFloat("1e-999", '.'), 0);
    EXPECT_EQ(StrToFloat("0,0000000001E-400"), 0);
    // The sum is not equal to 0.3 as a double, but its text is "0,3", which reads back as exactly
    // that.
    EXPECT_EQ(StrToFloat(FloatToStr(0.1 + 0.2)), 0.3);
    // Thousands separators are not skipped, so "1.234,5" is refused even under the Italian
    // settings.
    for (const char* bad : {"", " ", "abc", "1.5", "1.234,5", "1,2,3", "1E", "1E+", "--1", "1 2", ",", "-", "0x10",
                            "1e999", "-1e400"}) {
        EXPECT_THROW(StrToFloat(bad), ConversionError) << bad;
        double out = 0;
        EXPECT_FALSE(TryStrToFloat(bad, out, ',')) << bad;
    }
}

TEST(StrToFloat, ErrorNamesTheValue) {
    ScopedFormatSettings italian(FormatSettings::Italian());
    try {
        StrToFloat("abc");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' non è un valore numerico valido");
    }
}

// Leading blanks are accepted and trailing ones are not. Both "$" and "0x" introduce hexadecimal,
// so "$1F" is 16 + 15 = 31.
TEST(StrToInt, DecimalHexSignAndRange) {
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("  -42"), -42);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // The lowest value has a magnitude one above the highest, so a parser that negates at the end
    // must not overflow on it.
    EXPECT_EQ(StrToInt("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    for (const char* bad : {"", " ", "abc", "12 ", "1.0", "2147483648", "-2147483649", "$", "-", "1e3", "١"})
        EXPECT_THROW(StrToInt(bad), ConversionError) << bad;
    EXPECT_THROW(StrToInt64("9223372036854775808"), ConversionError);
    EXPECT_EQ(StrToIntDef("x", -1), -1);
    EXPECT_EQ(StrToIntDef("15", -1), 15);
    try {
        StrToInt("12a");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'12a' non è un valore intero valido");
    }
}

TEST(ZeroPadded, AtLeastTheDigitsAfterTheSign) {
    EXPECT_EQ(ZeroPadded(42, 5), "00042");
    EXPECT_EQ(ZeroPadded(1234567, 5), "1234567");
    // The count covers digits only, so the minus makes the text six characters long.
    EXPECT_EQ(ZeroPadded(-42, 5), "-00042");
    EXPECT_EQ(ZeroPadded(0, 5), "00000");
    // The positive counterpart of this value does not fit in int64_t, so simply negating it would
    // overflow.
    EXPECT_EQ(ZeroPadded(std::numeric_limits<int64_t>::min(), 3), "-9223372036854775808");
}

TEST(Currency, RoundsToTheNearestTenThousandthHalfAwayFromZero) {
    EXPECT_EQ(Currency::FromDouble(1.23455).Raw(), 12346);
    EXPECT_EQ(Currency::FromDouble(-1.23455).Raw(), -12346);
    EXPECT_EQ(Currency::FromDouble(0.29 * 100).Raw(), 290000);
    EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Raw(), 3000);
    EXPECT_EQ(Currency::FromDouble(0.00004).Raw(), 0);
    EXPECT_DOUBLE_EQ(Currency::FromDouble(12.34).ToDouble(), 12.34);
    // Exact equality holds because whole units are added: 1000 + 2000 = 3000. The same sum in
    // doubles misses 0.3.
    EXPECT_EQ(Currency::FromDouble(0.1) + Currency::FromDouble(0.2), Currency::FromDouble(0.3));
    EXPECT_THROW(Currency::FromDouble(1E300), ConversionError);
    EXPECT_THROW(Currency::FromDouble(std::nan("")), ConversionError);
}

}  // namespace
}  // namespace platform
