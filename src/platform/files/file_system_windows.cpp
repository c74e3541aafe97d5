/*
 * Implements the file operations on the wide Windows API. Each UTF-8 name is widened just before
 * the call, and a failing call's Windows code is turned into an errno value, so callers see the
 * same results as on other systems. Questions about folders, files and processes answer with a
 * plain bool instead.
 */
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <io.h>

#include "platform/files/file_system.h"
#include "platform/files/windows_errors.h"
#include "platform/text/wide_text.h"

namespace platform {

std::FILE* OpenFileStream(const std::string& path, const char* mode) {
    // "N": not inherited by the viewers the programs start.
    std::wstring wideMode = Utf8ToWide(mode);
    wideMode += L'N';
    return _wfopen(Utf8ToWide(path).c_str(), wideMode.c_str());
}

int RemoveFile(const std::string& path) {
    return DeleteFileW(Utf8ToWide(path).c_str()) ? 0 : LastWindowsErrno();
}

int RenameOver(const std::string& from, const std::string& to) {
    const std::wstring target = Utf8ToWide(to);
    if (MoveFileExW(Utf8ToWide(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    // Saved at once, because the probe below overwrites the thread's last error.
    const DWORD code = GetLastError();
    // A file another program holds open answers "access denied" to a
    // replacement; say what the user can act on.
    if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) {
        // Share mode 0 asks for exclusive use, so the open fails with a sharing violation while
        // another handle to the file is open. OPEN_EXISTING keeps the probe from creating the
        // target.
        const HANDLE probe = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_SHARING_VIOLATION) return EBUSY;
        } else {
            CloseHandle(probe);
        }
    }
    // When the probe does not show a file in use, the error of the move itself is reported.
    return ErrnoFromWindowsError(code);
}

int AddHardLink(const std::string& existing, const std::string& newName) {
    // The Windows call takes the new name first, the reverse of this function's parameters.
    return CreateHardLinkW(Utf8ToWide(newName).c_str(), Utf8ToWide(existing).c_str(), nullptr) ? 0 : LastWindowsErrno();
}

int CreateNewFile(const std::string& path, std::string_view bytes) {
    const std::wstring name = Utf8ToWide(path);
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // Returns before the deletion below, so a file that already had this name is left alone.
    if (file == INVALID_HANDLE_VALUE) return LastWindowsErrno();
    int error = 0;
    while (!bytes.empty() && error == 0) {
        DWORD written = 0;
        // WriteFile takes a 32-bit length, so large contents go in pieces of at most 1 GiB: 2.5
        // GiB takes at least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) error = LastWindowsErrno();
        else bytes.remove_prefix(written);
    }
    // A close error counts only if nothing failed earlier, so the first cause is the one returned.
    if (!CloseHandle(file) && error == 0) error = LastWindowsErrno();
    // Must follow the close: the handle does not share deletion, so the file could not be deleted
    // while it is open.
    if (error != 0) DeleteFileW(name.c_str());
    return error;
}

bool FolderReadable(const std::string& folder) {
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(folder).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing folder would
    // pass the directory test.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Access lists, virtualisation and read-only media decide together: only
// creating a file tells.
bool FolderWritable(const std::string& folder) {
    std::wstring probe = Utf8ToWide(folder);
    if (!probe.empty() && probe.back() != L'\\' && probe.back() != L'/') probe += L'\\';
    probe += L".kvprobe-" + std::to_wstring(GetCurrentProcessId());
    // The system deletes the probe when its handle closes, so no separate removal is needed.
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool FileWritable(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

long CurrentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessEnded(long pid) {
    // Numbers that cannot name another process, and our own, count as not ended.
    if (pid <= 0 || pid == CurrentProcessId()) return false;
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // Another failure, such as access denied, means the process may exist, so it counts as
    // running.
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    DWORD exitCode = 0;
    // A process that has exited can still be opened while someone holds a handle to it; its exit
    // code tells the two states apart.
    const bool ended = GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

}  // namespace platform
