#pragma once
// The first call of main in the programs with a window (see
// platform::AnswerCommandLine): --help and --version on standard output; a
// command line the program cannot take, in window mode, shows the reason and
// the usage in the toolkit's dialog. nullopt: the program goes on.
#include <optional>
#include <string>
#include <vector>

#include "platform/program/program_usage.h"

namespace platform {

std::optional<int> AnswerStartCommandLine(int argc, char** argv, const ProgramUsage& usage,
                                          const std::vector<std::string>& valueOptions,
                                          const std::vector<std::string>& flagOptions = {});

}  // namespace platform
