#pragma once
// What `miurexport --help` prints and its manual page says.
#include "platform/program/program_usage.h"

namespace miurexport {

const platform::ProgramUsage& ProgramUsage();

}  // namespace miurexport
