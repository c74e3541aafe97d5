/*
 * Takes messages from the thread's queue and passes them to DispatchToForm, in three ways: until
 * the program quits, until the queue is empty, or until a handle is signalled. The two inner loops
 * may take a WM_QUIT meant for the outermost one, so they post it again with its exit code.
 */
#include "platform/win32/message_loop.h"

#include "platform/win32/form_window.h"

namespace platform::win32 {

void DispatchToForm(MSG& message) {
    // Keyboard messages are addressed to the focused control, so the form is found from its root
    // window.
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // IsDialogMessageW has already translated and dispatched what it accepts; going on would
    // deliver the message twice.
    if (root != nullptr && IsFormWindow(root) && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int RunMessageLoop() {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got < 0) return 1;
        DispatchToForm(message);
    }
}

bool PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        DispatchToForm(message);
    }
    return true;
}

void PumpUntilSignalled(HANDLE handle) {
    bool quit = false;
    int quitCode = 0;
    for (;;) {
        // MWMO_INPUTAVAILABLE also wakes for input already seen but still queued, which would
        // otherwise wait for the next new message.
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woke != WAIT_OBJECT_0 + 1) break;  // signalled (or failed: nothing to wait on)
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // Kept for the outer loop: the work still runs and must end first.
                quit = true;
                quitCode = static_cast<int>(message.wParam);
                continue;
            }
            DispatchToForm(message);
        }
    }
    if (quit) PostQuitMessage(quitCode);
}

}  // namespace platform::win32
