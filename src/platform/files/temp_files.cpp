#include "platform/files/temp_files.h"

#include <cerrno>
#include <mutex>
#include <set>

#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/temp_files_native.h"

namespace platform {
namespace {

constexpr std::string_view kTag = ".kvtmp-";
constexpr size_t kRandomLength = 6;  // mkstemp's, and the archive library's own suffix

std::string FolderOf(const std::string& path) {
    const std::string folder = ExtractFilePath(path);
    // A bare file name has no folder part, so the current folder is named explicitly.
    return folder.empty() ? std::string(".") + kPathSeparator : folder;
}

bool IsRandomPart(std::string_view text) {
    if (text.size() != kRandomLength) return false;
    for (char c : text) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// Each folder is swept once per run: the first file written there pays for it.
void SweepOnce(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        // The lock covers only the set, so a slow folder scan does not hold up writers in other
        // threads.
        const std::lock_guard<std::mutex> lock(mutex);
        if (!swept.insert(folder).second) return;
    }
    RemoveStaleTempFiles(folder);
}

}  // namespace

bool IsOurTempFileName(std::string_view name, long* pid) {
    if (name.size() < 2 || name[0] != '.') return false;
    // The archive library rewrites a file under its name plus ".XXXXXX".
    std::string_view rest = name;
    // The last tag is taken because the target's own name may contain one. In
    // ".a.cds.kvtmp-12-AbCdEf" it is found at 6, leaving "12-AbCdEf".
    const size_t tag = rest.rfind(kTag);
    // At least one character of the target's name must stand between the leading dot and the tag.
    if (tag == std::string_view::npos || tag < 2) return false;
    std::string_view tail = rest.substr(tag + kTag.size());  // "<pid>-XXXXXX[.XXXXXX]"
    const size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string_view::npos) return false;
    long number = 0;
    for (char c : tail.substr(0, dash)) {
        // Tested before multiplying: from at most 100000000 the next value is at most 1000000009,
        // which fits a 32-bit long.
        if (c < '0' || c > '9' || number > 100000000) return false;
        number = number * 10 + (c - '0');
    }
    std::string_view random = tail.substr(dash + 1);
    // 13 characters with a dot at index 6 are two random parts; both must be valid.
    if (random.size() == 2 * kRandomLength + 1 && random[kRandomLength] == '.') {
        if (!IsRandomPart(random.substr(kRandomLength + 1))) return false;
        random = random.substr(0, kRandomLength);
    }
    if (!IsRandomPart(random)) return false;
    if (pid) *pid = number;
    return true;
}

int RemoveStaleTempFiles(const std::string& folder) {
    const std::string prefix = AddTrailingSeparator(folder.empty() ? std::string(".") : folder);
    int removed = 0;
    for (const std::string& name : FileNamesIn(prefix)) {
        long pid = 0;
        if (!IsOurTempFileName(name, &pid) || !ProcessEnded(pid)) continue;
        const std::string path = prefix + name;
        if (temp_native::IsOwnRegularFile(path) && RemoveFile(path) == 0) ++removed;
    }
    return removed;
}

void SyncFolderOf(const std::string& path) { temp_native::SyncFolder(FolderOf(path)); }

TempFile::TempFile(std::string target) : target_(std::move(target)) {
    SweepOnce(FolderOf(target_));
    // The temporary file sits beside the target because a rename cannot replace a file in one step
    // across file systems.
    std::string pattern = ExtractFilePath(target_) + "." + ExtractFileName(target_) + std::string(kTag) +
                          std::to_string(CurrentProcessId()) + "-XXXXXX";
    int error = 0;
    handle_ = temp_native::CreateExclusive(pattern, error);
    // A throwing constructor runs no destructor, so nothing may be left to clean up here; exists_
    // is set only after success.
    if (handle_ == -1) throw FileErrorFor("Impossibile creare il file", target_, error);
    path_ = std::move(pattern);
    exists_ = true;
}

TempFile::~TempFile() { Discard(); }

void TempFile::SetMode(unsigned mode) {
    if (handle_ != -1 || exists_) temp_native::SetPermissions(handle_, path_, mode);
}

void TempFile::KeepModeOf(const std::string& path) {
    // With no existing file to copy from, the permissions of a new file apply.
    SetMode(temp_native::PermissionsOf(path).value_or(temp_native::NewFilePermissions()));
}

void TempFile::SetModifiedTime(std::time_t modified) {
    if (handle_ != -1) temp_native::SetModifiedTime(handle_, modified);
}

int TempFile::Reserve(uint64_t bytes) {
    if (handle_ == -1) return EBADF;
    return bytes > 0 ? temp_native::Reserve(handle_, bytes) : 0;
}

void TempFile::WriteAll(std::string_view bytes) {
    if (handle_ == -1) throw FileError("Il file \"" + target_ + "\" \xC3\xA8 gi\xC3\xA0 stato chiuso");
    if (const int error = temp_native::WriteAll(handle_, bytes); error != 0)
        throw FileErrorFor("Impossibile scrivere il file", target_, error);
}

void TempFile::Close(bool sync) {
    if (handle_ == -1) return;
    const intptr_t handle = handle_;
    // Cleared before closing, so that if the close fails and this throws, the destructor does not
    // close the same handle again.
    handle_ = -1;
    if (const int error = temp_native::Close(handle, sync); error != 0)
        throw FileErrorFor("Impossibile scrivere il file", target_, error);
}

void TempFile::Commit(bool sync) {
    if (!exists_) throw FileError("Il file \"" + target_ + "\" non \xC3\xA8 stato scritto");
    // Another component may have written it by name (and replaced it).
    if (handle_ == -1 && sync) temp_native::SyncClosed(path_);
    // Comes before the rename, so a failed close throws while the target still has its old
    // contents.
    Close(sync);
    temp_native::PrepareToPlace(path_);
    // On failure exists_ stays true and the destructor removes the temporary file.
    if (const int error = RenameOver(path_, target_); error != 0)
        throw FileErrorFor("Impossibile scrivere il file", target_, error);
    // The temporary name is gone after the rename; Discard must no longer try to remove it.
    exists_ = false;
    // The rename changes the folder's entries, so the folder is synced after it, not before.
    if (sync) SyncFolderOf(target_);
}

// Closes before removing, since Windows may refuse to delete an open file. Calling it again, or
// after Commit, does nothing.
void TempFile::Discard() {
    if (handle_ != -1) temp_native::Close(handle_, false);
    handle_ = -1;
    if (exists_) RemoveFile(path_);
    exists_ = false;
}

}  // namespace platform
