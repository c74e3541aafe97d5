/*
 * Builds the settings from the user's Windows locale, starting from the Italian values and
 * replacing each one only when the system gives something usable. Text items pass through the
 * shared picture and separator converters, numeric items through a range check. A failed item
 * therefore never stops the others from loading.
 */
#include "platform/text/format_settings.h"

#include <windows.h>

#include <optional>

#include "platform/text/locale_forms.h"
#include "platform/text/wide_text.h"

namespace platform {
namespace {

// An item of the user's default locale as UTF-8, "" when there is none.
std::string LocaleText(LCTYPE item) {
    const int size = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, nullptr, 0);
    // The size counts the terminating null, so 1 means an empty item and 0 a failed call.
    if (size <= 1) return "";
    std::wstring text(static_cast<size_t>(size), L'\0');
    const int written = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text.data(), size);
    if (written <= 1) return "";
    // Drops the terminating null, which would otherwise become part of the string.
    text.resize(static_cast<size_t>(written - 1));
    // Text that cannot be converted counts as absent, so the caller keeps its default.
    try {
        return WideToUtf8(text);
    } catch (const std::exception&) {
        return "";
    }
}

std::optional<int> LocaleNumber(LCTYPE item, int lowest, int highest) {
    // With LOCALE_RETURN_NUMBER the call writes a binary number into the buffer instead of digits,
    // while the buffer size is still counted in wide characters: 4 / 2 = 2.
    DWORD value = 0;
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value),
                        sizeof value / sizeof(wchar_t)) <= 0)
        return std::nullopt;
    // A value outside the caller's range is treated like a missing one, so the setting keeps its
    // default.
    if (value < static_cast<DWORD>(lowest) || value > static_cast<DWORD>(highest)) return std::nullopt;
    return static_cast<int>(value);
}

// When the picture cannot be converted, both `format` and `separator` keep their values, since the
// converter writes them only on success.
void TakePicture(LCTYPE item, PictureKind kind, std::string& format, char& separator) {
    std::string converted;
    if (ConvertWindowsPicture(LocaleText(item), kind, converted, separator)) format = converted;
}

}  // namespace

FormatSettings UserLocaleFormatSettings() {
    FormatSettings settings = FormatSettings::Italian();
    TakeNumberSeparators(LocaleText(LOCALE_SDECIMAL), LocaleText(LOCALE_STHOUSAND), settings);

    TakePicture(LOCALE_SSHORTDATE, PictureKind::ShortDate, settings.shortDateFormat, settings.dateSeparator);
    // The converter needs a target here but does not write a separator for long dates.
    char unused = 0;
    TakePicture(LOCALE_SLONGDATE, PictureKind::LongDate, settings.longDateFormat, unused);
    TakePicture(LOCALE_STIMEFORMAT, PictureKind::Time, settings.longTimeFormat, settings.timeSeparator);
    // One time separator for both: the long time's.
    char shortTimeSeparator = 0;
    TakePicture(LOCALE_SSHORTTIME, PictureKind::Time, settings.shortTimeFormat, shortTimeSeparator);

    const std::string currency = LocaleText(LOCALE_SCURRENCY);
    if (!currency.empty()) settings.currencyString = currency;
    if (auto placement = LocaleNumber(LOCALE_ICURRENCY, 0, 3)) settings.currencyFormat = *placement;
    if (auto negative = LocaleNumber(LOCALE_INEGCURR, 0, 15)) settings.negCurrFormat = *negative;
    if (auto decimals = LocaleNumber(LOCALE_ICURRDIGITS, 0, 9)) settings.currencyDecimals = *decimals;
    return settings;
}

}  // namespace platform
