#pragma once
// What `bankexport --help` prints and its manual page says.
#include "platform/ui/program_usage.h"

namespace bankexport {

const platform::ProgramUsage& ProgramUsage();

}  // namespace bankexport
