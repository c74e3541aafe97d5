#pragma once
// Whether a file could be replaced now, asked before an action that cannot be
// undone (a flow sent to the service) whose outcome must then be recorded in it.
#include <cstdint>
#include <string>

namespace platform {

// Throws FileError when a new file of `bytes` bytes could not be written
// beside `path` (the folder cannot be written, the disk has no room for it).
// The probe is a temporary file named as AtomicFileWriter names its own, so a
// probe left by a killed run is recognised as ours; it is removed at once.
void CheckCanReplaceFile(const std::string& path, uint64_t bytes);

// Throws FileError naming `path` when the file there could not be replaced
// now: it is read-only, its folder cannot be written, or (Windows) another
// program holds it open ("file in uso da un altro programma"). The file is
// left as it is; a missing file passes.
void CheckFileFreeToReplace(const std::string& path);

}  // namespace platform
