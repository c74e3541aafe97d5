#pragma once
// The per-system half of RunProgram: starting the program, feeding and
// reading its streams, the deadline. Reporting the outcome is shared.
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"

namespace test_support {

// Runs the program; a timed-out one is killed and returned with timedOut set.
ProgramResult RunNative(const ProgramRun& run);

// The environment a program starts with: `current` ("NAME=value" texts) with
// `extra` added or overriding, sorted by name.
std::vector<std::string> MergeEnvironment(const std::vector<std::string>& current,
                                          const std::vector<std::pair<std::string, std::string>>& extra);

// The suffix of the programs' files on this system ("" or ".exe").
extern const char* const kProgramSuffix;

}  // namespace test_support
