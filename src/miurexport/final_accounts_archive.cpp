#include "miurexport/final_accounts_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/paths.h"
#include "platform/textfile.h"
#include "shared/zip_directory.h"

namespace miurexport {
namespace {

// The mode a new file gets from the process (0666 less the umask).
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

ArchiveInProgress::ArchiveInProgress(std::string target, Start start) : target_(std::move(target)) {
    // A hidden name in the same folder: the person does not take it for an archive.
    std::string pattern = platform::ExtractFilePath(target_) + "." + platform::ExtractFileName(target_) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw platform::FileErrorFor("Impossibile creare il file", pattern, errno);
    working_ = pattern;

    struct stat existing {};
    const bool targetExists = ::stat(target_.c_str(), &existing) == 0;
    ::fchmod(fd, targetExists ? (existing.st_mode & 07777) : NewFileMode());
    int error = 0;
    if (start == Start::Empty && !WriteAll(fd, shared::EmptyArchiveBytes())) error = errno ? errno : EIO;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(working_.c_str());
        throw platform::FileErrorFor("Impossibile scrivere il file", working_, error);
    }
    if (start == Start::CopyOfTarget) {
        try {
            platform::CopyFileOver(target_, working_);
        } catch (...) {
            ::unlink(working_.c_str());
            throw;
        }
    }
}

ArchiveInProgress::~ArchiveInProgress() {
    if (!placed_) ::unlink(working_.c_str());
}

void ArchiveInProgress::PutInPlace() {
    if (std::rename(working_.c_str(), target_.c_str()) != 0)
        throw platform::FileErrorFor("Impossibile scrivere il file", target_, errno);
    placed_ = true;
}

void ThrowIfArchiveCancelled(const shared::TZip& zip, const std::string& target) {
    if (zip.Cancelled())
        throw platform::AppError("Operazione annullata dall'utente: l'archivio \"" + target +
                                 "\" non \xC3\xA8 stato creato n\xC3\xA9 modificato.");
}

}  // namespace miurexport
