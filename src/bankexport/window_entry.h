#pragma once
// The window run of bankexport: the toolkit's application, the main window,
// its event loop, through the toolkit's RunMainForm (platform/forms/main_form_run.h).
#include <string>

#include "bankexport/export_driver.h"
#include "bankexport/forms/main_behaviour.h"

namespace bankexport {

// The installation folder is read before the window exists: a registry that
// cannot be read shows in an error box of its own, as the person started a
// window and reads no console.
int RunWindow(int& argc, char** argv, const std::string& mode, WorkingFolder workingFolder);

}  // namespace bankexport
