#pragma once
// The shell: what a double click would do with a file or folder, and the
// system text editor. Both start the program and return at once, never
// waiting for it; false when it could not be started.
// Linux: xdg-open for both. Windows: the "open" verb (ShellExecuteW), and
// Notepad.
#include <string>

namespace platform {

bool OpenWithShell(const std::string& path);
bool OpenInTextEditor(const std::string& path);

}  // namespace platform
