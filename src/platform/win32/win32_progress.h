#pragma once
// The archive work's progress window on Windows, drawn from kProgressForm:
// modeless, on top, centred over the main window; Cancel hides it and
// marks the work cancelled.
#include <windows.h>

#include <memory>

#include "platform/forms/form_behaviour.h"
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
    class Behaviour : public forms::FormBehaviour {
    public:
        explicit Behaviour(Win32Progress& owner) : owner_(owner) {}
        void Clicked(forms::FormView& view, std::string_view control) override;
        bool CloseRequested(forms::FormView& view) override;

    private:
        Win32Progress& owner_;
    };

    Behaviour behaviour_;
    std::unique_ptr<FormWindow> window_;
    bool cancelled_ = false;
};

}  // namespace platform::win32
