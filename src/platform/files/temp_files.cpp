#include "platform/files/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/errors.h"
#include "platform/files/paths.h"

namespace platform {
namespace {

constexpr std::string_view kTag = ".kvtmp-";
constexpr size_t kRandomLength = 6;  // mkstemp's, and the archive library's own suffix

std::string FolderOf(const std::string& path) {
    const std::string folder = ExtractFilePath(path);
    return folder.empty() ? std::string("./") : folder;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool IsRandomPart(std::string_view text) {
    if (text.size() != kRandomLength) return false;
    for (char c : text) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// A process that no longer runs on this machine. One that runs (even an
// unrelated one that got the same number) keeps its files.
bool ProcessEnded(pid_t pid) { return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

// Each folder is swept once per run: the first file written there pays for it.
void SweepOnce(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!swept.insert(folder).second) return;
    }
    RemoveStaleTempFiles(folder);
}

}  // namespace

bool IsOurTempFileName(std::string_view name, pid_t* pid) {
    if (name.size() < 2 || name[0] != '.') return false;
    // The archive library rewrites a file under its name plus ".XXXXXX".
    std::string_view rest = name;
    const size_t tag = rest.rfind(kTag);
    if (tag == std::string_view::npos || tag < 2) return false;
    std::string_view tail = rest.substr(tag + kTag.size());  // "<pid>-XXXXXX[.XXXXXX]"
    const size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string_view::npos) return false;
    long number = 0;
    for (char c : tail.substr(0, dash)) {
        if (c < '0' || c > '9' || number > 100000000) return false;
        number = number * 10 + (c - '0');
    }
    std::string_view random = tail.substr(dash + 1);
    if (random.size() == 2 * kRandomLength + 1 && random[kRandomLength] == '.') {
        if (!IsRandomPart(random.substr(kRandomLength + 1))) return false;
        random = random.substr(0, kRandomLength);
    }
    if (!IsRandomPart(random)) return false;
    if (pid) *pid = static_cast<pid_t>(number);
    return true;
}

int RemoveStaleTempFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    const std::string prefix = AddTrailingSeparator(folder.empty() ? std::string(".") : folder);
    while (const dirent* entry = ::readdir(dir)) {
        pid_t pid = 0;
        if (!IsOurTempFileName(entry->d_name, &pid) || !ProcessEnded(pid)) continue;
        const std::string path = prefix + entry->d_name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

void SyncFolderOf(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

TempFile::TempFile(std::string target) : target_(std::move(target)) {
    const std::string folder = FolderOf(target_);
    SweepOnce(folder);
    std::string pattern = ExtractFilePath(target_) + "." + ExtractFileName(target_) + std::string(kTag) +
                          std::to_string(::getpid()) + "-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) throw FileErrorFor("Impossibile creare il file", target_, errno);
    path_ = std::move(pattern);
    exists_ = true;
}

TempFile::~TempFile() { Discard(); }

void TempFile::SetMode(mode_t mode) {
    if (fd_ >= 0) ::fchmod(fd_, mode);
    else if (exists_) ::chmod(path_.c_str(), mode);
}

void TempFile::KeepModeOf(const std::string& path) {
    struct stat existing {};
    SetMode(::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode());
}

void TempFile::WriteAll(std::string_view bytes) {
    if (fd_ < 0) throw FileError("Il file \"" + target_ + "\" \xC3\xA8 gi\xC3\xA0 stato chiuso");
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw FileErrorFor("Impossibile scrivere il file", target_, n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void TempFile::Close(bool sync) {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    int error = 0;
    if (sync && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) throw FileErrorFor("Impossibile scrivere il file", target_, error);
}

void TempFile::Commit(bool sync) {
    if (!exists_) throw FileError("Il file \"" + target_ + "\" non \xC3\xA8 stato scritto");
    if (fd_ < 0 && sync) {
        // Another component wrote it by name (and may have replaced it).
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    Close(sync);
    if (std::rename(path_.c_str(), target_.c_str()) != 0)
        throw FileErrorFor("Impossibile scrivere il file", target_, errno);
    exists_ = false;
    if (sync) SyncFolderOf(target_);
}

void TempFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (exists_) ::unlink(path_.c_str());
    exists_ = false;
}

}  // namespace platform
