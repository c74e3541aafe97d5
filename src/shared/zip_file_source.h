#pragma once
// A libzip source that reads a file to be added and, as libzip pulls its
// bytes, moves the progress window and lets the user cancel. libzip's own
// progress reaches us only between members, which would leave the window
// frozen (and Cancel unheard) while a large file is compressed.
#include <string>

#include <zip.h>

#include "shared/zip_progress.h"

namespace shared {

// The source reads `path` when libzip writes the archive; the member gets the
// file's size and modification time. `state` must outlive the archive
// handle. nullptr with the archive's error set when the file cannot be stat'ed.
// Each source created gets the next number of state.sourceMember, where the
// caller records the member it becomes once every file is added.
zip_source_t* CreateProgressFileSource(zip_t* archive, const std::string& path, const std::string& memberName,
                                       AddProgressState& state);

// Bytes read between two looks at the Cancel button.
inline constexpr uint64_t kCancelCheckBytes = 256 * 1024;

}  // namespace shared
