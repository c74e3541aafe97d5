#include "bankexport/layouts/field_values.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/text/encoding.h"
#include "platform/text/numtext.h"
#include "platform/files/textfile.h"

namespace bankexport {
namespace {

// The platform's 15-digit text of the amount with "." as separator, cut two
// characters after the separator; nullopt for the scientific forms (below
// 1E-5 in size, or from 1E15 up).
std::optional<std::string> CutDecimalText(double amount) {
    std::string text = platform::FloatToStr(amount, '.');
    if (text.find_first_of("Ee") != std::string::npos) return std::nullopt;
    const size_t point = text.find('.');
    if (point != std::string::npos && text.size() > point + 3) text.resize(point + 3);
    return text;
}

}  // namespace

double TruncTwoDecimals(double amount) {
    // Work on the platform's 15-digit text of the amount, with a fixed
    // separator so that the cut does not depend on the regional settings.
    const std::optional<std::string> text = CutDecimalText(amount);
    if (!text) return std::abs(amount) < 1.0 ? 0.0 : amount;  // nothing left after two decimals, or none to cut
    const double cut = platform::StrToFloat(*text, '.');
    return cut == 0.0 ? 0.0 : cut;  // no negative zero
}

std::string CentsText(double amount) {
    const std::optional<std::string> text = CutDecimalText(amount);
    if (!text) {
        const double cents = TruncTwoDecimals(amount) * 100.0;
        return cents == 0.0 ? "0" : platform::FloatToStr(cents, '.');
    }
    // The digits of the cut text moved two places: at most 15 significant
    // digits, so this is the integer that FloatToStr of amount x 100 would show.
    const bool negative = !text->empty() && text->front() == '-';
    const size_t begin = negative ? 1 : 0;
    const size_t point = std::min(text->find('.'), text->size());
    std::string digits = text->substr(begin, point - begin);
    const size_t decimals = point < text->size() ? text->size() - point - 1 : 0;
    if (decimals > 0) digits.append(*text, point + 1, decimals);
    digits.append(2 - decimals, '0');
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    std::string cents = negative ? "-" : "";
    cents.append(digits, first, std::string::npos);
    return cents;
}

std::string DateField(std::string_view pattern, const platform::Field& field) {
    if (field.IsNull()) return "0";
    return platform::FormatDateTime(pattern, field.AsDateTime());
}

std::string DateField(std::string_view pattern, std::optional<platform::TDateTime> value) {
    if (!value) return "0";
    return platform::FormatDateTime(pattern, *value);
}

std::string JoinLines(std::string_view text) {
    std::string joined;
    bool first = true;
    for (const std::string& line : platform::SplitLines(text)) {
        if (!first) joined += ' ';
        joined += line;
        first = false;
    }
    return joined;
}

std::string ReasonWithCodes(std::string_view cig, std::string_view cup, std::string_view durc,
                            std::string_view reason) {
    std::string result;
    auto add = [&result](std::string_view label, std::string_view value) {
        if (value.empty()) return;
        if (!result.empty()) result += " - ";
        result += label;
        result += value;
    };
    add("CIG: ", cig);
    add("CUP: ", cup);
    add("DURC: ", durc);
    add("", reason);
    return result;
}

std::string YearCode(platform::TDateTime yearStart, platform::TDateTime yearEnd) {
    const std::string start = platform::FormatDateTime("yy", yearStart);
    const std::string end = platform::FormatDateTime("yy", yearEnd);
    const bool sameYear = platform::YearOf(yearStart) == platform::YearOf(yearEnd);
    const std::string& last = sameYear ? start : end;
    return start + (last.empty() ? std::string() : last.substr(last.size() - 1));
}

std::string BeneficiaryTaxCode(const platform::Field& idAnagrafica, const platform::Field& codFiscBen,
                               const platform::Field& pivaBen) {
    return platform::Trim(idAnagrafica.AsString()).empty() ? pivaBen.AsString() : codFiscBen.AsString();
}

}  // namespace bankexport
