#pragma once
// The programs' own temporary files. Every file a program puts where the host
// or the user will look for it is first written under a hidden name beside
// it, ".<name>.kvtmp-<pid>-XXXXXX" (on Windows also with the hidden
// attribute: a leading dot hides nothing there), and renamed over the real name only when
// complete: nobody ever finds half a file under the real name, and an
// existing file or symbolic link of that name is replaced, never written
// through. A run that is killed leaves at most such a file; the next run that
// writes into the folder recognises it by its name (the process it names has
// ended) and removes it. Files of any other name are never touched.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// A new, empty file created exclusively (never through an existing name)
// beside `target`, in the same folder so that the final rename stays on one
// file system. The folder's stale temporary files are removed first, once per
// folder and run. Throws FileError naming `target`. The file is removed by the
// destructor unless it was committed.
class TempFile {
public:
    explicit TempFile(std::string target);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Target() const { return target_; }
    // The permissions the file keeps once in place (it is created 0600).
    // Windows files carry no such bits: there it does nothing.
    void SetMode(unsigned mode);
    // The permissions of `target` when it exists, else those of a new file.
    void KeepModeOf(const std::string& path);
    // Takes `bytes` of disk space for the file now; 0, or the errno value.
    int Reserve(uint64_t bytes);
    // Throws FileError naming the target.
    void WriteAll(std::string_view bytes);
    // The modification time the file keeps once in place.
    void SetModifiedTime(std::time_t modified);
    // Closes the descriptor (after flushing it to disk when `sync`), for a file
    // that another component goes on writing by name. Throws FileError.
    void Close(bool sync = false);
    // Closes (flushed to disk when `sync`) and renames the file over the target.
    // Throws FileError; the file is then removed by the destructor.
    void Commit(bool sync);
    // Removes the file now (the destructor's work).
    void Discard();

private:
    std::string target_;
    std::string path_;
    intptr_t handle_ = -1;  // the system's handle of the open file (a descriptor, a HANDLE); -1 when closed
    bool exists_ = false;
};

// True for a name this mechanism gives (with or without the extra ".XXXXXX"
// that the archive library adds to a file it rewrites); `pid` gets the
// process named in it.
bool IsOurTempFileName(std::string_view name, long* pid = nullptr);
// Removes from `folder` our temporary files whose process has ended: regular
// files of this user whose name IsOurTempFileName. Returns how many.
int RemoveStaleTempFiles(const std::string& folder);

// Flushes a folder's entries to disk, so that a rename into it survives a power cut.
void SyncFolderOf(const std::string& path);

}  // namespace platform
