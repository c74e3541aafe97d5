#pragma once
// What every window of a program shares on Windows: the common controls and
// COM set up once on the window thread, and the application title that
// captions message boxes and forms without a caption of their own.
#include <string>

namespace platform::win32 {

// Loads the common controls (list view, date picker, progress bar) and enters
// the thread's single-threaded COM apartment that the file dialogs need. Safe
// to call more than once.
void InitWindows();

void SetApplicationTitle(const std::string& title);
// What a program's window run does first: InitWindows, then the title.
void StartWindows(const std::string& title);
const std::string& ApplicationTitle();

}  // namespace platform::win32
