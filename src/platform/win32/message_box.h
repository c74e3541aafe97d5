#pragma once
// The system's message box, with the application title as caption (Windows
// builds only).
#include <string>

namespace platform::win32 {

enum class BoxIcon { Information, Warning, Error };

void ShowMessageBox(const std::string& title, const std::string& text, BoxIcon icon);

}  // namespace platform::win32
