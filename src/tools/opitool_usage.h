#pragma once
// What `opitool --help` prints and its manual page says.
#include "platform/program/program_usage.h"

namespace opitool {

const platform::ProgramUsage& ProgramUsage();

}  // namespace opitool
