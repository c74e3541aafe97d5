// What the host needs of the window while work runs on a thread of its own:
// its controls locked, a wait cursor, its messages handled until the work ends.
#include <windows.h>

#include "platform/win32/form_window.h"
#include "platform/win32/message_loop.h"

namespace platform::win32 {

void FormWindow::Wait(const std::function<void()>& work, const std::function<void()>& cancel) {
    host_.Wait(work, cancel);
}

void FormWindow::Lock(bool locked) {
    if (hwnd_ == nullptr) return;
    if (locked) focusBeforeWait_ = GetFocus();
    for (size_t i = 0; i < natives_.size(); ++i) ApplyEnabled(i);
    if (locked) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return;
    }
    if (focusBeforeWait_ != nullptr && IsWindow(focusBeforeWait_)) ::SetFocus(focusBeforeWait_);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void FormWindow::PumpUntilDone(forms::DoneSignal& done) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    done.OnSet([event] { SetEvent(event); });
    PumpUntilSignalled(event);
    CloseHandle(event);
}

}  // namespace platform::win32
