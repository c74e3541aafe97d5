#pragma once
// What `opitool --help` prints and its manual page says.
#include "platform/ui/program_usage.h"

namespace opitool {

const platform::ProgramUsage& ProgramUsage();

}  // namespace opitool
