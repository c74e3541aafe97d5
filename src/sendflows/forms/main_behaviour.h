#pragma once
// What the window of sendflows does, whatever draws it: it moves the edits'
// values to FlowForm before each action and shows its state after (caption,
// panels, size, edits, the response); the service calls run through the
// view's Wait, so the window stays painted and "Annulla" (or closing the
// window) stops a call in progress.
#include "platform/forms/form_behaviour.h"
#include "sendflows/flow_form.h"

namespace sendflows {

class MainBehaviour : public platform::forms::FormBehaviour {
public:
    MainBehaviour(StartArguments arguments, ServiceSettings settings, platform::Ui& ui);

    FlowForm& Logic() { return logic_; }

    void Created(platform::forms::FormView& view) override;
    void Shown(platform::forms::FormView& view) override;
    void Clicked(platform::forms::FormView& view, std::string_view control) override;

private:
    // Runs a logic action between reading the controls and showing the result.
    template <typename Action>
    void Run(platform::forms::FormView& view, Action action);
    void ReadControls(const platform::forms::FormView& view);
    void ShowState(platform::forms::FormView& view);

    FlowForm logic_;
    bool sizeApplied_ = false;
};

}  // namespace sendflows
