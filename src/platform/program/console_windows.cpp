#include "platform/program/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// A file, a pipe or a device other than a console (NUL) set up by whoever
// started the program. A window program started without redirection has no
// handle at all. Asked again after attaching: a console handle the program
// inherited only reads as a console once it is attached to one.
bool GoesElsewhere(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    switch (GetFileType(handle)) {
        case FILE_TYPE_DISK:
        case FILE_TYPE_PIPE: return true;
        case FILE_TYPE_CHAR: {
            DWORD mode = 0;
            return GetConsoleMode(handle, &mode) == FALSE;
        }
        default: return false;
    }
}

bool IsConsole(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != FALSE;
}

bool ToConsole(DWORD stream, FILE* file) {
    if (_wfreopen(L"CONOUT$", L"w", file) == nullptr) return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) SetStdHandle(stream, console);
    return true;
}

// The console's code page is the parent's too: it gets its own back when we
// end, after what is still buffered went out in ours.
UINT g_savedOutputCodePage = 0;

void RestoreOutputCodePage() {
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(g_savedOutputCodePage);
}

// The console decodes what it is given as UTF-8; the C runtime must hand it
// whole characters, as they are (binary mode: see AttachParentConsole; in text
// mode it would translate each byte through its own locale first, "città"
// showing as "cittÃ "), and an unbuffered stream goes out a byte at a time,
// splitting every accented letter in two. Buffered, then: the streams
// (through std::cout and std::cerr, whose every output flushes) still reach
// the console at once.
void WriteUtf8ToConsole() {
    for (const auto& [stream, file] : {std::pair{STD_OUTPUT_HANDLE, stdout}, std::pair{STD_ERROR_HANDLE, stderr}}) {
        if (!IsConsole(stream)) continue;
        std::fflush(file);
        std::setvbuf(file, nullptr, _IOFBF, 16384);
    }
    const UINT codePage = GetConsoleOutputCP();
    if (codePage == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
    g_savedOutputCodePage = codePage;
    std::atexit(RestoreOutputCodePage);
}

}  // namespace

void AttachParentConsole() {
    // Fails for a program started from Explorer (no console to attach to) and
    // for one that has a console already (a console program; any program
    // under Wine): those print where they are.
    if ((!GoesElsewhere(STD_OUTPUT_HANDLE) || !GoesElsewhere(STD_ERROR_HANDLE)) &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        bool reopened = false;
        if (!GoesElsewhere(STD_OUTPUT_HANDLE)) reopened = ToConsole(STD_OUTPUT_HANDLE, stdout);
        if (!GoesElsewhere(STD_ERROR_HANDLE)) reopened = ToConsole(STD_ERROR_HANDLE, stderr) || reopened;
        if (!reopened) FreeConsole();
    }
    // Binary: the bytes as written, wherever the stream goes (the console
    // too starts a new line at "\n" alone). A program started without
    // streams (from Explorer) has no descriptor to set.
    for (FILE* file : {stdout, stderr}) {
        const int descriptor = _fileno(file);
        if (descriptor < 0) continue;
        std::fflush(file);
        _setmode(descriptor, _O_BINARY);
    }
    if (IsConsole(STD_OUTPUT_HANDLE) || IsConsole(STD_ERROR_HANDLE)) WriteUtf8ToConsole();
}

}  // namespace platform
