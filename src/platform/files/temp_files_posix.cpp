/*
 * Carries out what TempFile asks of the system with POSIX descriptor calls. CreateExclusive opens
 * the file, and WriteAll, Reserve, SetModifiedTime and Close work on its handle, while the
 * functions taking a path serve files that are closed or not ours. Failures come back as errno
 * values for the caller to report, except in the flushing and permission helpers, which return
 * nothing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/temp_files_native.h"

namespace platform::temp_native {

intptr_t CreateExclusive(std::string& pattern, int& error) {
    // mkostemp writes the chosen letters into `pattern` itself, so the caller's string becomes the
    // real name.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0) error = errno;
    return fd;
}

int WriteAll(intptr_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(static_cast<int>(handle), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no errno; reporting a full disk keeps the loop from
        // spinning.
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

int Reserve(intptr_t handle, uint64_t bytes) {
    // posix_fallocate returns the error itself and leaves errno alone.
    return ::posix_fallocate(static_cast<int>(handle), 0, static_cast<off_t>(bytes));
}

int Close(intptr_t handle, bool sync) {
    const int fd = static_cast<int>(handle);
    int error = 0;
    if (sync && ::fsync(fd) != 0) error = errno;
    // The descriptor is closed even when the flush failed, and the first error wins.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

void SyncClosed(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::optional<unsigned> PermissionsOf(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0) return std::nullopt;
    return existing.st_mode & 07777;
}

unsigned NewFilePermissions() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SetPermissions(intptr_t handle, const std::string& path, unsigned mode) {
    if (handle != -1) ::fchmod(static_cast<int>(handle), mode);
    else ::chmod(path.c_str(), mode);
}

int SetModifiedTime(intptr_t handle, std::time_t modified) {
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    return ::futimens(static_cast<int>(handle), times) == 0 ? 0 : errno;
}

void PrepareToPlace(const std::string&) {}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool IsOwnRegularFile(const std::string& path) {
    struct stat info {};
    // lstat looks at a link itself, so a symbolic link fails the S_ISREG test.
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

}  // namespace platform::temp_native
