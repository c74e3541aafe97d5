/*
 * Turns numbers into text and back with standard C++ conversions that ignore the C library's
 * locale. On the way out ToDecimal15 reduces a double to 15 significant digits; FloatToStr lays
 * those digits out directly, while FormatFloat and Currency::FromDouble hand them to RoundDecimal,
 * so rounding to places works on decimal characters. On the way in, text for a double is rewritten
 * into the form std::from_chars takes, and integers are accumulated digit by digit. The Try
 * functions leave their output alone when they return false; the other parsers build on them and
 * throw or use a fallback.
 */
#include "platform/text/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/errors.h"
#include "platform/text/format_settings.h"

namespace platform {
namespace {

// A finite double as the platform sees it when it prints: its decimal form
// rounded to 15 significant digits. value = 0.digits × 10^pointPos.
struct Decimal15 {
    bool negative = false;
    std::string digits;  // 15 digits, or "" for zero
    int pointPos = 0;    // digits before the decimal point
};

// Example: 1234.5 prints as "1.23450000000000e+03", so the digits are "123450000000000" and
// pointPos is 3 + 1 = 4. For 0.05 the exponent is -2 and pointPos is -1.
Decimal15 ToDecimal15(double value) {
    Decimal15 d;
    // signbit is also true for -0.0, so a zero can carry the flag; the functions that print check
    // for zero before they write a minus.
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buffer[64];
    // Precision 14 counts the digits after the point; with the one before it there are 15.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));  // "d.dddde+XX"
    const size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') d.digits += c;
    int exponent = 0;
    // from_chars accepts no leading '+', so a plus is stepped over, while a minus is left for it
    // to read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    d.pointPos = exponent + 1;
    return d;
}

// The value's 15-digit form rounded half away from zero to `decimals`
// places: integer digits (no leading zeros, "" for zero) and exactly
// `decimals` fraction digits.
struct Fixed {
    bool negative = false;
    std::string integer;
    std::string fraction;
    bool IsZero() const { return integer.empty() && fraction.find_first_not_of('0') == std::string::npos; }
};

// The sign is only carried along and the digits are rounded as a magnitude, which is what makes a
// half go away from zero for negative values too.
Fixed RoundDecimal(const Decimal15& d, int decimals) {
    Fixed out;
    out.negative = d.negative;
    std::string all = d.digits;
    int point = d.pointPos;
    if (all.empty()) {
        point = 0;
    } else if (point < 0) {
        // A negative point means zeros between the decimal point and the first digit. They are
        // written out so that the digits can be indexed by place: 0.05 becomes "05000..." with
        // point 0.
        all.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    } else if (point > static_cast<int>(all.size())) {
        all.append(static_cast<size_t>(point) - all.size(), '0');
    }
    // The number of characters that stay: all integer digits plus the wanted places. The character
    // at that index alone decides the rounding.
    const size_t keep = static_cast<size_t>(point + decimals);
    bool roundUp = false;
    if (keep < all.size()) {
        roundUp = all[keep] >= '5';
        all.resize(keep);
    } else {
        all.append(keep - all.size(), '0');
    }
    if (roundUp) {
        // The carry runs left through the nines, turning them to zeros, and adds one to the first
        // other digit.
        size_t i = all.size();
        while (i > 0 && all[i - 1] == '9') all[--i] = '0';
        // The carry went past the first digit, so the number gains a place. 0.996 to two places
        // keeps "99", which becomes "00" and then "100" with point 1, that is 1.00. It also covers
        // nothing kept at all: 0.5 to no places gives "1".
        if (i == 0) {
            all.insert(0, 1, '1');
            ++point;
        } else {
            ++all[i - 1];
        }
    }
    out.integer = all.substr(0, static_cast<size_t>(point));
    out.fraction = all.substr(static_cast<size_t>(point));
    const size_t firstNonZero = out.integer.find_first_not_of('0');
    out.integer.erase(0, firstNonZero == std::string::npos ? out.integer.size() : firstNonZero);
    return out;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// Splits a picture into its sections (positive;negative;zero), honouring quotes.
std::vector<std::string_view> PictureSections(std::string_view picture) {
    // The views point into the caller's picture. There is always at least one section, and a quote
    // left open runs to the end, so any ';' after it is text.
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char c = picture[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(picture.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(picture.substr(start));
    return sections;
}

// What one picture section asks for: literal text around the number, how many
// integer and fraction digits, thousands grouping.
struct Picture {
    std::string prefix, suffix;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

// "#,##0.00" gives one integer digit at least, exactly two decimals and grouping; "0.0#" gives one
// to two decimals. Quotes are dropped and their content is kept as it stands, even where it holds
// '0', '#' or ';'.
Picture ParsePicture(std::string_view section) {
    Picture p;
    bool seenDigit = false, seenPoint = false, seenIntegerZero = false;
    int placesAfterFirstZero = 0;
    // Where quoted text goes: before the number until the first digit placeholder or point, after
    // it from then on.
    std::string* literal = &p.prefix;
    char quote = 0;
    for (char c : section) {
        if (quote != 0) {
            if (c == quote) quote = 0;
            else *literal += c;
            continue;
        }
        switch (c) {
            case '"':
            case '\'':
                quote = c;
                break;
            case '0':
            case '#':
                seenDigit = true;
                literal = &p.suffix;
                if (seenPoint) {
                    ++p.maxDecimals;
                    // A '0' makes every place up to it compulsory, so "0.#0" prints two decimals
                    // at least.
                    if (c == '0') p.minDecimals = p.maxDecimals;
                } else {
                    if (c == '0') seenIntegerZero = true;
                    // From the first '0' on, a '#' counts as a compulsory place too: "#00" and
                    // "0#" both ask for two integer digits.
                    if (seenIntegerZero) ++placesAfterFirstZero;
                }
                break;
            case '.':
                if (!seenPoint) {
                    seenPoint = true;
                    literal = &p.suffix;
                } else {
                    *literal += c;
                }
                break;
            case ',':
                // One comma anywhere before the point turns on grouping by threes; its position
                // does not matter.
                if (!seenPoint) p.thousands = true;
                else *literal += c;
                break;
            default:
                // Literal text after the first digit placeholder goes after the number.
                if (seenDigit || seenPoint) p.suffix += c;
                else p.prefix += c;
                break;
        }
    }
    p.minInteger = placesAfterFirstZero;
    return p;
}

std::string GroupThousands(const std::string& digits, char separator) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three: in
        // "1234567" before the 2 and before the 5.
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

// `withSign` is false when a section of its own was chosen for a negative or zero value, since
// that section's text then has to show the sign.
std::string FormatSection(const Picture& p, const Fixed& fixed, bool withSign, char decimalSeparator,
                          char thousandSeparator) {
    std::string integer = fixed.integer;
    if (static_cast<int>(integer.size()) < p.minInteger)
        integer.insert(0, static_cast<size_t>(p.minInteger) - integer.size(), '0');
    // Grouping comes after the padding, so that the added zeros are grouped as well: 5 with four
    // compulsory digits and '.' gives "0.005".
    if (p.thousands) integer = GroupThousands(integer, thousandSeparator);
    std::string fraction = fixed.fraction;
    while (static_cast<int>(fraction.size()) > p.minDecimals && fraction.back() == '0') fraction.pop_back();
    std::string out = p.prefix;
    // The minus stands after the prefix, next to the digits. A value rounded to zero in this
    // section gets none, so -0.004 with "0.00" prints as plain zero.
    if (withSign && fixed.negative && !fixed.IsZero()) out += '-';
    out += integer;
    // No decimal separator is left hanging when all the decimals were optional and zero: 5 with
    // "0.##" prints "5".
    if (!fraction.empty()) {
        out += decimalSeparator;
        out += fraction;
    }
    out += p.suffix;
    return out;
}

[[noreturn]] void ThrowInvalidFloat(std::string_view text) {
    throw ConversionError("'" + EchoedValue(text) + "' non è un valore numerico valido");
}

[[noreturn]] void ThrowInvalidInteger(std::string_view text) {
    throw ConversionError("'" + EchoedValue(text) + "' non è un valore intero valido");
}

// The cast matters where char is signed: without it the bytes from 0x80 up would be negative and
// count as blanks. Control characters do count.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The power of ten of the first significant digit of a number in the C form
// ("-0.00123e-5" gives -8), to tell an overflow from an underflow.
long long DecimalMagnitude(std::string_view number) {
    const size_t e = number.find('e');
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        // The cap keeps an exponent of any length from overflowing; only the sign of the result
        // matters to the caller.
        for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 100000000LL);
        if (negative) exponent = -exponent;
    }
    const std::string_view mantissa = number.substr(0, e);
    const size_t point = mantissa.find('.');
    const size_t integerEnd = point == std::string_view::npos ? mantissa.size() : point;
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return 0;
    // In "123" the first digit has position 2, in "0.00123" it has -3. Leading zeros are skipped
    // because they say nothing about the size.
    const long long position = first < integerEnd ? static_cast<long long>(integerEnd - first) - 1
                                                  : -static_cast<long long>(first - integerEnd);
    return position + exponent;
}

}  // namespace

std::string FloatToStr(double value) { return FloatToStr(value, CurrentFormatSettings().decimalSeparator); }

std::string FloatToStr(double value, char decimalSeparator) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    const Decimal15 d = ToDecimal15(value);
    if (d.digits.empty()) return "0";
    std::string digits = d.digits;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    std::string out = d.negative ? "-" : "";
    const int exponent = d.pointPos - 1;  // scientific exponent
    // Inside these limits the digits are written out plainly: 0.00001 has exponent -5 and stays
    // plain, 1e15 becomes "1E15".
    if (exponent < -5 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exponent);
        return out;
    }
    // Three layouts follow. 0.00123 has pointPos -2, giving "0", the separator, "00" and "123";
    // 1500 has digits "15" and pointPos 4, so two zeros are appended; 123.45 is cut after its
    // third digit.
    if (d.pointPos <= 0) {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<size_t>(-d.pointPos), '0');
        out += digits;
    } else if (d.pointPos >= static_cast<int>(digits.size())) {
        out += digits;
        out.append(static_cast<size_t>(d.pointPos) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(d.pointPos));
        out += decimalSeparator;
        out += digits.substr(static_cast<size_t>(d.pointPos));
    }
    return out;
}

std::string FormatFloat(std::string_view picture, double value) {
    const FormatSettings& settings = CurrentFormatSettings();
    return FormatFloat(picture, value, settings.decimalSeparator, settings.thousandSeparator);
}

std::string FormatFloat(std::string_view picture, double value, char decimalSeparator, char thousandSeparator) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    const std::vector<std::string_view> sections = PictureSections(picture);
    // Each section chosen below rounds this same form again with its own number of places, so that
    // one rounding is never applied on top of another.
    const Decimal15 decimal = ToDecimal15(value);
    // More than 18 integer digits: the picture is ignored for the general form, as on the platform.
    if (decimal.pointPos > 18) return FloatToStr(value, decimalSeparator);
    // The first section is parsed even for a negative value, because its rounding decides whether
    // the value counts as zero. With "0.00;(0.00);-" the value -0.004 takes the third section and
    // -0.006 the second. An empty section falls back to the first.
    Picture p = ParsePicture(sections[0]);
    Fixed fixed = RoundDecimal(decimal, p.maxDecimals);
    // The negative section, when given, replaces the sign; the zero section is
    // used for a value that prints as zero in the first section.
    if (fixed.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
        p = ParsePicture(sections[2]);
        return FormatSection(p, RoundDecimal(decimal, p.maxDecimals), false, decimalSeparator, thousandSeparator);
    }
    if (decimal.negative && !fixed.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
        p = ParsePicture(sections[1]);
        return FormatSection(p, RoundDecimal(decimal, p.maxDecimals), false, decimalSeparator, thousandSeparator);
    }
    return FormatSection(p, fixed, true, decimalSeparator, thousandSeparator);
}

// Only digits, one separator and an exponent are read between the blanks, so a thousands separator
// or a second decimal one stops the scan and the text is refused.
bool TryStrToFloat(std::string_view text, double& out, char decimalSeparator) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    std::string normal;  // the number in the C library's form, for from_chars
    size_t i = begin;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        // A leading plus is dropped because from_chars does not accept one there; in the exponent
        // it does.
        if (text[i] == '-') normal += '-';
        ++i;
    }
    bool digits = false, point = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            normal += c;
        } else if (c == decimalSeparator && !point) {
            point = true;
            normal += '.';
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        // Written in lower case whatever the input had, as DecimalMagnitude looks for 'e'.
        normal += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) normal += text[i++];
        bool exponentDigits = false;
        for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
            exponentDigits = true;
            normal += text[i];
        }
        if (!exponentDigits) return false;
    }
    if (i != end) return false;
    if (normal.back() == '.') normal.pop_back();  // "5," reads as 5
    // Gives a number that starts with the separator its leading zero: ".5" becomes "0.5" and "-.5"
    // becomes "-0.5".
    if (normal[0] == '.' || (normal[0] == '-' && normal[1] == '.')) normal.insert(normal[0] == '-' ? 1 : 0, "0");
    double value = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (result.ec != std::errc() || result.ptr != normal.data() + normal.size()) {
        // An underflow reads as zero, as on the platform; an overflow is an error.
        if (result.ec == std::errc::result_out_of_range && DecimalMagnitude(normal) < 0) {
            out = 0;
            return true;
        }
        return false;
    }
    out = value;
    return true;
}

double StrToFloat(std::string_view text, char decimalSeparator) {
    double value = 0;
    if (!TryStrToFloat(text, value, decimalSeparator)) ThrowInvalidFloat(text);
    return value;
}

double StrToFloat(std::string_view text) { return StrToFloat(text, CurrentFormatSettings().decimalSeparator); }

// Blanks are skipped only in front; one after the digits makes the text invalid. The sign comes
// before the hex prefix, so "-$10" is -16.
bool TryStrToInt64(std::string_view text, int64_t& out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Refuses empty text, a bare sign and a prefix with no digits after it.
    if (i >= text.size()) return false;
    // Accumulate as a negative number so that the smallest value fits.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // Tests before multiplying, as signed overflow is undefined. The division truncates toward
        // zero, which gives the exact lowest value allowed: after 922337203685477580 a digit 8
        // still fits and a 9 does not.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / base) return false;
        value = value * base - digit;
    }
    if (!negative) {
        // The smallest value has no positive counterpart, so without a minus sign it is out of
        // range.
        if (value == std::numeric_limits<int64_t>::min()) return false;
        value = -value;
    }
    out = value;
    return true;
}

int64_t StrToInt64(std::string_view text) {
    int64_t value = 0;
    if (!TryStrToInt64(text, value)) ThrowInvalidInteger(text);
    return value;
}

// Parses in 64 bits and then checks the range, so text too long for either width fails the same
// way.
bool TryStrToInt(std::string_view text, int32_t& out) {
    int64_t value = 0;
    if (!TryStrToInt64(text, value) || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) ThrowInvalidInteger(text);
    return value;
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

std::string ZeroPadded(int64_t value, int digits) {
    // The minus is cut from the text instead of negating the value, which would overflow for the
    // smallest int64_t. The sign is not counted in the width: -5 with three digits gives "-005".
    std::string magnitude = value < 0 ? std::to_string(value).substr(1) : std::to_string(value);
    if (static_cast<int>(magnitude.size()) < digits)
        magnitude.insert(0, static_cast<size_t>(digits) - magnitude.size(), '0');
    return value < 0 ? "-" + magnitude : magnitude;
}

Currency Currency::FromDouble(double value) {
    // Beyond ±922337203685477.5807 the count no longer fits in 64 bits.
    if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.0)
        throw ConversionError("'" + FloatToStr(value) + "' non è un valore di valuta valido");
    // Exactly four fraction digits come back, so joining them to the integer digits gives the
    // count directly: 1.23456 becomes "1" and "2346", raw 12346. From 12 integer digits up, the
    // 15-digit form holds fewer than four decimals: 123456789012.3456 is stored as
    // 123456789012.3460.
    const Fixed fixed = RoundDecimal(ToDecimal15(value), 4);
    int64_t raw = 0;
    for (char c : fixed.integer + fixed.fraction) raw = raw * 10 + (c - '0');
    return FromRaw(fixed.negative ? -raw : raw);
}

}  // namespace platform
