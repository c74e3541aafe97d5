/*
 * Hands the form, its title and two callbacks to the toolkit's runner and returns its exit value.
 */
#include "bankexport/window_entry.h"

#include "bankexport/forms/main_behaviour.h"
#include "bankexport/forms/main_form.h"
#include "platform/forms/main_form_run.h"

namespace bankexport {

int RunWindow(int& argc, char** argv, const std::string& mode, WorkingFolder workingFolder) {
    // Both callbacks capture this local by reference: prepare must fill it before behaviour uses
    // it.
    SessionPaths paths;
    return platform::forms::RunMainForm(
        argc, argv,
        {.title = "bankexport_MIUR",
         .form = &kMainForm,
         .prepare = [&] { paths = ReadSessionPaths(); },
         .behaviour = [&](platform::Ui& ui) { return std::make_unique<MainBehaviour>(mode, paths, ui, workingFolder); }});
}

}  // namespace bankexport
