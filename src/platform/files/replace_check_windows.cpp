#include <windows.h>

#include "platform/files/replace_check_native.h"
#include "platform/files/windows_errors.h"
#include "platform/text/wide_text.h"

namespace platform::replace_native {

// The rename that replaces the file needs to write and delete it: a program
// that holds it open without sharing both (a viewer, an antivirus scan) makes
// the open fail now as it would make the rename fail later.
int Obstacle(const std::string& path) {
    const std::wstring name = Utf8ToWide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? 0 : ErrnoFromWindowsError(code);
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return kReadOnly;
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastWindowsErrno();
    CloseHandle(file);
    return 0;
}

}  // namespace platform::replace_native
