#pragma once
// The process-wide regional settings read by every number and date text
// conversion. Italian values by default; the exporters' start-up reloads them
// from the user's locale; tests set them explicitly.
#include <string>
#include <string_view>

namespace platform {

struct FormatSettings {
    char decimalSeparator = ',';
    char thousandSeparator = '.';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longDateFormat = "dddd d mmmm yyyy";
    std::string shortTimeFormat = "hh:nn";
    std::string longTimeFormat = "hh:nn:ss";
    std::string currencyString = "\xE2\x82\xAC";  // the euro sign, UTF-8
    int currencyFormat = 3;                       // "1,00 €"
    int negCurrFormat = 8;                        // "-1,00 €"
    int currencyDecimals = 2;

    static FormatSettings Italian();
    static FormatSettings WithDotDecimal();  // Italian dates, "." decimal, "," thousands
};

// The settings in force for the whole process.
FormatSettings& CurrentFormatSettings();

// The user's regional settings as the system states them; anything it leaves
// empty or the settings cannot express keeps the Italian value.
// Linux: LC_NUMERIC, LC_TIME and LC_MONETARY as the environment names them,
// read through nl_langinfo_l on a locale object of their own, so the C
// library's global locale is left alone; the C/POSIX locale counts as saying
// nothing. Windows: the user's default locale (GetLocaleInfoEx), with the
// user's own changes to it.
FormatSettings UserLocaleFormatSettings();

// Makes the user's settings current. Returns the settings that were loaded,
// which are also kept as the "saved locale" settings.
const FormatSettings& ReloadFormatSettingsFromLocale();
const FormatSettings& SavedLocaleFormatSettings();

// Changes the current settings for the lifetime of the object and restores the
// previous ones on every exit path.
class ScopedFormatSettings {
public:
    explicit ScopedFormatSettings(const FormatSettings& settings);
    ~ScopedFormatSettings();
    ScopedFormatSettings(const ScopedFormatSettings&) = delete;
    ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
    FormatSettings saved_;
};

// The common case: only the decimal separator changes (the ministry files use ".").
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(char separator);
    ~ScopedDecimalSeparator();
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    char saved_;
};

}  // namespace platform
