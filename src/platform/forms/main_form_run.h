#pragma once
// A program's window run, the same for every program and toolkit: the
// toolkit's application under the program's title, the main form driven by
// its behaviour, the event loop until the form has closed. One
// implementation per toolkit (qt/main_form_run.cpp, win32/main_form_run.cpp).
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/form_behaviour.h"
#include "platform/forms/form_table.h"
#include "platform/ui/ui.h"

namespace platform::forms {

struct MainFormRun {
    std::string title;  // the application title: message boxes, forms without a caption of their own
    const Form* form = nullptr;
    // What must hold before the window exists (settings read, say). What it
    // throws shows in an error box of its own and ends the run.
    std::function<void()> prepare = {};
    // The form's behaviour, talking to the person through the window's Ui.
    std::function<std::unique_ptr<FormBehaviour>(Ui&)> behaviour;
};

// Returns the event loop's exit code (0 when `prepare` failed).
int RunMainForm(int& argc, char** argv, const MainFormRun& run);

}  // namespace platform::forms
