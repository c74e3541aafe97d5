#pragma once
// Texts of native controls as the forms use them: UTF-8, and "\n" line ends
// where an edit control wants "\r\n".
#include <windows.h>

#include <string>

namespace platform::win32 {

std::string WindowText(HWND hwnd);
// Memo texts travel with "\n" line ends; the edit control wants "\r\n".
std::string WithCrLf(const std::string& text);
std::string WithoutCr(const std::string& text);

}  // namespace platform::win32
