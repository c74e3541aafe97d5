/*
 * Shows the progress of a long job in a modeless window while the job runs on the same thread.
 * Messages are handled only when the constructor or CancelRequested pumps them, so the work must
 * poll CancelRequested regularly.
 */
#include "platform/win32/win32_progress.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "platform/forms/progress_form.h"
#include "platform/win32/message_loop.h"

namespace platform::win32 {

// `behaviour_` is declared before `window_`, so it exists when the window receives it.
Win32Progress::Win32Progress(HWND mainWindow)
    : window_(std::make_unique<FormWindow>(forms::kProgressForm, behaviour_, FormOptions{.owner = mainWindow})) {
    window_->Show();
    PumpMessages();  // painted before the work goes on
}

Win32Progress::~Win32Progress() = default;

// Once cancelled the window is gone: what the work still reports goes nowhere.
void Win32Progress::SetText(const std::string& text) {
    if (window_->IsOpen()) window_->SetText(forms::kProgressLabel, text);
}

void Win32Progress::SetFraction(double done) {
    if (!window_->IsOpen()) return;
    // Written as a negated test so that NaN also becomes 0.
    if (!(done >= 0)) done = 0;
    const auto position = static_cast<WPARAM>(std::floor(std::min(done, 1.0) * forms::kProgressBarMaximum));
    SendMessageW(window_->ControlHandle(forms::kProgressBar), PBM_SETPOS, position, 0);
}

void Win32Progress::Hide() { window_->Hide(); }

void Win32Progress::Show() {
    if (!behaviour_.Cancelled()) window_->Show();
}

bool Win32Progress::CancelRequested() {
    // Pump first, so that a waiting click on Cancel is counted.
    PumpMessages();
    return behaviour_.Cancelled();
}

}  // namespace platform::win32
