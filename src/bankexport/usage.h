#pragma once
// What `bankexport --help` prints and its manual page says.
#include "platform/program/program_usage.h"

namespace bankexport {

const platform::ProgramUsage& ProgramUsage();

}  // namespace bankexport
