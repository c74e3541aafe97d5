#pragma once
// The date picker's value as text: "" while it shows no date, else the date
// as the regional settings write it (DateToStr), the form the behaviours and
// the host's files use.
#include <windows.h>

#include <string>

namespace platform::win32 {

std::string DatePickerText(HWND picker);
// "" empties the picker; any other text is read with StrToDate (throws
// ConversionError when it is no date).
void SetDatePickerText(HWND picker, const std::string& text);

}  // namespace platform::win32
