#pragma once
// What a form window does with its events, whatever toolkit draws it: the
// behaviour's events run one at a time behind one guard, work runs on a
// thread of its own while the window answers, and a close asked meanwhile
// waits for the right moment. Each backend owns a FormHost, passes it the
// window's events and fills the few native calls it needs (FormNative).
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/forms/form_behaviour.h"
#include "platform/forms/form_table.h"

namespace platform::forms {

// The controls Wait locks: the ones a person acts on. A cancel button stays
// usable, so that the work can be stopped.
bool LockedWhileBusy(const Control& control);

// Set once, from the work's thread; it wakes the window's loop through the
// call its backend gives it.
class DoneSignal {
public:
    void Set();
    // `wake` runs (on the thread that sets the signal) once it is set; at
    // once when it already is.
    void OnSet(std::function<void()> wake);

private:
    std::mutex mutex_;
    bool set_ = false;
    std::function<void()> wake_;
};

// The native calls of one backend's window.
class FormNative {
public:
    virtual ~FormNative() = default;
    // Locks the controls LockedWhileBusy names and shows the wait cursor;
    // unlocked, each control is again as the behaviour set it, and the focus
    // and the cursor as before.
    virtual void Lock(bool locked) = 0;
    // Handles the window's events until `done` is set.
    virtual void PumpUntilDone(DoneSignal& done) = 0;
    // Takes the window away, asking no one.
    virtual void Destroy() = 0;
    // The standard error box over the window.
    virtual void ShowError(const std::string& text) = 0;
};

class FormHost {
public:
    explicit FormHost(FormNative& native) : native_(native) {}
    FormHost(const FormHost&) = delete;
    FormHost& operator=(const FormHost&) = delete;

    // From here on the events go to `behaviour`, starting with Created.
    void Start(FormBehaviour& behaviour, FormView& view);
    bool Started() const { return behaviour_ != nullptr; }

    // The window's events. What a behaviour throws ends the event, never the
    // program: the error box shows it and the window stays as it was.
    void Shown();
    void Clicked(std::string_view control);
    bool AcceptsChar(std::string_view control, char32_t character);
    // The person asked to close the window (its close button, Escape): while
    // work runs it is cancelled and the window goes once the work has ended;
    // otherwise the behaviour decides.
    void CloseAsked();

    // FormView's Wait, Busy and Close.
    void Wait(const std::function<void()>& work, const std::function<void()>& cancel);
    bool Busy() const { return busy_; }
    void Close();

private:
    template <typename Event>
    void Dispatch(Event event);
    void CancelAndClose();
    void CloseIfDue();

    FormNative& native_;
    FormBehaviour* behaviour_ = nullptr;
    FormView* view_ = nullptr;
    std::function<void()> cancel_;
    int depth_ = 0;  // events of the behaviour running now, nested in one another
    bool busy_ = false;
    bool closePending_ = false;
};

}  // namespace platform::forms
