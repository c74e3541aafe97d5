#pragma once
// Where this system keeps the suite's configuration files: the user's own
// folder first, then the machine's. Each system has its own places
// (config_folders_posix.cpp: the XDG user folder and /etc).
#include <string>
#include <vector>

namespace platform {

// The user's configuration folder of the suite, with a final separator; ""
// when the system cannot name one (no home folder).
std::string UserConfigFolder();

// The folders a configuration file of the suite is looked for in, most
// personal first, each with a final separator.
std::vector<std::string> ConfigFolders();

}  // namespace platform
