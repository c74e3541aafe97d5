#include "platform/files/replace_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/errors.h"

namespace platform {

void CheckCanReplaceFile(const std::string& path, uint64_t bytes) {
    std::string probe = path + ".tmp-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) throw FileErrorFor("Impossibile aggiornare il file", path, errno);
    // Blocks really taken, not a sparse promise: a full disk says so now.
    int error = bytes > 0 ? posix_fallocate(fd, 0, static_cast<off_t>(bytes)) : 0;
    close(fd);
    unlink(probe.c_str());
    if (error != 0) throw FileErrorFor("Impossibile aggiornare il file", path, error);
}

}  // namespace platform
