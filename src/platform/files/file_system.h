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

namespace platform {

// std::filesystem takes narrow names in the ANSI code page on Windows: these
// two are the only doors between our UTF-8 names and its paths.
std::filesystem::path FsPath(std::string_view utf8);
std::string Utf8Path(const std::filesystem::path& path);
// The errno value of a std::filesystem error (0 when there is none).
int ErrnoOf(const std::error_code& error);

// A C stream on a UTF-8 name, with fopen's modes; null with errno set.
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
// (the file system may not allow links).
int AddHardLink(const std::string& existing, const std::string& newName);
// Creates `path` with `bytes`, never through an existing name; 0, or the
// errno value (EEXIST when the name is taken). Nothing is left on failure.
int CreateNewFile(const std::string& path, std::string_view bytes);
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
