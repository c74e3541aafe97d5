/*
 * Carries a date between the picker's SYSTEMTIME and text, with only year, month and day crossing
 * over.
 */
#include "platform/win32/form_dates.h"

#include <commctrl.h>

#include "platform/text/datetime.h"

namespace platform::win32 {

std::string DatePickerText(HWND picker) {
    SYSTEMTIME time{};
    // An empty picker and a failed query both give empty text.
    if (DateTime_GetSystemtime(picker, &time) != GDT_VALID) return {};
    return DateToStr(EncodeDate(time.wYear, time.wMonth, time.wDay));
}

void SetDatePickerText(HWND picker, const std::string& text) {
    if (text.empty()) {
        // With a time all the same: some versions of the control refuse a null one.
        SYSTEMTIME none{};
        GetLocalTime(&none);
        DateTime_SetSystemtime(picker, GDT_NONE, &none);
        return;
    }
    int year = 0, month = 0, day = 0;
    // Conversion comes before the picker is touched, so a text that throws leaves the date shown
    // as it was.
    DecodeDate(StrToDate(text), year, month, day);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    DateTime_SetSystemtime(picker, GDT_VALID, &time);
}

}  // namespace platform::win32
