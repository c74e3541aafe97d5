/*
 * Starts a short-lived cmd.exe, waits for it to end and returns its process id, so the caller gets
 * the id of a process that has finished.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "support/file_faults.h"

namespace test_support {

long EndedProcessId() {
    // CreateProcessW may write into this buffer, so it has to be a modifiable string.
    std::wstring commandLine = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        throw std::runtime_error("cannot start cmd.exe");
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(process.dwProcessId);
}

}  // namespace test_support
