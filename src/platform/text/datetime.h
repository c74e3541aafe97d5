#pragma once
// TDateTime: days since 30/12/1899 as a double, the fraction the time of day.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using TDateTime = double;

TDateTime EncodeDate(int year, int month, int day);           // throws ConversionError when invalid
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);  // throws ConversionError
// A date plus a time of day. Before 30/12/1899 the time is subtracted, because
// there the fraction counts from the day's start in absolute value (-1.25 is
// 29/12/1899 06:00); plain addition would land on the wrong day.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// The day is the integer part (towards zero), the time the absolute fraction.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Local time of the machine.
TDateTime Now();
// The broken-down local time of a system time (thread-safe).
std::tm LocalTime(std::time_t time);
TDateTime Today();  // Now() without its time
// The day of a date-time without its time of day (the integer part, towards zero).
TDateTime DateOf(TDateTime value);

// Short date format of the current settings ("dd/mm/yyyy").
std::string DateToStr(TDateTime value);
// Short date, blank, long time; the time is left out when it is 00:00:00.
std::string DateTimeToStr(TDateTime value);
std::string TimeToStr(TDateTime value);

// Day, month, year in the order of the short date format, with the date
// separator; a two-digit year in the century window around the current year.
// Throws ConversionError naming the text.
TDateTime StrToDate(std::string_view text);
bool TryStrToDate(std::string_view text, TDateTime& out);
// Date, optionally followed by a blank and a time "hh:nn[:ss]".
TDateTime StrToDateTime(std::string_view text);
bool TryStrToDateTime(std::string_view text, TDateTime& out);

// Patterns: d dd ddd dddd ddddd (short date) m mm mmm mmmm yy yyyy h hh n nn
// s ss z zzz am/pm, "/" (date separator), ":" (time separator), quoted text;
// "mm" right after "h"/"hh" means minutes.
std::string FormatDateTime(std::string_view pattern, TDateTime value);

}  // namespace platform
