#pragma once
// The toolkit's own texts (buttons of message boxes, file and folder dialogs,
// the calendar's months and days) in Italian, as the programs' own texts are.
class QCoreApplication;

namespace platform {

// Installs the toolkit's Italian translations and makes Italian the default
// locale of the widgets, whatever the user's language: every text the programs
// show is Italian, and an "Yes / No" under an Italian question reads as a fault.
// The regional settings of numbers and dates stay with FormatSettings.
// False when the translation files are not installed (the texts stay English).
bool InstallItalianTranslations(QCoreApplication& application);

}  // namespace platform
