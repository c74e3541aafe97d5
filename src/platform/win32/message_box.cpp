#include "platform/win32/message_box.h"

#include <windows.h>

#include "platform/text/wide_text.h"

namespace platform::win32 {

void ShowMessageBox(const std::string& title, const std::string& text, BoxIcon icon) {
    UINT style = MB_OK | MB_SETFOREGROUND;
    switch (icon) {
        case BoxIcon::Information: style |= MB_ICONINFORMATION; break;
        case BoxIcon::Warning: style |= MB_ICONWARNING; break;
        case BoxIcon::Error: style |= MB_ICONERROR; break;
    }
    // Message texts use "\n" or "\r\n"; the box wants "\r\n" or "\n" alike.
    MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(title).c_str(), style);
}

}  // namespace platform::win32
