#pragma once
// What `flowservice-stub --help` prints and its manual page says.
#include "platform/program/program_usage.h"

namespace flowstub {

const platform::ProgramUsage& ProgramUsage();

}  // namespace flowstub
