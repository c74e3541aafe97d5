/*
 * Hands the toolkit the form's title, layout and behaviour factory, and returns its result; the
 * factory holds `mode` by reference, so it must run before RunWindow returns.
 */
#include "miurexport/window_entry.h"

#include "miurexport/driver.h"
#include "miurexport/forms/main_behaviour.h"
#include "miurexport/forms/main_form.h"
#include "platform/forms/main_form_run.h"

namespace miurexport {

int RunWindow(int& argc, char** argv, Mode mode) {
    return platform::forms::RunMainForm(
        argc, argv,
        {.title = kApplicationTitle,
         .form = &kMainForm,
         .behaviour = [&](platform::Ui& ui) { return std::make_unique<MainBehaviour>(mode, ui); }});
}

}  // namespace miurexport
