#pragma once
// The keys an edit of a form handles itself: each typed character is offered
// to the behaviour first (AcceptsChar), and a memo leaves Tab and Escape to
// the dialog manager, so that Tab moves on and Escape closes as elsewhere.
#include <windows.h>

#include <functional>

namespace platform::win32 {

using CharFilter = std::function<bool(char32_t)>;

// `accepts` false swallows the character. The filter lives as long as the edit.
void WatchEditKeys(HWND edit, bool memo, CharFilter accepts);

}  // namespace platform::win32
