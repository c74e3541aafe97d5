#pragma once
// The window run of miurexport: the toolkit's application, the main window,
// its event loop, through the toolkit's RunMainForm (platform/forms/main_form_run.h).
#include "miurexport/export_state.h"

namespace miurexport {

int RunWindow(int& argc, char** argv, Mode mode);

}  // namespace miurexport
