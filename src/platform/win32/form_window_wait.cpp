// Work on a thread of its own while the form answers: painted, its controls
// locked, a wait cursor, closing meanwhile cancelling the work.
#include <windows.h>

#include <exception>
#include <stdexcept>
#include <thread>

#include "platform/win32/form_window.h"
#include "platform/win32/message_loop.h"

namespace platform::win32 {

void FormWindow::Wait(const std::function<void()>& work, const std::function<void()>& cancel) {
    // Handlers run while messages are pumped below and could call this again, but there is one set
    // of wait fields.
    if (busy_) throw std::logic_error("Wait while waiting");
    busy_ = true;
    cancel_ = cancel;
    focusBeforeWait_ = GetFocus();
    for (size_t i = 0; i < natives_.size(); ++i) ApplyEnabled(i);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));

    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // over and thrown again on the calling thread.
            failure = std::current_exception();
        }
        SetEvent(done);
    });
    PumpUntilSignalled(done);
    // Joined before the event is closed and `failure` is read: the worker uses both until it ends.
    worker.join();
    CloseHandle(done);

    busy_ = false;
    cancel_ = nullptr;
    // The window may have been destroyed while messages were pumped.
    if (hwnd_ != nullptr) {
        for (size_t i = 0; i < natives_.size(); ++i) ApplyEnabled(i);
        if (focusBeforeWait_ != nullptr && IsWindow(focusBeforeWait_)) ::SetFocus(focusBeforeWait_);
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
    // Comes after busy_ is cleared and before the rethrow, which would otherwise skip the pending
    // close.
    if (closePending_) {
        closePending_ = false;
        Close();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace platform::win32
