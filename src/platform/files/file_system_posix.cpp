/*
 * Carries out the file operations with POSIX calls, handing the bytes of a name to the system
 * unchanged. Operations that change files return 0 or the errno value read directly after the
 * failed call, while OpenFileStream leaves it in errno and FileNamesIn gives an empty list. The
 * access checks describe the moment of the call, so a later open or write can still fail.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files/file_system.h"

namespace platform {

std::filesystem::path FsPath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string SystemPath(const std::string& path) { return path; }

int ErrnoOfLibraryError(int code) { return code; }

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(FsPath(folder.empty() ? std::string(".") : folder), error);
    if (error) return names;
    for (const std::filesystem::directory_entry& entry : entries) names.push_back(Utf8Path(entry.path().filename()));
    return names;
}

std::FILE* OpenFileStream(const std::string& path, const char* mode) {
    // Descriptors are never inherited by the viewers the programs start.
    std::string withCloexec(mode);
    // The C library's extension letter for close-on-exec: "rb" becomes "rbe".
    withCloexec += 'e';
    return std::fopen(path.c_str(), withCloexec.c_str());
}

int RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

int RenameOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int AddHardLink(const std::string& existing, const std::string& newName) {
    return ::link(existing.c_str(), newName.c_str()) == 0 ? 0 : errno;
}

int CreateNewFile(const std::string& path, std::string_view bytes) {
    // O_EXCL refuses an existing name, even a dangling link, so nothing already there is
    // overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int error = 0;
    while (!bytes.empty() && error == 0) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, and the loop sends the rest. One that takes
        // none could repeat forever, so it ends as ENOSPC.
        if (n <= 0) error = n < 0 ? errno : ENOSPC;
        else bytes.remove_prefix(static_cast<size_t>(n));
    }
    // Some file systems report a failed write only at close; an earlier error is kept as the
    // cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) ::unlink(path.c_str());
    return error;
}

bool FolderReadable(const std::string& folder) { return ::access(folder.c_str(), R_OK | X_OK) == 0; }

// access() also answers EROFS for a read-only mount, where root's rights do not help.
bool FolderWritable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

// A file with no write permission at all is read-only even for a user the
// system would let write it (root).
bool FileWritable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(path.c_str(), W_OK) == 0;
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }

bool ProcessEnded(long pid) {
    // Signal 0 sends nothing and only tests the number. EPERM means that a process of another user
    // is there, so ESRCH alone counts as ended. Zero and negative numbers would address groups of
    // processes.
    return pid > 0 && pid != CurrentProcessId() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace platform
