#pragma once
// What a form does: the events a backend passes on, and nothing of any window
// toolkit. A behaviour gets the view with every event, so that the same code
// drives the Qt window, the Win32 window and the tests' own view.
#include <string_view>

#include "platform/forms/form_view.h"

namespace platform::forms {

class FormBehaviour {
public:
    virtual ~FormBehaviour() = default;

    // The controls exist and are not shown yet.
    virtual void Created(FormView&) {}
    // The window has appeared for the first time (and has been painted).
    virtual void Shown(FormView&) {}
    // A button (or check box, radio item) was pressed.
    virtual void Clicked(FormView&, std::string_view /*control*/) {}
    // A character typed into an edit; false swallows it.
    virtual bool AcceptsChar(std::string_view /*control*/, char32_t /*character*/) { return true; }
    // The person asked to close the window; false keeps it open.
    virtual bool CloseRequested(FormView&) { return true; }
};

}  // namespace platform::forms
