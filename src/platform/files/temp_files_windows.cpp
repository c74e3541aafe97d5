#include <windows.h>

#include <cerrno>
#include <random>

#include "platform/files/temp_files_native.h"
#include "platform/files/windows_errors.h"
#include "platform/files/wide_paths.h"

namespace platform::temp_native {
namespace {

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochInFileTime = 116444736000000000ULL;

}  // namespace

intptr_t CreateExclusive(std::string& pattern, int& error) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    const size_t start = pattern.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = start; i < pattern.size(); ++i) pattern[i] = kLetters[pick(random)];
        // Other readers (a virus scanner, the archive library reopening it
        // by name) may open it meanwhile; nobody may write it but us.
        const HANDLE file =
            CreateFileW(WidePath(pattern).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) return reinterpret_cast<intptr_t>(file);
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    error = LastWindowsErrno();
    return -1;
}

int WriteAll(intptr_t handle, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(AsHandle(handle), bytes.data(), chunk, &written, nullptr)) return LastWindowsErrno();
        if (written == 0) return ENOSPC;
        bytes.remove_prefix(written);
    }
    return 0;
}

int Reserve(intptr_t handle, uint64_t bytes) {
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(bytes);
    if (SetFileInformationByHandle(AsHandle(handle), FileAllocationInfo, &allocation, sizeof allocation)) return 0;
    // A file system that takes no allocation request (Wine has none, some
    // network shares refuse it): extending the file instead allocates its
    // clusters too on NTFS and FAT, and a full disk says so there.
    switch (GetLastError()) {
        case ERROR_CALL_NOT_IMPLEMENTED:
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
        case ERROR_INVALID_PARAMETER: break;
        default: return LastWindowsErrno();
    }
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(bytes);
    return SetFileInformationByHandle(AsHandle(handle), FileEndOfFileInfo, &end, sizeof end) ? 0 : LastWindowsErrno();
}

int Close(intptr_t handle, bool sync) {
    int error = 0;
    if (sync && !FlushFileBuffers(AsHandle(handle))) error = LastWindowsErrno();
    if (!CloseHandle(AsHandle(handle)) && error == 0) error = LastWindowsErrno();
    return error;
}

void SyncClosed(const std::string& path) {
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(file);
    CloseHandle(file);
}

// Windows files carry access lists, not permission bits: a new file inherits
// its folder's, which is what the user expects of a file written there.
std::optional<unsigned> PermissionsOf(const std::string&) { return std::nullopt; }
unsigned NewFilePermissions() { return 0; }
void SetPermissions(intptr_t, const std::string&, unsigned) {}

int SetModifiedTime(intptr_t handle, std::time_t modified) {
    const uint64_t ticks = static_cast<uint64_t>(modified) * 10000000ULL + kUnixEpochInFileTime;
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return SetFileTime(AsHandle(handle), nullptr, &time, &time) ? 0 : LastWindowsErrno();
}

void PrepareToPlace(const std::string& path) {
    const std::wstring name = WidePath(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN))
        SetFileAttributesW(name.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

// The rename is written through (MOVEFILE_WRITE_THROUGH): nothing more to flush.
void SyncFolder(const std::string&) {}

bool IsOwnRegularFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace platform::temp_native
