#pragma once
// Windows tests: a window saved as the person sees it, for review
// (scripts/windows/screenshots.sh), as KV_SCREENSHOT_DIR/name.png when that
// variable is set.
#include <windows.h>

#include <string>

namespace test_support {

// The window with its frame, title bar and children, painted now.
// False when the variable is not set or the picture could not be written.
bool SaveWindowPicture(HWND window, const std::string& name);

}  // namespace test_support
