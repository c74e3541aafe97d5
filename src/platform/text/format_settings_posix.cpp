#include "platform/text/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string_view>

#include "platform/text/encoding.h"
#include "platform/text/locale_forms.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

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
    TakeNumberSeparators(numeric.Item(RADIXCHAR), numeric.Item(THOUSEP), settings);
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

FormatSettings UserLocaleFormatSettings() {
    FormatSettings settings = FormatSettings::Italian();
    LoadNumbers(settings);
    LoadDateAndTime(settings);
    LoadCurrency(settings);
    return settings;
}

}  // namespace platform
