#pragma once
// The native control of each kind of table row: its window class and styles,
// the container class of panels, pages and radio groups, and where a radio
// group's buttons stand.
#include <windows.h>

#include <vector>

#include "platform/forms/form_table.h"

namespace platform::win32 {

struct NativeStyle {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

// The class and styles of `control` (WS_CHILD, WS_TABSTOP where Tab stops,
// the default push button, the date picker that may stay empty...).
NativeStyle StyleFor(const forms::Control& control);

// A plain container in the dialog colour that passes its children's
// notifications on to its parent, and lets the dialog manager Tab into it.
const wchar_t* ContainerClass();

// A caption as the control shows it: "&" marks the Alt+letter of buttons,
// check boxes, group boxes and of labels whose table caption has one; any
// other label shows its text as it is.
bool ShowsMnemonic(const forms::Control& control);

// The buttons of a radio group of `area` (device pixels, the group's own
// client coordinates): `columns` columns filled top to bottom, below the
// caption line (`lineHeight` device pixels), as the host's toolkit arranges them.
std::vector<RECT> RadioItemRects(size_t count, int columns, const RECT& area, int lineHeight, double scale);

}  // namespace platform::win32
