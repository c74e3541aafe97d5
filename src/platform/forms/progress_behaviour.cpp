/*
 * Records a cancellation in one flag, set by the button or by closing the window and not reset
 * here.
 */
#include "platform/forms/progress_behaviour.h"

#include "platform/forms/progress_form.h"

namespace platform::forms {

void ProgressBehaviour::Clicked(FormView& view, std::string_view control) {
    if (control != kProgressCancel) return;
    cancelled_ = true;
    view.Close();
}

bool ProgressBehaviour::CloseRequested(FormView&) {
    cancelled_ = true;
    return true;
}

}  // namespace platform::forms
