/*
 * Keeps two process-wide settings objects, the current one and a copy of what was last loaded from
 * the locale, and lets scoped objects change the current one for a while. Both are function-local
 * statics, built on first use with the default values. Scoped objects must end in reverse order of
 * creation, or an older state overwrites a newer one.
 */
#include "platform/text/format_settings.h"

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

}  // namespace

const FormatSettings& ReloadFormatSettingsFromLocale() {
    SavedSettings() = UserLocaleFormatSettings();
    // A copy, so later changes to the current settings leave the saved ones as loaded.
    CurrentFormatSettings() = SavedSettings();
    return SavedSettings();
}

const FormatSettings& SavedLocaleFormatSettings() { return SavedSettings(); }

ScopedFormatSettings::ScopedFormatSettings(const FormatSettings& settings) : saved_(CurrentFormatSettings()) {
    CurrentFormatSettings() = settings;
}

ScopedFormatSettings::~ScopedFormatSettings() { CurrentFormatSettings() = saved_; }

// Only this one character is put back at the end; other changes made to the current settings
// meanwhile survive.
ScopedDecimalSeparator::ScopedDecimalSeparator(char separator) : saved_(CurrentFormatSettings().decimalSeparator) {
    CurrentFormatSettings().decimalSeparator = separator;
}

ScopedDecimalSeparator::~ScopedDecimalSeparator() { CurrentFormatSettings().decimalSeparator = saved_; }

}  // namespace platform
