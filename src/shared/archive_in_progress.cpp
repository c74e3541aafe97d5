#include "shared/archive_in_progress.h"

#include "platform/files/textfile.h"
#include "shared/zip_directory.h"

namespace shared {

ArchiveInProgress::ArchiveInProgress(std::string target, Start start) : file_(std::move(target)) {
    file_.KeepModeOf(file_.Target());
    if (start == Start::Empty) file_.WriteAll(EmptyArchiveBytes());
    else platform::CopyFileInto(file_.Target(), file_);
    // The archive component opens it by name, and its library replaces it.
    file_.Close();
}

}  // namespace shared
