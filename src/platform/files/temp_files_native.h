#pragma once
// What TempFile asks of the system, one implementation per system
// (temp_files_posix.cpp, temp_files_windows.cpp). Errors are errno values.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform::temp_native {

// Creates the file exclusively, private to its user (and hidden on Windows),
// after replacing the trailing "XXXXXX" of `pattern` with random letters and
// digits; the open handle, or -1 with `error` set.
intptr_t CreateExclusive(std::string& pattern, int& error);
// Writes all of `bytes`; 0 or the error.
int WriteAll(intptr_t handle, std::string_view bytes);
// Takes `bytes` of disk space for the file (really allocated, not sparse).
int Reserve(intptr_t handle, uint64_t bytes);
// Closes, after flushing to disk when `sync`; 0 or the error.
int Close(intptr_t handle, bool sync);
// Flushes a closed file to disk (one another component wrote by name).
void SyncClosed(const std::string& path);
// The permissions of an existing file, and those a new file gets.
std::optional<unsigned> PermissionsOf(const std::string& path);
unsigned NewFilePermissions();
// Gives the file (open when `handle` is not -1) its permissions.
void SetPermissions(intptr_t handle, const std::string& path, unsigned mode);
int SetModifiedTime(intptr_t handle, std::time_t modified);
// Makes the finished file look like any other before it takes the real name.
void PrepareToPlace(const std::string& path);
// Flushes a folder's entries to disk, so that a rename into it survives a power cut.
void SyncFolder(const std::string& folder);
// A regular file of this user (never a link, a folder or another user's file).
bool IsOwnRegularFile(const std::string& path);

}  // namespace platform::temp_native
