/*
 * Carries out the file operations with the wide Windows API, passing names through WidePath on the
 * way in and turning Windows error codes into errno values on the way out. An error code has to be
 * read before another API call can replace it, which fixes the order of steps after a failure.
 * RenameOver, AddHardLink and FolderWritable also open a probe handle just to learn from the
 * outcome, and close it at once.
 */
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>

#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/long_paths.h"
#include "platform/files/wide_paths.h"
#include "platform/files/windows_errors.h"
#include "platform/text/wide_text.h"

namespace platform {

std::filesystem::path FsPath(std::string_view utf8) { return std::filesystem::path(WidePath(utf8)); }

std::string Utf8Path(const std::filesystem::path& path) { return WideToUtf8(WithoutLongPathPrefix(path.native())); }

// The round trip through UTF-16 is what adds the "\\?\" form to a long name.
std::string SystemPath(const std::string& path) { return WideToUtf8(WidePath(path)); }

int ErrnoOfLibraryError(int code) {
    constexpr int kWindowsErrorBase = 10000;
    // 10032 is looked up as Windows error 32, while 13 is already an errno value and passes
    // through.
    return code > kWindowsErrorBase ? ErrnoFromWindowsError(static_cast<unsigned long>(code - kWindowsErrorBase)) : code;
}

// Opened here rather than by _wfopen, which reports a file another program
// holds open as "access denied": the system's own reason is kept.
std::FILE* OpenFileStream(const std::string& path, const char* mode) {
    // The mode is translated twice, into access and disposition for CreateFileW and into flags for
    // the C runtime, and the two must agree. "a+b" gives write and read access, OPEN_ALWAYS, and
    // _O_APPEND, _O_RDWR and _O_BINARY beside _O_NOINHERIT.
    DWORD access = 0;
    DWORD disposition = 0;
    int flags = _O_NOINHERIT;  // not inherited by the viewers the programs start
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
        case 'r':
            access = GENERIC_READ | (update ? GENERIC_WRITE : 0);
            disposition = OPEN_EXISTING;
            break;
        case 'w':
            access = GENERIC_WRITE | (update ? GENERIC_READ : 0);
            // Empties a file that exists and creates one that does not, as "w" requires;
            // OPEN_ALWAYS below keeps the content for appending.
            disposition = CREATE_ALWAYS;
            break;
        case 'a':
            access = GENERIC_WRITE | (update ? GENERIC_READ : 0);
            disposition = OPEN_ALWAYS;
            flags |= _O_APPEND;
            break;
        default: errno = EINVAL; return nullptr;
    }
    flags |= update ? _O_RDWR : mode[0] == 'r' ? _O_RDONLY : _O_WRONLY;
    flags |= std::strchr(mode, 'b') != nullptr ? _O_BINARY : _O_TEXT;
    // The sharing _wfopen gives.
    const HANDLE file = CreateFileW(WidePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = LastWindowsErrno();
        return nullptr;
    }
    // From here on the descriptor owns the handle, and _close closes both. Until this succeeds the
    // handle must be closed with CloseHandle.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags);
    if (descriptor == -1) {
        CloseHandle(file);
        errno = EMFILE;
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, mode);
    if (stream == nullptr) {
        // _close may change errno, so the reason _fdopen gave is kept across it.
        const int error = errno;
        _close(descriptor);
        errno = error;
    }
    return stream;
}

int RemoveFile(const std::string& path) {
    return DeleteFileW(WidePath(path).c_str()) ? 0 : LastWindowsErrno();
}

int RenameOver(const std::string& from, const std::string& to) {
    const std::wstring target = WidePath(to);
    // Windows refuses to replace a read-only file, Wine does not: asked here,
    // both keep it.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return EACCES;
    if (MoveFileExW(WidePath(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    // Read before the probe below, whose own CreateFileW replaces the last error.
    const DWORD code = GetLastError();
    // A file another program holds open answers "access denied" to a
    // replacement; say what the user can act on.
    if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) {
        // A share mode of 0 asks for the file alone, so it fails with a sharing violation as soon
        // as another handle is open on it. If the probe opens, or fails for some other reason, the
        // error of the move itself is reported.
        const HANDLE probe = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_SHARING_VIOLATION) return EBUSY;
        } else {
            CloseHandle(probe);
        }
    }
    return ErrnoFromWindowsError(code);
}

int AddHardLink(const std::string& existing, const std::string& newName) {
    const std::wstring file = WidePath(existing);
    // Every name of a file is removed with delete access to the file itself,
    // which a read-only file refuses, and so does a file another program
    // holds open without delete sharing: a second name made then would stay
    // behind.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastWindowsErrno();
    if (attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
    // Asks for delete access while sharing everything, so a sharing violation here comes from a
    // holder that does not share deletion. Nothing is deleted: the handle only tests the right and
    // is closed before the link is made.
    const HANDLE probe = CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return LastWindowsErrno();
    CloseHandle(probe);
    return CreateHardLinkW(WidePath(newName).c_str(), file.c_str(), nullptr) ? 0 : LastWindowsErrno();
}

int CreateNewFile(const std::string& path, std::string_view bytes) {
    const std::wstring name = WidePath(path);
    // CREATE_NEW fails on a name that is taken. Other programs may read the file while it is being
    // filled, but not write or delete it.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastWindowsErrno();
    int error = 0;
    while (!bytes.empty() && error == 0) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, and a plain cast would turn 4 GiB into 0. With pieces of
        // at most 1 GiB, 2.5 GiB goes out in three writes.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) error = LastWindowsErrno();
        else bytes.remove_prefix(written);
    }
    if (!CloseHandle(file) && error == 0) error = LastWindowsErrno();
    // Only a file created by this call can be removed here, since a taken name returned earlier.
    // The handle did not share deletion, so it has to be closed first.
    if (error != 0) DeleteFileW(name.c_str());
    return error;
}

std::vector<std::string> FileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    // The folder is listed through a pattern, "C:\data" becoming "C:\data\*", and an empty name
    // means the current folder. FindExInfoBasic leaves out the short 8.3 names, which are not used
    // here.
    const HANDLE search = FindFirstFileExW(WidePath(AddTrailingSeparator(folder.empty() ? "." : folder) + "*").c_str(),
                                           FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;
    // The search call has already filled in the first entry, so it is handled before the next one
    // is fetched.
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        try {
            names.push_back(WideToUtf8(name));
        } catch (const AppError&) {
            // Not UTF-16 (a lone surrogate): no name of ours, nor one the programs could open.
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool FolderReadable(const std::string& folder) {
    const DWORD attributes = GetFileAttributesW(WidePath(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Access lists, virtualisation and read-only media decide together: only
// creating a file tells.
bool FolderWritable(const std::string& folder) {
    std::string probe = folder;
    if (!probe.empty() && probe.back() != '\\' && probe.back() != '/') probe += '\\';
    // The process number keeps two running programs from colliding on the probe's name, which
    // CREATE_NEW would report as a folder that cannot be written.
    probe += ".kvprobe-" + std::to_string(GetCurrentProcessId());
    const HANDLE file = CreateFileW(WidePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    // The file deletes itself when its only handle closes, so a successful probe leaves nothing in
    // the folder.
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

bool FileWritable(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

long CurrentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessEnded(long pid) {
    if (pid <= 0 || pid == CurrentProcessId()) return false;
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // Other refusals, such as access denied, mean that the process exists, so they count as not
    // ended.
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    DWORD exitCode = 0;
    // An ended process can still be opened while another program holds a handle to it, so the exit
    // code decides. If the code cannot be read, the process counts as running.
    const bool ended = GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

}  // namespace platform
