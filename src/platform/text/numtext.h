#pragma once
// Number <-> text conversions with the behaviour of the host's platform: the
// files must come out byte for byte as the host's own tools wrote them. All
// read CurrentFormatSettings() unless a separator is passed explicitly. The
// conversions never depend on the C library's locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// General format, 15 significant digits, trailing zeros removed, no thousands
// separator; scientific ("1E20", "1E-7", "1,5E-7") below exponent -5 or from
// exponent 15. So 0.29 * 100 gives "29" and 0.1 + 0.2 gives "0,3" (this is not
// the shortest round-trip text). Not finite: "NAN", "INF", "-INF".
std::string FloatToStr(double value);
std::string FloatToStr(double value, char decimalSeparator);

// FormatFloat with a picture: "0.00", "0", "0.000", "#,##0.00", "#0.00" and the
// like ('0' digit, '#' optional digit, '.' decimal point, ',' thousands). Rounds
// half away from zero on the 15-significant-digit decimal form. A value that
// rounds to zero never prints a minus sign.
std::string FormatFloat(std::string_view picture, double value);
std::string FormatFloat(std::string_view picture, double value, char decimalSeparator,
                        char thousandSeparator);

// Blanks around, optional sign, digits with at most one current decimal
// separator, optional exponent. Throws ConversionError naming the text.
double StrToFloat(std::string_view text);
double StrToFloat(std::string_view text, char decimalSeparator);
bool TryStrToFloat(std::string_view text, double& out, char decimalSeparator);

// Optional leading blanks and sign, decimal digits (also "$" hex as the
// platform did). Throws ConversionError naming the text; out of 32-bit range is
// an error too.
int32_t StrToInt(std::string_view text);
int32_t StrToIntDef(std::string_view text, int32_t fallback);
bool TryStrToInt(std::string_view text, int32_t& out);
int64_t StrToInt64(std::string_view text);
bool TryStrToInt64(std::string_view text, int64_t& out);

// Format("%.Nd", n): at least `digits` digits, zero padded after the sign.
std::string ZeroPadded(int64_t value, int digits);

// Fixed point with four decimals, as a 64-bit count of ten-thousandths.
class Currency {
public:
    Currency() = default;
    static Currency FromDouble(double value);  // rounds to the nearest 1/10000, half away from zero
    static Currency FromRaw(int64_t tenThousandths) { Currency c; c.raw_ = tenThousandths; return c; }
    double ToDouble() const { return static_cast<double>(raw_) / 10000.0; }
    int64_t Raw() const { return raw_; }
    Currency operator+(Currency other) const { return FromRaw(raw_ + other.raw_); }
    Currency operator-(Currency other) const { return FromRaw(raw_ - other.raw_); }
    Currency& operator+=(Currency other) { raw_ += other.raw_; return *this; }
    bool operator==(const Currency&) const = default;
    auto operator<=>(const Currency&) const = default;

private:
    int64_t raw_ = 0;
};

}  // namespace platform
