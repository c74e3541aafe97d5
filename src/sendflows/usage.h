#pragma once
// What `sendflows --help` prints and its manual page says.
#include "platform/program/program_usage.h"

namespace sendflows {

const platform::ProgramUsage& ProgramUsage();

}  // namespace sendflows
