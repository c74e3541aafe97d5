#include <cerrno>

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/replace_check_native.h"

namespace platform::replace_native {

// A rename would replace a read-only file all the same; it is refused because
// whoever made it read-only meant it to stay as it is.
int Obstacle(const std::string& path) {
    if (!StatPath(path).exists) return 0;
    if (!FileWritable(path)) return kReadOnly;
    const std::string folder = ExtractFilePath(path);
    return FolderWritable(folder.empty() ? "." : folder) ? 0 : EACCES;
}

}  // namespace platform::replace_native
