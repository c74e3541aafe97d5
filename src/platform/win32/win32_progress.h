#pragma once
// The archive work's progress window on Windows, drawn from kProgressForm and
// driven by ProgressBehaviour: modeless, on top, centred over the main
// window; Cancel (or Escape, or closing it) closes it and marks the work
// cancelled.
#include <windows.h>

#include <memory>

#include "platform/forms/progress_behaviour.h"
#include "platform/ui/ui.h"
#include "platform/win32/form_window.h"

namespace platform::win32 {

class Win32Progress : public Progress {
public:
    // `mainWindow` may be null (then centred on the screen).
    explicit Win32Progress(HWND mainWindow);
    ~Win32Progress() override;

    void SetText(const std::string& text) override;
    void SetFraction(double done) override;
    void Hide() override;
    void Show() override;
    bool CancelRequested() override;

    FormWindow& Window() { return *window_; }

private:
    forms::ProgressBehaviour behaviour_;
    std::unique_ptr<FormWindow> window_;
};

}  // namespace platform::win32
