#include "platform/files/replace_check.h"

#include <cerrno>

#include "platform/errors.h"
#include "platform/files/replace_check_native.h"
#include "platform/files/temp_files.h"

namespace platform {

void CheckCanReplaceFile(const std::string& path, uint64_t bytes) {
    int error = 0;
    try {
        TempFile probe(path);
        // Blocks really taken, not a sparse promise: a full disk says so now.
        error = probe.Reserve(bytes);
    } catch (const FileError& failure) {
        error = failure.SystemError();
    }
    if (error != 0) throw FileErrorFor("Impossibile aggiornare il file", path, error);
}

void CheckFileFreeToReplace(const std::string& path) {
    const int obstacle = replace_native::Obstacle(path);
    if (obstacle == replace_native::kReadOnly)
        throw FileError("Impossibile aggiornare il file \"" + path + "\": file di sola lettura", EACCES);
    if (obstacle != 0) throw FileErrorFor("Impossibile aggiornare il file", path, obstacle);
}

}  // namespace platform
