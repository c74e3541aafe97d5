#pragma once
// The window side of a command line the program cannot take: the reason and
// the usage in a dialog (the usage scrolls in a fixed-width box, so no line is
// cut whatever its length).
#include <optional>
#include <string>
#include <vector>

#include "platform/program/program_usage.h"
#include "platform/program/start_usage.h"

namespace platform {

// Modal; returns when the user closes it. Needs the QApplication.
void ShowUsageDialog(const std::string& title, const std::string& reason, const std::string& help);

}  // namespace platform
