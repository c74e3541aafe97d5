#pragma once
// What `cdstool --help` prints and its manual page says.
#include "platform/program/program_usage.h"

namespace cdstool {

const platform::ProgramUsage& ProgramUsage();

}  // namespace cdstool
