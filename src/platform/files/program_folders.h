#pragma once
// Folders a program writes "beside itself". An installed program lives in a
// folder its user cannot write, so such a folder falls back to the same
// sub-path under the user's state folder ($XDG_STATE_HOME, else ~/.local/state;
// %LOCALAPPDATA% on Windows).
#include <optional>
#include <string>

namespace platform {

struct ProgramFolder {
    std::string path;          // with a final separator
    bool underUserState = false;  // the program's folder could not be used
};

// `relative` (e.g. "var/log/Zel/Zelxba/") under `programDir` when it can be
// created there and written, else under the user's state folder; nullopt when
// neither can. Creates the folder.
std::optional<ProgramFolder> WritableProgramFolder(const std::string& programDir, const std::string& relative);

// $XDG_STATE_HOME when set to an absolute path, else $HOME/.local/state (the
// local application data folder on Windows); "" when none is known.
std::string UserStateDir();

}  // namespace platform
