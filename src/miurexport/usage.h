#pragma once
// What `miurexport --help` prints and its manual page says.
#include "platform/ui/program_usage.h"

namespace miurexport {

const platform::ProgramUsage& ProgramUsage();

}  // namespace miurexport
