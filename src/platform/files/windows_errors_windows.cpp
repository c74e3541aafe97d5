/*
 * Translates Windows error codes into the errno values that the file code reports. Several codes
 * share one value where callers need no finer distinction, such as a missing file, folder, drive
 * or network share.
 */
#include "platform/files/windows_errors.h"

#include <windows.h>

#include <cerrno>

namespace platform {

int ErrnoFromWindowsError(unsigned long code) {
    switch (code) {
        case ERROR_SUCCESS: return 0;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_PRIVILEGE_NOT_HELD: return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE: return EBUSY;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW: return ENAMETOOLONG;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_FILE_TOO_LARGE: return EFBIG;
        // Any code not listed counts as a general input/output error.
        default: return EIO;
    }
}

// Call it straight after the failing function, since another system call may overwrite the
// thread's last error.
int LastWindowsErrno() { return ErrnoFromWindowsError(GetLastError()); }

}  // namespace platform
