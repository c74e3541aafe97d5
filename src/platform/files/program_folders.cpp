/*
 * Picks a folder the program can write, trying beside the program first and then under the user's
 * state folder. Each candidate is created and then tested with FolderWritable.
 */
#include "platform/files/program_folders.h"

#include <filesystem>

#include "platform/files/file_system.h"
#include "platform/files/paths.h"

namespace platform {

namespace {

bool CreatedAndWritable(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(FsPath(path), error);
    // The creation error is deliberately overwritten: what counts is whether a directory is there
    // now and accepts files.
    return std::filesystem::is_directory(FsPath(path), error) && FolderWritable(path);
}

}  // namespace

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
