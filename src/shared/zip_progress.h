#pragma once
// The archive component's progress window, and what the pieces of one add
// share while libzip writes the archive.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/ui.h"
#include "shared/zip_messages.h"

namespace shared {

// Shown only when asked for: first "wait ...", then the name of each member
// as it begins. Without a window nothing is shown and nothing cancels.
class ZipProgress {
public:
    ZipProgress(platform::Ui& ui, bool show) {
        if (!show) return;
        window_ = ui.BeginProgress();
        if (window_) {
            window_->SetText(std::string(zipmsg::kProgressFirstText));
            window_->SetFraction(0.0);
        }
    }
    void ShowFile(const std::string& name) {
        if (window_ && name != shownName_) {
            shownName_ = name;
            window_->SetText(name);
        }
    }
    void SetFraction(double done) {
        if (window_) window_->SetFraction(done);
    }
    // Lets the window handle pending input; true once Cancel was pressed.
    bool CancelRequested() { return window_ && window_->CancelRequested(); }

private:
    std::unique_ptr<platform::Progress> window_;
    std::string shownName_;
};

// Shared by the file sources of one add and libzip's cancel callback. libzip
// is C: an exception from the window is kept here and rethrown after it returns.
struct AddProgressState {
    ZipProgress* window = nullptr;
    uint64_t totalBytes = 0;
    uint64_t doneBytes = 0;
    uint64_t bytesSinceCheck = 0;
    bool cancelRequested = false;
    std::exception_ptr failure;

    // True when the add must stop (cancelled, or the window failed).
    bool ShouldStop() {
        if (cancelRequested || failure) return true;
        try {
            cancelRequested = window && window->CancelRequested();
        } catch (...) {
            failure = std::current_exception();
        }
        return cancelRequested || failure;
    }
};

}  // namespace shared
