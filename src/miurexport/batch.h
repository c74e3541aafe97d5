#pragma once
// Batch mode of miurexport: the same start-up and export as the window, with
// the window's choices taken from the command line.
//
//   miurexport MODE --batch [--dest DIR] [--answer yes|no|cancel]...
//              [--year YYYY] [--vipro yes|no] [--balance-check yes|no]
//              [--approval dd/mm/yyyy] [--auditors dd/mm/yyyy] [--outcome no|yes|none]
//              [--archive PATH]
#include <string>
#include <vector>

#include "platform/program/command_line.h"
#include "platform/ui/ui.h"

namespace miurexport {

// The options of miurexport that take a value (besides --answer and --dest).
const std::vector<std::string>& BatchValueOptions();

// Runs start-up and one click of "Confeziona Dati". Exit status: 0 the export
// completed, 1 it stopped at a foreseen condition (a message said why), 2 an error.
int RunBatch(const platform::CommandLine& commandLine, platform::Ui& ui);

}  // namespace miurexport
