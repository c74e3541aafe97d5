#pragma once
// The keys a control of a form handles itself: in an edit, each typed
// character is offered to the behaviour first (AcceptsChar), and a memo
// leaves Tab and Escape to the dialog manager, so that Tab moves on and
// Escape closes as elsewhere; in a date picker, F4 and Alt+Down; in a grid,
// CTRL+C.
#include <windows.h>

#include <functional>

namespace platform::win32 {

using CharFilter = std::function<bool(char32_t)>;

// `accepts` false swallows the character. The filter lives as long as the edit.
void WatchEditKeys(HWND edit, bool memo, CharFilter accepts);

// F4 and Alt+Down open a date picker's calendar, also where the control
// itself opens it only with the mouse.
void WatchDatePickerKeys(HWND picker);

// CTRL+C in a grid runs `copy` (the button the table names for it).
void WatchGridCopy(HWND grid, std::function<void()> copy);

}  // namespace platform::win32
