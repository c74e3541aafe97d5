#include "platform/text/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

#include "platform/text/encoding.h"

namespace platform {

FormatSettings FormatSettings::Italian() { return FormatSettings{}; }

FormatSettings FormatSettings::WithDotDecimal() {
    FormatSettings settings;
    settings.decimalSeparator = '.';
    settings.thousandSeparator = ',';
    return settings;
}

FormatSettings& CurrentFormatSettings() {
    static FormatSettings settings;
    return settings;
}

namespace {

FormatSettings& SavedSettings() {
    static FormatSettings settings;
    return settings;
}

// The locale name the C library would take for `category` ("" when unset):
// LC_ALL wins over the category's own variable, which wins over LANG.
std::string LocaleNameFor(const char* categoryVariable) {
    for (const char* name : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

// The C/POSIX locale describes no user at all (it always says "." and
// "%m/%d/%y"), so it counts as "nothing usable" and leaves the Italian values.
bool SaysNothingUsable(const std::string& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// A locale of one category, or null when there is none worth reading. The
// settings are read through a locale object of their own rather than by
// setlocale(LC_ALL, ""), which would also switch strtod/printf and every
// library that relies on them (XML, JSON) to the user's decimal separator.
class CategoryLocale {
public:
    CategoryLocale(int mask, const char* variable) {
        const std::string name = LocaleNameFor(variable);
        if (!SaysNothingUsable(name)) locale_ = newlocale(mask, "", static_cast<locale_t>(nullptr));
    }
    ~CategoryLocale() {
        if (locale_ != nullptr) freelocale(locale_);
    }
    CategoryLocale(const CategoryLocale&) = delete;
    CategoryLocale& operator=(const CategoryLocale&) = delete;

    // The item as UTF-8, "" when absent or in a character set we cannot read.
    std::string Item(nl_item item) const {
        if (locale_ == nullptr) return "";
        const char* value = nl_langinfo_l(item, locale_);
        if (value == nullptr) return "";
        const std::string_view codeset = nl_langinfo_l(CODESET, locale_);
        std::string text(value);
        if (IsValidUtf8(text)) return text;
        if (codeset == "ISO-8859-1" || codeset == "ISO-8859-15" || codeset == "CP1252") return Cp1252ToUtf8(text);
        return "";
    }

private:
    locale_t locale_ = nullptr;
};

// A separator must be one plain byte; multi-byte ones (narrow no-break space)
// cannot be represented by the settings and keep the default.
void TakeSeparator(const std::string& text, char& target) {
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) target = text[0];
}

void LoadDateAndTime(FormatSettings& settings) {
    const CategoryLocale time(LC_TIME_MASK, "LC_TIME");
    std::string shortDate;
    if (ConvertStrftimePattern(time.Item(D_FMT), '/', shortDate, settings.dateSeparator))
        settings.shortDateFormat = shortDate;
    std::string longTime;
    if (ConvertStrftimePattern(time.Item(T_FMT), ':', longTime, settings.timeSeparator)) {
        settings.longTimeFormat = longTime;
        const size_t seconds = longTime.rfind(":ss");
        if (seconds != std::string::npos) settings.shortTimeFormat = longTime.substr(0, seconds);
    }
}

void LoadNumbers(FormatSettings& settings) {
    const CategoryLocale numeric(LC_NUMERIC_MASK, "LC_NUMERIC");
    TakeSeparator(numeric.Item(RADIXCHAR), settings.decimalSeparator);
    TakeSeparator(numeric.Item(THOUSEP), settings.thousandSeparator);
    if (settings.thousandSeparator == settings.decimalSeparator)
        settings.thousandSeparator = settings.decimalSeparator == '.' ? ',' : '.';
}

void LoadCurrency(FormatSettings& settings) {
    const CategoryLocale monetary(LC_MONETARY_MASK, "LC_MONETARY");
    // CRNCYSTR: "-" symbol before the amount, "+" after it, "." in place of the
    // decimal separator (the last one has no equivalent and is ignored).
    const std::string currency = monetary.Item(CRNCYSTR);
    if (currency.size() < 2) return;
    if (currency[0] == '-') {
        settings.currencyString = currency.substr(1);
        settings.currencyFormat = 2;   // "€ 1"
        settings.negCurrFormat = 12;   // "€ -1"
    } else if (currency[0] == '+') {
        settings.currencyString = currency.substr(1);
        settings.currencyFormat = 3;   // "1 €"
        settings.negCurrFormat = 8;    // "-1 €"
    }
}

}  // namespace

// Converts a strftime pattern ("%d/%m/%Y", "%H:%M:%S") into the settings'
// form ("dd/mm/yyyy", "hh:nn:ss"): the separator found between the fields is
// returned apart and written as `placeholder` ("/" or ":"), as the platform's
// patterns do. False for conversions without an equivalent (e.g. "%r"), which
// keep the default.
bool ConvertStrftimePattern(std::string_view pattern, char placeholder, std::string& out, char& separator) {
    std::string result;
    char found = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%') {
            if (static_cast<unsigned char>(c) >= 0x80 || std::string_view("adehmnstyz'\"").find(c) != std::string_view::npos)
                return false;
            if (c == ' ' || (found != 0 && c != found)) return false;
            found = c;
            result += placeholder;
            continue;
        }
        if (++i >= pattern.size()) return false;
        char conversion = pattern[i];
        if (conversion == 'E' || conversion == 'O') {  // alternative-digit modifiers
            if (++i >= pattern.size()) return false;
            conversion = pattern[i];
        }
        switch (conversion) {
            case 'd': result += "dd"; break;
            case 'e': result += "d"; break;
            case 'm': result += "mm"; break;
            case 'Y': result += "yyyy"; break;
            case 'y': result += "yy"; break;
            case 'H': result += "hh"; break;
            case 'k': result += "h"; break;
            case 'M': result += "nn"; break;
            case 'S': result += "ss"; break;
            default: return false;
        }
    }
    if (result.empty() || found == 0) return false;
    out = result;
    separator = found;
    return true;
}

const FormatSettings& ReloadFormatSettingsFromLocale() {
    FormatSettings settings = FormatSettings::Italian();
    LoadNumbers(settings);
    LoadDateAndTime(settings);
    LoadCurrency(settings);
    SavedSettings() = settings;
    CurrentFormatSettings() = settings;
    return SavedSettings();
}

const FormatSettings& SavedLocaleFormatSettings() { return SavedSettings(); }

ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings) : saved_(CurrentFormatSettings()) {
    CurrentFormatSettings() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings() { CurrentFormatSettings() = saved_; }

ScopedDecimalSeparator::ScopedDecimalSeparator(char separator) : saved_(CurrentFormatSettings().decimalSeparator) {
    CurrentFormatSettings().decimalSeparator = separator;
}

ScopedDecimalSeparator::~ScopedDecimalSeparator() { CurrentFormatSettings().decimalSeparator = saved_; }

}  // namespace platform
