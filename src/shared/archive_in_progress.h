#pragma once
// An archive is put in place whole. The new archive is built under a
// temporary name of ours beside the one it becomes (platform/files/temp_files.h)
// and renamed over it only once it is complete: a failure, a cancel or a kill
// at any step leaves the archive the person had (or no archive at all)
// exactly as it was, and nobody ever finds a half-built archive under the
// real name. The archive component works on WorkingPath().
#include <string>

#include "platform/files/temp_files.h"
#include "shared/zip.h"

namespace shared {

class ArchiveInProgress {
public:
    enum class Start {
        Empty,         // a new archive with no members (re-exports replace, never update)
        CopyOfTarget,  // the archive now at `target`, to be changed
    };

    // Reserves the working file beside `target` (same folder, so the final
    // rename stays on one file system). Throws FileError when it cannot.
    ArchiveInProgress(std::string target, Start start);
    ArchiveInProgress(const ArchiveInProgress&) = delete;
    ArchiveInProgress& operator=(const ArchiveInProgress&) = delete;

    const std::string& WorkingPath() const { return file_.Path(); }
    const std::string& Target() const { return file_.Target(); }
    // Opens the working file in `zip`, whose messages name the target.
    void OpenIn(TZip& zip) const { zip.SetZipFileName(WorkingPath(), Target()); }

    // Renames the working file over the target, flushed to disk. Throws
    // FileError. Without it the destructor removes the working file.
    void PutInPlace() { file_.Commit(true); }

private:
    platform::TempFile file_;
};

}  // namespace shared
