#pragma once
// The main() of a command-line tool (no window, no batch mode): the arguments
// as UTF-8, output to the console it was started from, --help and --version
// answered, then `run` with the arguments after the program's name. An error
// it throws is printed as "Errore: ..." on standard error, exit status 2.
#include <functional>
#include <string>
#include <vector>

#include "platform/program/program_usage.h"

namespace platform {

int RunTool(int argc, char** argv, const ProgramUsage& usage,
            const std::function<int(const std::vector<std::string>& args)>& run);

}  // namespace platform
