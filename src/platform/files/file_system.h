#pragma once
// File operations on UTF-8 names, the same on every system. On Linux a name's
// bytes go to the system as they are; on Windows every name goes through the
// wide (UTF-16) API, so a folder named "Società" or "Σχολείο" works whatever
// the ANSI code page. Errors are errno values (SystemErrorText names them in
// Italian); the Windows implementation translates its own codes into them.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// std::filesystem takes narrow names in the ANSI code page on Windows: these
// two are the only doors between our UTF-8 names and its paths. On Windows a
// long name enters in its "\\?\" form (platform/files/long_paths.h) and
// leaves without it, as the user knows it.
std::filesystem::path FsPath(std::string_view utf8);
std::string Utf8Path(const std::filesystem::path& path);
// The name as a library that hands UTF-8 names to the system itself (the
// archive library) should get it: on Windows a long name in its "\\?\" form,
// elsewhere the name as it is.
std::string SystemPath(const std::string& path);
// The errno value of a std::filesystem error (0 when there is none).
int ErrnoOf(const std::error_code& error);
// The errno value of a system error a C library reports (the archive
// library): built for Windows, it gives a Windows error it knows no errno
// value for as 10000 plus the Windows code.
int ErrnoOfLibraryError(int code);

// A C stream on a UTF-8 name, with fopen's modes ("r", "w", "a", "+", "b");
// null with errno set (EBUSY: another program holds the file open and shares
// it with nobody).
std::FILE* OpenFileStream(const std::string& path, const char* mode);

struct FileStatus {
    bool exists = false;
    bool directory = false;
    bool regular = false;
    uint64_t size = 0;
    std::time_t modified = 0;
};
// What the name leads to (links followed).
FileStatus StatPath(const std::string& path);

// Removes a file; 0, or the errno value. A missing file is ENOENT.
int RemoveFile(const std::string& path);
// Renames `from` over `to`, replacing a file there in one step (written
// through to disk on Windows); 0, or the errno value. EBUSY: another program
// holds `to` open and the system will not replace it.
int RenameOver(const std::string& from, const std::string& to);
// A second name for an existing file (a hard link); 0, or the errno value
// (the file system may not allow links). The name can always be removed
// again: on Windows, where a file held open without delete sharing or marked
// read-only loses none of its names, such a file gets none (EBUSY, EACCES).
int AddHardLink(const std::string& existing, const std::string& newName);
// Creates `path` with `bytes`, never through an existing name; 0, or the
// errno value (EEXIST when the name is taken). Nothing is left on failure.
int CreateNewFile(const std::string& path, std::string_view bytes);
// The names in a folder ("." and ".." left out), in the system's order; none
// when it cannot be listed. On Windows listed by the system itself: the C
// runtime's listing under std::filesystem takes no "\\?\" name.
std::vector<std::string> FileNamesIn(const std::string& folder);
// Whether this user may list the folder and open what it holds.
bool FolderReadable(const std::string& folder);
// Whether this user may create files in the folder / write the file.
bool FolderWritable(const std::string& folder);
bool FileWritable(const std::string& path);

// The running process, and whether a process of that number has ended (one
// that runs, even an unrelated one that got the same number, has not).
long CurrentProcessId();
bool ProcessEnded(long pid);

}  // namespace platform
