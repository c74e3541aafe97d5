#include "platform/settings/config_folders.h"

#include <cstdlib>
#include <utility>

namespace platform {

// $XDG_CONFIG_HOME/kormavale/, or ~/.config/kormavale/ when the variable is not
// set to an absolute path (the XDG base directory rules).
std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/kormavale/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/kormavale/";
    return {};
}

std::vector<std::string> ConfigFolders() {
    std::vector<std::string> folders;
    if (std::string user = UserConfigFolder(); !user.empty()) folders.push_back(std::move(user));
    folders.push_back("/etc/kormavale/");
    return folders;
}

}  // namespace platform
