#pragma once
// The user's locale says its formats in the system's own notation: a strftime
// pattern on Linux ("%d/%m/%Y"), a picture on Windows ("dd/MM/yyyy"). These
// turn them into the settings' form ("dd/mm/yyyy", "hh:nn:ss"), where "/"
// and ":" stand for the date and time separators. Pure, for both systems.
#include <string>
#include <string_view>

#include "platform/text/format_settings.h"

namespace platform {

// The locale's strftime pattern ("%d/%m/%Y", "%H:%M:%S") in the settings' form
// ("dd/mm/yyyy", "hh:nn:ss"), the separator between the fields written as
// `placeholder` and returned in `separator`. False, with nothing changed, for
// a pattern the settings cannot express (e.g. "%r", mixed separators).
bool ConvertStrftimePattern(std::string_view pattern, char placeholder, std::string& out, char& separator);

// Which format a Windows picture is, which decides the fields it may hold.
enum class PictureKind {
    ShortDate,  // numeric day, month and year, one separator character between them
    LongDate,   // day and month names too; every other character is kept as text
    Time,       // hours, minutes, seconds, one separator character between them; the AM/PM marker
};

// A Windows picture ("dd/MM/yyyy", "HH:mm:ss", "dddd d MMMM yyyy", "h:mm:ss tt",
// quoted text as 'de') in the settings' form ("dd/mm/yyyy", "hh:nn:ss",
// "dddd d mmmm yyyy", "h:nn:ss ampm", "de" in double quotes). For a short date
// or a time the separator between the numeric fields is written "/" or ":"
// and returned in `separator`; a long date leaves `separator` alone. False,
// with nothing changed, for a picture the settings cannot express (an era,
// mixed or longer separators, text around a short date).
bool ConvertWindowsPicture(std::string_view picture, PictureKind kind, std::string& out, char& separator);

// The locale's decimal and thousands separators. A separator must be one
// plain byte; one the settings cannot hold (a narrow no-break space) keeps its
// current value, and a thousands separator that would equal the decimal one
// becomes the other of "." and ",".
void TakeNumberSeparators(std::string_view decimal, std::string_view thousand, FormatSettings& settings);

}  // namespace platform
