/*
 * Stages file conditions through Win32 calls, turning failures to start a process, open a file or
 * change attributes into exceptions that stop the test.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/files/wide_paths.h"
#include "support/file_faults.h"
#include "support/file_faults_windows.h"

namespace test_support {

long EndedProcessId() {
    // CreateProcessW may write into its command line, so this must be a modifiable buffer, not a
    // literal.
    std::wstring commandLine = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        throw std::runtime_error("cannot start cmd.exe");
    // Without this wait the number returned could still belong to a running process.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(process.dwProcessId);
}

HeldOpen::HeldOpen(const std::string& path, DWORD share)
    : handle_(CreateFileW(platform::WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {
    // Throwing here means the destructor never runs, so it only ever closes a valid handle.
    if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold open " + path);
}

HeldOpen::~HeldOpen() { CloseHandle(handle_); }

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(platform::WidePath(path).c_str()); }

void SetReadOnly(const std::string& path, bool readOnly) {
    const DWORD attributes = AttributesOf(path);
    // Only the read-only bit changes: clearing it turns 0x21 into 0x20.
    const DWORD changed = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    if (attributes == INVALID_FILE_ATTRIBUTES || !SetFileAttributesW(platform::WidePath(path).c_str(), changed))
        throw std::runtime_error("cannot change the attributes of " + path);
}

}  // namespace test_support
