#pragma once
// Linux only: how the shell services start a program (see shell.h).
#include <string>

namespace platform {

// Starts `program argument` detached; never waits for it and leaves no
// zombie. False when it could not be started.
bool SpawnDetached(const std::string& program, const std::string& argument);

}  // namespace platform
