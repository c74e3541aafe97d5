#pragma once
// The window run of bankexport: the toolkit's application, the main window,
// its event loop, through the toolkit's RunMainForm (platform/forms/main_form_run.h).
#include <string>

#include "bankexport/export_driver.h"

namespace bankexport {

int RunWindow(int& argc, char** argv, const std::string& mode, const SessionPaths& paths);

}  // namespace bankexport
