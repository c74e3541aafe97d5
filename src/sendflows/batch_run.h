#pragma once
// sendflows without a window (--batch): the same start-up and operations,
// messages on standard error, the exit status of batch mode.
//
// "FB": the credentials file logs in as in the window; without it, --user NAME
// with the password as the first line of standard input stands for the login
// panel. "TEST": --user as above, --set edName=VALUE fills a console edit,
// --button NAME presses a console button (in the order given; each call's
// body is printed on standard output), --file PATH answers the file dialog.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/program/command_line.h"

namespace sendflows {

// Value options of sendflows besides the common ones.
const std::vector<std::string>& SendflowsValueOptions();

int RunBatch(const platform::CommandLine& commandLine, std::istream& passwordInput, std::ostream& output);

}  // namespace sendflows
