#pragma once
// What the progress window does: Cancel (the button, Escape, or closing the
// window) marks the work as cancelled and hides the window; the work asks
// Cancelled() between its pieces and stops.
#include "platform/forms/form_behaviour.h"

namespace platform::forms {

class ProgressBehaviour : public FormBehaviour {
public:
    bool Cancelled() const { return cancelled_; }

    void Clicked(FormView& view, std::string_view control) override;
    bool CloseRequested(FormView& view) override;

private:
    bool cancelled_ = false;
};

}  // namespace platform::forms
