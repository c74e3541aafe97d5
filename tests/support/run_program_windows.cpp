#include <windows.h>

#include <stdexcept>
#include <thread>

#include "platform/text/wide_text.h"
#include "run_program.h"
#include "run_program_native.h"

namespace test_support {
namespace {

// One argument as the MSVCRT start-up code splits it back: quotes around
// anything with a space, tab or quote; backslashes doubled only before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') line.append(backslashes * 2 + 1, L'\\');
        else line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

std::wstring CommandLine(const ProgramRun& run) {
    std::wstring line;
    AppendQuoted(line, platform::Utf8ToWide(run.program));
    for (const std::string& argument : run.arguments) {
        line += L' ';
        AppendQuoted(line, platform::Utf8ToWide(argument));
    }
    return line;
}

std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> current;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1)
            current.push_back(platform::WideToUtf8(entry));
        FreeEnvironmentStringsW(strings);
    }
    std::wstring block;
    for (const std::string& text : MergeEnvironment(current, extra)) {
        block += platform::Utf8ToWide(text);
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// A pipe whose `childEnd` (0 read, 1 write) the child inherits and whose
// other end stays with the test only.
void MakePipe(HANDLE ends[2], int childEnd) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&ends[0], &ends[1], &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(ends[1 - childEnd], HANDLE_FLAG_INHERIT, 0);
}

// Reads until the pipe closes or, once the program has ended, until nothing
// is left in it: a process the program started and that outlives it (Wine
// starts its desktop process from the first program that needs one) may hold
// the program's end open, and a plain read would then wait for ever.
void ReadAll(HANDLE from, HANDLE program, std::string& into) {
    char buffer[8192];
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(from, nullptr, 0, nullptr, &available, nullptr)) return;  // closed: all read
        if (available == 0) {
            if (WaitForSingleObject(program, 0) != WAIT_OBJECT_0) {
                Sleep(2);
                continue;
            }
            // Ended: what it wrote is in the pipe already.
            if (!PeekNamedPipe(from, nullptr, 0, nullptr, &available, nullptr) || available == 0) return;
        }
        DWORD n = 0;
        const DWORD chunk = available < sizeof buffer ? available : static_cast<DWORD>(sizeof buffer);
        if (!ReadFile(from, buffer, chunk, &n, nullptr) || n == 0) return;
        into.append(buffer, n);
    }
}

}  // namespace

const char* const kProgramSuffix = ".exe";

ProgramResult RunNative(const ProgramRun& run) {
    HANDLE in[2], out[2], err[2];
    MakePipe(in, 0);
    MakePipe(out, 1);
    MakePipe(err, 1);
    if (!run.standardInput) {
        // Nothing to give: the child sees the end of its input at once.
        CloseHandle(in[1]);
        in[1] = nullptr;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in[0];
    startup.hStdOutput = out[1];
    startup.hStdError = err[1];
    std::wstring commandLine = CommandLine(run);
    std::wstring environment = EnvironmentBlock(run.environment);
    const std::wstring workingDir = platform::Utf8ToWide(run.workingDir);
    // The program and whatever it starts live in a job of their own: a timeout
    // ends them all, or a grandchild left running (ping under cmd) would keep
    // the pipes open and the readers waiting.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    // Wine, on a loaded machine, now and then fails a start with an internal
    // error that the next attempt does not meet.
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) {
            if (GetLastError() != ERROR_INTERNAL_ERROR) break;
            Sleep(200);
        }
        started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | CREATE_SUSPENDED, environment.data(),
                                 workingDir.empty() ? nullptr : workingDir.c_str(), &startup, &process);
    }
    if (started) {
        AssignProcessToJobObject(job, process.hProcess);
        ResumeThread(process.hThread);
    }
    CloseHandle(in[0]);
    CloseHandle(out[1]);
    CloseHandle(err[1]);

    ProgramResult result;
    if (!started) {
        CloseHandle(job);
        if (in[1] != nullptr) CloseHandle(in[1]);
        CloseHandle(out[0]);
        CloseHandle(err[0]);
        // As the shell reports a program it cannot start.
        result.exitCode = 127;
        result.err = "CreateProcessW failed for " + run.program + " (" + std::to_string(GetLastError()) + ")";
        return result;
    }
    CloseHandle(process.hThread);

    // Each stream has its own thread, so a program that fills one pipe while
    // the test writes or reads another never deadlocks.
    std::thread outReader(ReadAll, out[0], process.hProcess, std::ref(result.out));
    std::thread errReader(ReadAll, err[0], process.hProcess, std::ref(result.err));
    std::thread writer;
    if (in[1] != nullptr) {
        writer = std::thread([handle = in[1], text = *run.standardInput] {
            std::string_view pending = text;
            DWORD n = 0;
            while (!pending.empty() && WriteFile(handle, pending.data(), static_cast<DWORD>(pending.size()), &n, nullptr))
                pending.remove_prefix(n);
            CloseHandle(handle);
        });
    }

    const DWORD timeout = static_cast<DWORD>(run.timeout.count());
    if (WaitForSingleObject(process.hProcess, timeout) != WAIT_OBJECT_0) {
        result.timedOut = true;
        TerminateJobObject(job, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    outReader.join();
    errReader.join();
    if (writer.joinable()) writer.join();
    CloseHandle(out[0]);
    CloseHandle(err[0]);
    CloseHandle(job);

    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (!result.timedOut) result.exitCode = static_cast<int>(code);
    return result;
}

}  // namespace test_support
