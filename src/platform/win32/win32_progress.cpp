#include "platform/win32/win32_progress.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "platform/forms/progress_form.h"
#include "platform/win32/message_loop.h"

namespace platform::win32 {

void Win32Progress::Behaviour::Clicked(forms::FormView&, std::string_view control) {
    if (control != forms::kProgressCancel) return;
    owner_.cancelled_ = true;
    owner_.window_->Hide();
}

bool Win32Progress::Behaviour::CloseRequested(forms::FormView&) {
    // The window's close box cancels, as its button does; the window itself
    // lives as long as the work.
    owner_.cancelled_ = true;
    owner_.window_->Hide();
    return false;
}

Win32Progress::Win32Progress(HWND mainWindow)
    : behaviour_(*this),
      window_(std::make_unique<FormWindow>(forms::kProgressForm, behaviour_, FormOptions{.owner = mainWindow})) {
    window_->Show();
    PumpMessages();  // painted before the work goes on
}

Win32Progress::~Win32Progress() = default;

void Win32Progress::SetText(const std::string& text) { window_->SetText(forms::kProgressLabel, text); }

void Win32Progress::SetFraction(double done) {
    if (!(done >= 0)) done = 0;
    const auto position = static_cast<WPARAM>(std::floor(std::min(done, 1.0) * forms::kProgressBarMaximum));
    SendMessageW(window_->ControlHandle(forms::kProgressBar), PBM_SETPOS, position, 0);
}

void Win32Progress::Hide() { window_->Hide(); }

void Win32Progress::Show() {
    if (!cancelled_) window_->Show();
}

bool Win32Progress::CancelRequested() {
    PumpMessages();
    return cancelled_;
}

}  // namespace platform::win32
