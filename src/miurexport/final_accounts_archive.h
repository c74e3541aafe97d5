#pragma once
// The final-accounts archive is put in place whole. The new archive is built
// under a temporary name beside the one it becomes, and renamed over it only
// once it is complete: a failure or a cancel at any step leaves the archive
// the person had (or no archive at all) exactly as it was, and nobody ever
// finds a half-built archive under the real name.
#include <string>

#include "platform/errors.h"
#include "shared/zip.h"

namespace miurexport {

class ArchiveInProgress {
public:
    enum class Start {
        Empty,         // a new archive with no members (re-exports replace, never update)
        CopyOfTarget,  // the archive now at `target`, to be changed
    };

    // Reserves the working file beside `target` (same folder, so the final
    // rename stays on one file system). Throws FileError when it cannot.
    ArchiveInProgress(std::string target, Start start);
    // Removes the working file unless it was put in place.
    ~ArchiveInProgress();
    ArchiveInProgress(const ArchiveInProgress&) = delete;
    ArchiveInProgress& operator=(const ArchiveInProgress&) = delete;

    const std::string& WorkingPath() const { return working_; }
    const std::string& Target() const { return target_; }

    // Renames the working file over the target. Throws FileError.
    void PutInPlace();

private:
    std::string target_;
    std::string working_;
    bool placed_ = false;
};

// Throws the error that ends an operation whose archive work the person
// cancelled in the progress window, when `zip` reports that cancel.
void ThrowIfArchiveCancelled(const shared::TZip& zip, const std::string& target);

}  // namespace miurexport
