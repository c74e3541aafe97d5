#include "platform/ui/shell.h"

#include "platform/ui/spawn_detached.h"

namespace platform {

bool OpenWithShell(const std::string& path) { return SpawnDetached("xdg-open", path); }

// The desktop's own choice for a text file is its editor.
bool OpenInTextEditor(const std::string& path) { return SpawnDetached("xdg-open", path); }

}  // namespace platform
