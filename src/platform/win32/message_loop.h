#pragma once
// The message loops of the program's windows. Each hands keyboard messages of
// a form to the dialog manager (IsDialogMessageW) first, so that Tab, Enter,
// Escape and Alt+letter work as in any dialog of the system.
#include <windows.h>

namespace platform::win32 {

// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Handles the messages waiting now, without blocking. False once WM_QUIT has
// been taken (it is posted again for the outer loop).
bool PumpMessages();

// Handles messages until `handle` is signalled (the window stays responsive
// meanwhile). A WM_QUIT met on the way is posted again once it is.
void PumpUntilSignalled(HANDLE handle);

// Handles messages until `done()` is true or WM_QUIT arrives (posted again).
template <typename Done>
void PumpUntil(Done done);

// One message through the dialog manager of its form, else translated and
// dispatched as usual.
void DispatchToForm(MSG& message);

}  // namespace platform::win32

namespace platform::win32 {

template <typename Done>
void PumpUntil(Done done) {
    MSG message;
    while (!done()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (got < 0) return;
        DispatchToForm(message);
    }
}

}  // namespace platform::win32
