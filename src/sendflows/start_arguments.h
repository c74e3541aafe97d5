#pragma once
#include "platform/program/command_line.h"
#include "sendflows/flow_form.h"

namespace sendflows {

// The positional arguments: mode, flow id, base folder, operation, financial year.
inline StartArguments ArgumentsFrom(const platform::CommandLine& commandLine) {
    return StartArguments{commandLine.Positional(0), commandLine.Positional(1), commandLine.Positional(2),
                          commandLine.Positional(3), commandLine.Positional(4)};
}

}  // namespace sendflows
