#include "platform/forms/form_host.h"

#include <stdexcept>
#include <thread>
#include <utility>

namespace platform::forms {

bool LockedWhileBusy(const Control& control) {
    switch (control.kind) {
        case Kind::Panel:
        case Kind::Label:
        case Kind::Pages:
        case Kind::Page:
        case Kind::ProgressBar: return false;
        default: return !control.isCancel;
    }
}

void DoneSignal::Set() {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        set_ = true;
        wake = wake_;
    }
    if (wake) wake();
}

void DoneSignal::OnSet(std::function<void()> wake) {
    bool already = false;
    {
        std::lock_guard lock(mutex_);
        already = set_;
        if (!already) wake_ = wake;
    }
    if (already) wake();
}

template <typename Event>
void FormHost::Dispatch(Event event) {
    if (behaviour_ == nullptr) return;
    ++depth_;
    try {
        event(*behaviour_, *view_);
    } catch (const std::exception& error) {
        native_.ShowError(error.what());
    } catch (...) {
        native_.ShowError("Errore imprevisto");
    }
    --depth_;
    CloseIfDue();
}

void FormHost::Start(FormBehaviour& behaviour, FormView& view) {
    behaviour_ = &behaviour;
    view_ = &view;
    Dispatch([](FormBehaviour& b, FormView& v) { b.Created(v); });
}

void FormHost::Shown() {
    Dispatch([](FormBehaviour& b, FormView& v) { b.Shown(v); });
}

void FormHost::Clicked(std::string_view control) {
    Dispatch([control](FormBehaviour& b, FormView& v) { b.Clicked(v, control); });
}

bool FormHost::AcceptsChar(std::string_view control, char32_t character) {
    bool accepted = true;
    Dispatch([&](FormBehaviour& b, FormView&) { accepted = b.AcceptsChar(control, character); });
    return accepted;
}

void FormHost::CloseAsked() {
    if (busy_) {
        CancelAndClose();
        return;
    }
    bool close = true;
    ++depth_;  // the window stays for the close decided below
    Dispatch([&](FormBehaviour& b, FormView& v) { close = b.CloseRequested(v); });
    --depth_;
    if (close) closePending_ = true;
    CloseIfDue();
}

void FormHost::Close() {
    if (busy_) {
        CancelAndClose();
        return;
    }
    closePending_ = true;
    CloseIfDue();
}

void FormHost::CancelAndClose() {
    // The work stops first (its outcome is not recorded); the window goes after it.
    closePending_ = true;
    if (cancel_) cancel_();
}

void FormHost::CloseIfDue() {
    // Never under a running event: it still talks to the window.
    if (depth_ > 0 || busy_ || !closePending_) return;
    closePending_ = false;
    native_.Destroy();
}

void FormHost::Wait(const std::function<void()>& work, const std::function<void()>& cancel) {
    // One piece of work at a time: a second one would unlock the window
    // while the first still runs, and its cancel would stop the wrong one.
    if (busy_) throw std::logic_error("Wait while waiting");
    busy_ = true;
    cancel_ = cancel;
    native_.Lock(true);

    DoneSignal done;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.Set();
    });
    native_.PumpUntilDone(done);
    worker.join();

    cancel_ = nullptr;
    busy_ = false;
    native_.Lock(false);
    CloseIfDue();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace platform::forms
