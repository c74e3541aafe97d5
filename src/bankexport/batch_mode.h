#pragma once
// Batch mode: the same export with no window. --lists N,N,... (the lists'
// PROGRESSIVO_DISTINTA, in that order) or --lists all (every offered list, in
// grid order) stands for the grid selection; --id and --id2 for the two
// identifier edits (default: what Banca.ini holds); --dest for the folder
// browser. Exit status: 0 delivered, 1 stopped by a check or with nothing to
// export, 2 an error.
//
// --check runs the order check instead of the export: the report as CSV on
// standard output, nothing written; exit 0 when nothing was found, 1 when
// something was (or when a check of the export stopped it first, with its
// message and no report), 2 an error.
#include <string>
#include <vector>

#include "bankexport/export_driver.h"
#include "platform/program/command_line.h"
#include "platform/ui/ui.h"

namespace bankexport {

std::vector<std::string> BatchOptionNames();  // the options that take a value
std::vector<std::string> BatchFlagNames();    // the ones that do not (with the shortcut's, window only)

int RunBatch(const platform::CommandLine& commandLine, platform::Ui& ui, const std::string& mode,
             const SessionPaths& paths);

// The rows of `offered` named by a --lists value; throws AppError for a number
// that is not offered or not a number.
std::vector<int> SelectLists(const std::string& listsOption, const std::vector<OfferedList>& offered);

// Checks a --id/--id2 value as the window's edit would have taken it (length
// limit, and the key filter when `checkCharacters`); throws AppError naming
// the option.
void CheckTypedIdentifier(const std::string& option, const std::string& value, const EditShape& shape,
                          const std::string& mode, bool checkCharacters = true);

}  // namespace bankexport
