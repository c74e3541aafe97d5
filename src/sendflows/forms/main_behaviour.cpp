/*
 * Ties the window's events to the form logic. Except for Annulla, which only closes the view, a
 * handled event copies the edits into the logic's state, runs one logic action and copies the
 * state back to the controls. While the action runs, the logic holds a waiter that hands its
 * service calls to the view. Both copies go through the same table of edit bindings.
 */
#include "sendflows/forms/main_behaviour.h"

#include "platform/files/textfile.h"

namespace sendflows {
namespace {

using platform::forms::FormView;

// The logic's calls wait through the view: off the window's thread, with the
// window painted; the status of the call goes once it has ended.
class ViewWaiter : public CallWaiter {
public:
    ViewWaiter(FormView& view, FlowForm& logic) : view_(view), logic_(logic) {}

    // The view gets two functions: the call itself and the one that cancels it. A failed call
    // clears the status too, and its exception goes on to the caller.
    void Wait(const std::function<void()>& call) override {
        try {
            view_.Wait(call, [this] { logic_.CancelCall(); });
        } catch (...) {
            view_.SetText("laStato", "");
            throw;
        }
        view_.SetText("laStato", "");
    }

private:
    FormView& view_;
    FlowForm& logic_;
};

}  // namespace

MainBehaviour::MainBehaviour(StartArguments arguments, ServiceSettings settings, platform::Ui& ui)
    : logic_(std::move(arguments), std::move(settings), ui) {}

// Only shows: reading the controls first would replace the logic's starting values with whatever
// the new edits hold.
void MainBehaviour::Created(FormView& view) { ShowState(view); }

void MainBehaviour::Shown(FormView& view) {
    Run(view, [this] { logic_.Show(); });
}

// A name that matches no branch and no console button does nothing.
void MainBehaviour::Clicked(FormView& view, std::string_view control) {
    if (control == "buOk") {
        Run(view, [this] { logic_.OkClick(); });
    } else if (control == "buAnnulla") {
        view.Close();
    } else if (control == "sbFile") {
        Run(view, [this] { logic_.ChooseFileClick(); });
    } else if (control == "Button2") {
        Run(view, [this] { logic_.SaveFinancingListClick(); });
    } else if (const ConsoleButton* button = FindConsoleButton(control)) {
        Run(view, [this, button] { logic_.ConsoleClick(*button); });
    }
}

template <typename Action>
void MainBehaviour::Run(FormView& view, Action action) {
    ReadControls(view);
    ViewWaiter waiter(view, logic_);
    logic_.SetCallWaiter(&waiter);
    action();
    logic_.SetCallWaiter(nullptr);
    ShowState(view);
    if (logic_.CloseRequested()) view.Close();
}

void MainBehaviour::ReadControls(const FormView& view) {
    FormState& state = logic_.State();
    for (const EditBinding& binding : kEditBindings) state.*binding.value = view.Text(binding.name);
}

void MainBehaviour::ShowState(FormView& view) {
    const FormState& state = logic_.State();
    for (const EditBinding& binding : kEditBindings) view.SetText(binding.name, state.*binding.value);
    // The body as lines, whatever line breaks the service sent.
    std::string lines;
    for (const std::string& line : platform::SplitLines(state.result)) lines += line + "\n";
    // The loop leaves one line break too many, after the last line. The test matters, as pop_back
    // on an empty string is undefined.
    if (!lines.empty()) lines.pop_back();
    view.SetText("meResult", lines);
    view.SetText("", state.caption);
    view.SetVisible("paTest", state.testPanelVisible);
    view.SetVisible("buOk", state.okVisible);
    // Applied the first time the state is shown only, so that later actions keep the size the user
    // gave the window.
    if (!sizeApplied_) {
        sizeApplied_ = true;
        view.SetClientSize(state.clientWidth, state.clientHeight);
    }
}

}  // namespace sendflows
