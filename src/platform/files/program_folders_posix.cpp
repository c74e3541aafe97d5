/*
 * Finds the user's state folder from the environment, skipping variables that are unset, empty or
 * relative.
 */
#include <cstdlib>

#include "platform/files/program_folders.h"

namespace platform {

std::string UserStateDir() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return state;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state";
    return {};
}

}  // namespace platform
