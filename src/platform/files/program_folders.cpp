#include "platform/files/program_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files/paths.h"

namespace platform {

namespace {

// access() also answers EROFS for a read-only mount, where root's rights do not help.
bool CreatedAndWritable(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string UserStateDir() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return state;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state";
    return {};
}

std::optional<ProgramFolder> WritableProgramFolder(const std::string& programDir, const std::string& relative) {
    const std::string beside = AddTrailingSeparator(programDir) + relative;
    if (CreatedAndWritable(beside)) return ProgramFolder{beside, false};
    const std::string stateDir = UserStateDir();
    if (stateDir.empty()) return std::nullopt;
    const std::string underState = AddTrailingSeparator(stateDir) + relative;
    if (CreatedAndWritable(underState)) return ProgramFolder{underState, true};
    return std::nullopt;
}

}  // namespace platform
