#pragma once
// The system's message box, with the application title as caption (Windows
// builds only): its buttons come in the user's language, its icon from the
// kind of message.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace platform::win32 {

enum class BoxIcon { Information, Warning, Error };

// A box with no owner window, for what is said before any window exists.
void ShowMessageBox(const std::string& title, const std::string& text, BoxIcon icon);

// A box over `owner` (may be null), captioned with the application title.
// `defaultButton` is the button Enter presses (nullopt: the first). Closed
// without a button, it answers what stops: Cancel, or No without Cancel.
MsgResult ShowMessageBox(HWND owner, MsgKind kind, const std::string& text, MsgButtons buttons,
                         std::optional<MsgResult> defaultButton);

// The standard error box over `owner`: an error that ended an operation.
void ShowErrorBox(HWND owner, const std::string& text);

}  // namespace platform::win32
