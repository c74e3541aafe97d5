/*
 * Converts TDateTime values, which count days from 30 December 1899 with the time of day as the
 * fraction, to text, to calendar parts and back. For output, DateTimeFormatter splits the value
 * once and then walks the pattern letter by letter. For input, ScanDate and ScanTime move one
 * shared position along the text, and the Try functions accept the result only when nothing but
 * blanks is left. Separators, field order and default patterns come from CurrentFormatSettings at
 * the time of the call, while day and month names are fixed in Italian.
 */
#include "platform/text/datetime.h"


#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/errors.h"
#include "platform/text/format_settings.h"
#include "platform/text/numtext.h"

namespace platform {
namespace {

constexpr double kMsPerDay = 86400000.0;

// Sunday comes first: weekDay_ indexes these tables directly, with 0 for Sunday. The month tables
// are indexed by month - 1.
constexpr std::array<const char*, 7> kShortDayNames = {"dom", "lun", "mar", "mer", "gio", "ven", "sab"};
constexpr std::array<const char*, 7> kLongDayNames = {"domenica", "lunedì",  "martedì", "mercoledì",
                                                      "giovedì",  "venerdì", "sabato"};
constexpr std::array<const char*, 12> kShortMonthNames = {"gen", "feb", "mar", "apr", "mag", "giu",
                                                          "lug", "ago", "set", "ott", "nov", "dic"};
constexpr std::array<const char*, 12> kLongMonthNames = {"gennaio", "febbraio", "marzo",     "aprile",
                                                         "maggio",  "giugno",   "luglio",    "agosto",
                                                         "settembre", "ottobre", "novembre", "dicembre"};

// Days from 1 January 1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is taken to start in March, so January and February belong to the year before and
    // the leap day falls at its very end.
    y -= m <= 2;
    // Division rounds towards zero; taking 399 off a negative year first makes it round down,
    // which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before the month: 0 for March,
    // 31 for April, 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves the origin from 1 March of year
    // 0 to 1 January 1970.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year: the 400-year block, the year in
// it, the day of that year, then the month.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take the leap days out of the count, so that dividing by 365 does not run
    // into the next year too early.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that the March-based count took from them.
    year = static_cast<int>(era * 400 + yoe + (month <= 2));
}

// 30 December 1899 counted from 1 January 1970.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

// The whole day and the milliseconds of the time of day, as the platform
// splits a TDateTime: the day is the integer part (towards zero) and the time
// the absolute fraction, so -1.25 is 29/12/1899 06:00.
struct DayAndTime {
    int64_t day = 0;
    // From 0 to 86399999 once Split has run, so the hour derived from it never reaches 24.
    int64_t ms = 0;
};

DayAndTime Split(TDateTime value) {
    DayAndTime out;
    const double whole = std::trunc(value);
    out.day = static_cast<int64_t>(whole);
    // Rounded, not cut: most times have no exact binary fraction, and cutting could show
    // 09:59:59.999 for a value encoded as 10:00.
    out.ms = std::llround(std::fabs(value - whole) * kMsPerDay);
    if (out.ms >= static_cast<int64_t>(kMsPerDay)) {  // 23:59:59.9996 and above round into the next day
        out.ms = 0;
        out.day += value < 0 ? -1 : 1;
    }
    return out;
}

[[noreturn]] void ThrowInvalidDate(std::string_view text) {
    throw ConversionError("'" + EchoedValue(text) + "' non è una data valida");
}

[[noreturn]] void ThrowInvalidDateTime(std::string_view text) {
    throw ConversionError("'" + EchoedValue(text) + "' non è una data e ora valida");
}

std::string TwoDigits(int value) { return ZeroPadded(value, 2); }

// True when an am/pm marker follows in the pattern, which makes "h" 12-hour.
bool HasAmPm(std::string_view rest) {
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '"' || rest[i] == '\'') {
            const size_t close = rest.find(rest[i], i + 1);
            // An unclosed quote makes the rest of the pattern literal, as Format treats it, so no
            // marker can follow.
            if (close == std::string_view::npos) return false;
            i = close;
            continue;
        }
        const std::string_view tail = rest.substr(i);
        // Only text from the hour onwards is searched, and quoted text is passed over: h "a/p"
        // stays a 24-hour pattern.
        for (std::string_view marker : {"am/pm", "a/p", "ampm"}) {
            if (tail.size() >= marker.size()) {
                bool same = true;
                for (size_t k = 0; k < marker.size(); ++k)
                    if ((tail[k] | 0x20) != marker[k] && tail[k] != marker[k]) same = false;
                if (same) return true;
            }
        }
    }
    return false;
}

class DateTimeFormatter {
public:
    // Splits the value once, so that all the fields Format prints agree, also when rounding has
    // moved the value to another day.
    explicit DateTimeFormatter(TDateTime value) : settings_(CurrentFormatSettings()) {
        const DayAndTime split = Split(value);
        CivilFromDays(split.day + kEpochOffset, year_, month_, day_);
        // The remainder of a negative day count is negative in C++, hence the + 7 before the
        // shift. Day 0 of TDateTime is -25569 from 1970: the remainder is -5, and (-5 + 7 + 4) % 7
        // = 6, a Saturday.
        weekDay_ = static_cast<int>(((split.day + kEpochOffset) % 7 + 7 + 4) % 7);  // 1/1/1970 was a Thursday
        hour_ = static_cast<int>(split.ms / 3600000);
        minute_ = static_cast<int>(split.ms / 60000 % 60);
        second_ = static_cast<int>(split.ms / 1000 % 60);
        ms_ = static_cast<int>(split.ms % 1000);
    }

    // `depth` counts the formats nested through "c", "t", "ddddd" and "dddddd". The limit of 2
    // ends the expansion when a configured format refers to itself.
    std::string Format(std::string_view pattern, int depth = 0) {
        std::string out;
        char lastToken = 0;
        for (size_t i = 0; i < pattern.size();) {
            const char c = pattern[i];
            char token = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            if (token >= 'A' && token <= 'Z') {
                // An "m" whose preceding letter token was an hour means minutes. Separators and
                // quoted text leave lastToken alone, so "hh:mm" prints minutes, while in "hh:mm
                // dd/mm" the last "mm" follows a day and prints the month.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            const size_t count = Count(pattern, i);
            switch (token) {
                case 'Y':
                    // One or two letters give two digits, three or more give four; the whole run
                    // is used up.
                    out += count <= 2 ? TwoDigits(year_ % 100) : ZeroPadded(year_, 4);
                    i += count;
                    break;
                case 'M':
                    out += count == 1   ? std::to_string(month_)
                           : count == 2 ? TwoDigits(month_)
                           : count == 3 ? kShortMonthNames[month_ - 1]
                                        : kLongMonthNames[month_ - 1];
                    // At most four letters belong to the token. A longer run starts a new one:
                    // "mmmmm" prints the long name and then the month number.
                    i += std::min<size_t>(count, 4);
                    break;
                case 'D':
                    // One or two letters print the number, three or four the name of the weekday,
                    // five the short date format and six the long one.
                    if (count <= 2) out += count == 1 ? std::to_string(day_) : TwoDigits(day_);
                    else if (count == 3) out += kShortDayNames[weekDay_];
                    else if (count == 4) out += kLongDayNames[weekDay_];
                    else if (depth < 2) out += Format(count == 5 ? settings_.shortDateFormat : settings_.longDateFormat, depth + 1);
                    i += std::min<size_t>(count, 6);
                    break;
                case 'H': {
                    int hour = hour_;
                    if (HasAmPm(pattern.substr(i))) {
                        // On the 12-hour clock both midnight and noon show as 12, and 13 shows as
                        // 1.
                        hour %= 12;
                        if (hour == 0) hour = 12;
                    }
                    out += count == 1 ? std::to_string(hour) : TwoDigits(hour);
                    i += std::min<size_t>(count, 2);
                    break;
                }
                case 'N':
                    out += count == 1 ? std::to_string(minute_) : TwoDigits(minute_);
                    i += std::min<size_t>(count, 2);
                    break;
                case 'S':
                    out += count == 1 ? std::to_string(second_) : TwoDigits(second_);
                    i += std::min<size_t>(count, 2);
                    break;
                case 'Z':
                    // Two letters print three digits as well: two could not hold every millisecond
                    // value.
                    out += count == 1 ? std::to_string(ms_) : ZeroPadded(ms_, 3);
                    i += std::min<size_t>(count, 3);
                    break;
                case 'T':
                    if (depth < 2) out += Format(count == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, depth + 1);
                    i += std::min<size_t>(count, 2);
                    break;
                case 'C':
                    if (depth < 2) {
                        out += Format(settings_.shortDateFormat, depth + 1);
                        // At exactly midnight the time is left out, so a plain date prints without
                        // "00:00:00".
                        if (hour_ != 0 || minute_ != 0 || second_ != 0 || ms_ != 0)
                            out += " " + Format(settings_.longTimeFormat, depth + 1);
                    }
                    i += 1;
                    break;
                case 'A':
                    i += AmPm(pattern.substr(i), out);
                    break;
                case '/':
                    // Stands for the configured separator; a slash that must stay a slash has to
                    // be quoted in the pattern.
                    out += settings_.dateSeparator;
                    ++i;
                    break;
                case ':':
                    out += settings_.timeSeparator;
                    ++i;
                    break;
                case '"':
                case '\'': {
                    const size_t close = pattern.find(c, i + 1);
                    // Without a closing quote the literal text runs to the end of the pattern.
                    const size_t end = close == std::string_view::npos ? pattern.size() : close;
                    out += pattern.substr(i + 1, end - i - 1);
                    i = close == std::string_view::npos ? pattern.size() : close + 1;
                    break;
                }
                default:
                    // Bytes of UTF-8 text outside ASCII also come here and are copied one by one,
                    // unchanged.
                    out += c;
                    ++i;
                    break;
            }
        }
        return out;
    }

private:
    // How many times the letter at `i` repeats (case-insensitive).
    static size_t Count(std::string_view pattern, size_t i) {
        const char c = static_cast<char>(pattern[i] | 0x20);
        size_t n = 1;
        // Anything but a letter counts as one, so "::" gives two separators.
        if (!((c >= 'a' && c <= 'z'))) return 1;
        while (i + n < pattern.size() && static_cast<char>(pattern[i + n] | 0x20) == c) ++n;
        return n;
    }

    // "am/pm", "a/p", "ampm" markers; any other "a" is literal. Returns the length used.
    size_t AmPm(std::string_view rest, std::string& out) const {
        auto startsWith = [&](std::string_view marker) {
            // The length is checked first because the marker may be cut off by the end of the
            // pattern.
            if (rest.size() < marker.size()) return false;
            for (size_t k = 0; k < marker.size(); ++k)
                if (static_cast<char>(rest[k] | 0x20) != marker[k] && rest[k] != marker[k]) return false;
            return true;
        };
        const bool pm = hour_ >= 12;
        if (startsWith("am/pm")) {
            // The output is copied from the marker itself and so keeps its case: at 15:00 "AM/PM"
            // gives "PM" and "am/pm" gives "pm".
            const std::string_view chosen = pm ? rest.substr(3, 2) : rest.substr(0, 2);
            out += chosen;
            return 5;
        }
        if (startsWith("a/p")) {
            out += pm ? rest[2] : rest[0];
            return 3;
        }
        if (startsWith("ampm")) {
            // This marker has no two halves to copy from, so its text is fixed in capitals.
            out += pm ? "PM" : "AM";
            return 4;
        }
        out += rest[0];
        return 1;
    }

    // A reference, not a copy: the settings must outlive the formatter, which FormatDateTime uses
    // only as a temporary.
    const FormatSettings& settings_;
    int year_ = 0, month_ = 0, day_ = 0, weekDay_ = 0;
    int hour_ = 0, minute_ = 0, second_ = 0, ms_ = 0;
};

// Reads blanks and an unsigned number of at most `maxDigits` digits.
bool ScanNumber(std::string_view text, size_t& pos, int& value, size_t& digits, size_t maxDigits = 4) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // Set after the blanks, so they do not count towards maxDigits.
    const size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < maxDigits)
        value = value * 10 + (text[pos++] - '0');
    digits = pos - start;
    // A digit left over means the number is too long. "12345" with a limit of 4 is refused, not
    // read as 1234 followed by 5.
    return digits > 0 && !(pos < text.size() && text[pos] >= '0' && text[pos] <= '9');
}

// Blanks before the character are consumed even when it is not found; callers that go on after a
// failure put `pos` back themselves.
bool ScanChar(std::string_view text, size_t& pos, char c) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// The order of day, month and year in the short date format: 'D', 'M' or 'Y' first.
char DateOrder(const std::string& shortDateFormat) {
    for (char c : shortDateFormat) {
        const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (upper == 'D' || upper == 'M' || upper == 'Y') return upper;
    }
    // A format without any of the three letters is read as day first.
    return 'D';
}

// A two-digit year in the 100-year window that starts 50 years before the current one.
int ExpandTwoDigitYear(int year) {
    const int currentYear = YearOf(Now());
    const int centuryBase = currentYear - 50;
    // With 2030 as the current year the window starts at 1980. The year 80 becomes 1980 and stays;
    // 79 becomes 1979, below the start, and moves to 2079.
    year += centuryBase / 100 * 100;
    if (year < centuryBase) year += 100;
    return year;
}

// Day, month and year at `pos`, as the short date format orders them. A date
// without its year takes the current year.
bool ScanDate(std::string_view text, size_t& pos, TDateTime& out) {
    const FormatSettings& settings = CurrentFormatSettings();
    const char separator = settings.dateSeparator;
    int n1 = 0, n2 = 0, n3 = 0;
    size_t l1 = 0, l2 = 0, l3 = 0;
    if (!ScanNumber(text, pos, n1, l1) || !ScanChar(text, pos, separator) || !ScanNumber(text, pos, n2, l2))
        return false;
    // Looking for a second separator may skip blanks. Without one the position returns here, where
    // a time or the end of the text is expected.
    const size_t beforeThird = pos;
    bool hasThird = false;
    if (ScanChar(text, pos, separator)) {
        if (!ScanNumber(text, pos, n3, l3)) return false;
        hasThird = true;
    } else {
        pos = beforeThird;
    }
    int year = 0, month = 0, day = 0;
    size_t yearDigits = 0;
    const char order = DateOrder(settings.shortDateFormat);
    if (!hasThird) {
        year = YearOf(Now());
        // The current year is already complete; 4 keeps it out of the two-digit expansion below.
        yearDigits = 4;
        if (order == 'M') { month = n1; day = n2; }
        else { day = n1; month = n2; }  // "dd/mm" also for the year-first order
    } else if (order == 'M') {
        month = n1; day = n2; year = n3; yearDigits = l3;
    } else if (order == 'Y') {
        year = n1; month = n2; day = n3; yearDigits = l1;
    } else {
        day = n1; month = n2; year = n3; yearDigits = l3;
    }
    // The digits typed decide, not the value: "05" is expanded, "0005" is the year 5.
    if (yearDigits <= 2) year = ExpandTwoDigitYear(year);
    // The scan checks only the shape of the text; impossible dates such as 31/02 are refused here.
    return TryEncodeDate(year, month, day, out);
}

// "hh:nn[:ss[.zzz]]" with the time separator, optionally followed by AM/PM.
bool ScanTime(std::string_view text, size_t& pos, TDateTime& out) {
    const char separator = CurrentFormatSettings().timeSeparator;
    int hour = 0, minute = 0, second = 0, ms = 0;
    size_t digits = 0;
    // Hour and minute are both required; an hour alone is not a time.
    if (!ScanNumber(text, pos, hour, digits, 2) || !ScanChar(text, pos, separator) ||
        !ScanNumber(text, pos, minute, digits, 2))
        return false;
    size_t mark = pos;
    if (ScanChar(text, pos, separator)) {
        if (!ScanNumber(text, pos, second, digits, 2)) return false;
        mark = pos;
        // The point is accepted whatever the settings say, then the configured decimal separator
        // is tried.
        if (ScanChar(text, pos, '.') || ScanChar(text, pos, CurrentFormatSettings().decimalSeparator)) {
            if (!ScanNumber(text, pos, ms, digits, 3)) return false;
        } else {
            // Goes back to just after the seconds, since both attempts may have skipped blanks.
            pos = mark;
        }
    } else {
        pos = mark;
    }
    mark = pos;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const std::string_view rest = text.substr(pos);
    if (rest.size() >= 2 && (rest[1] == 'M' || rest[1] == 'm') &&
        (rest[0] == 'A' || rest[0] == 'a' || rest[0] == 'P' || rest[0] == 'p')) {
        // With a marker the hour must be one a 12-hour clock shows: "13:00 PM" and "0:30 AM" are
        // refused.
        if (hour < 1 || hour > 12) return false;
        const bool pm = rest[0] == 'P' || rest[0] == 'p';
        // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and
        // 5 PM is 17.
        hour = hour % 12 + (pm ? 12 : 0);
        pos += 2;
    } else {
        pos = mark;
    }
    // Checked before EncodeTime, which throws on such values, so the Try functions can answer
    // false. Milliseconds need no check, being limited to three digits.
    if (hour > 23 || minute > 59 || second > 59) return false;
    out = EncodeTime(hour, minute, second, ms);
    return true;
}

// Blanks after the last field are allowed; any other character makes the caller refuse the text.
bool AtEnd(std::string_view text, size_t pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos == text.size();
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the index below within the table.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    // The month is tested before DaysInMonth is called with it. On failure `out` is left as it
    // was.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // Moves the count from 1970 to 30 December 1899, so 1 January 1970 becomes 25569.
    out = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              kEpochOffset);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, value))
        throw ConversionError("Data non valida: giorno " + std::to_string(day) + ", mese " + std::to_string(month) +
                              ", anno " + std::to_string(year));
    return value;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw ConversionError("Ora non valida: " + TwoDigits(hour) + ":" + TwoDigits(minute) + ":" +
                              TwoDigits(second) + "." + ZeroPadded(millisecond, 3));
    // The 60.0 makes the sum a double from the start. For 18:00 it is 64800000 / 86400000 = 0.75.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMsPerDay;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
    const double day = std::trunc(date);
    const double fraction = std::fabs(time - std::trunc(time));
    // For days before the origin the time is subtracted, as Split expects: day -1 at 06:00 is
    // -1.25. Adding would give -0.75, which reads as day 0 at 18:00.
    return day < 0 ? day - fraction : day + fraction;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    // Uses Split, as DecodeTime does, so a time that rounds up to midnight shows the neighbouring
    // day in both.
    CivilFromDays(Split(value).day + kEpochOffset, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
    const int64_t ms = Split(value).ms;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

int YearOf(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return y;
}

int MonthOf(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return m;
}

int DayOf(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return d;
}

TDateTime Now() {
    // The clock is read once, so that the date, the time and the milliseconds belong to the same
    // moment.
    const auto now = std::chrono::system_clock::now();
    const std::tm local = LocalTime(std::chrono::system_clock::to_time_t(now));
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(millis));
}

TDateTime Today() { return DateOf(Now()); }

// Cut towards zero to match Split: -1.25 gives -1, where rounding down would give -2, a day too
// early.
TDateTime DateOf(TDateTime value) { return std::trunc(value); }

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    return DateTimeFormatter(value).Format(pattern);
}

std::string DateToStr(TDateTime value) { return FormatDateTime(CurrentFormatSettings().shortDateFormat, value); }

std::string TimeToStr(TDateTime value) { return FormatDateTime(CurrentFormatSettings().longTimeFormat, value); }

std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

bool TryStrToDate(std::string_view text, TDateTime& out) {
    size_t pos = 0;
    TDateTime date = 0;
    // A time after the date makes the text invalid here; TryStrToDateTime is the one that takes
    // it. `out` changes only on success.
    if (!ScanDate(text, pos, date) || !AtEnd(text, pos)) return false;
    out = date;
    return true;
}

TDateTime StrToDate(std::string_view text) {
    TDateTime value = 0;
    if (!TryStrToDate(text, value)) ThrowInvalidDate(text);
    return value;
}

bool TryStrToDateTime(std::string_view text, TDateTime& out) {
    size_t pos = 0;
    TDateTime date = 0, time = 0;
    if (!ScanDate(text, pos, date)) return false;
    // A date alone is accepted and means midnight, since `time` is still 0.
    if (!AtEnd(text, pos)) {
        if (!ScanTime(text, pos, time) || !AtEnd(text, pos)) return false;
    }
    // Composed, not added, so dates before the origin also get the right time.
    out = ComposeDateTime(date, time);
    return true;
}

TDateTime StrToDateTime(std::string_view text) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value)) ThrowInvalidDateTime(text);
    return value;
}

}  // namespace platform
