#include "platform/ui/shell.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/text/wide_text.h"

namespace platform {
namespace {

// Shell extensions that serve the verb may be COM objects: the thread must be
// in a single-threaded apartment while they run.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT result_;
};

}  // namespace

bool OpenWithShell(const std::string& path) {
    try {
        const std::wstring file = Utf8ToWide(path);
        const ComApartment apartment;
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // Returns once the program is started (not when it ends), so that the
        // apartment may close behind it; a failure is shown by the shell itself.
        info.fMask = SEE_MASK_NOASYNC;
        info.lpVerb = L"open";
        info.lpFile = file.c_str();
        info.nShow = SW_SHOWNORMAL;
        return ShellExecuteExW(&info) != FALSE;
    } catch (const std::exception&) {
        return false;
    }
}

bool OpenInTextEditor(const std::string& path) {
    try {
        // By its full name in the system folder: a notepad.exe in the current
        // folder (the host's working folder) must not be the one started.
        wchar_t system[MAX_PATH];
        const UINT length = GetSystemDirectoryW(system, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return false;
        const std::wstring program = std::wstring(system, length) + L"\\notepad.exe";
        std::wstring commandLine = L"notepad.exe \"" + Utf8ToWide(path) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return false;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace platform
