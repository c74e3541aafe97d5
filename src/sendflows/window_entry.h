#pragma once
// The window run of sendflows: the toolkit's application, the login or test
// window, its event loop, through the toolkit's RunMainForm
// (platform/forms/main_form_run.h). The host learns the outcome from the
// files, never from the exit status: it returns 0.
#include "platform/program/command_line.h"

namespace sendflows {

int RunWindow(int& argc, char** argv, const platform::CommandLine& commandLine);

}  // namespace sendflows
