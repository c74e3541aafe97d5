/*
 * Asks the shell for the local application data folder, creating it if needed; failure gives an
 * empty text.
 */
#include <windows.h>
#include <shlobj.h>

#include "platform/files/program_folders.h"
#include "platform/text/wide_text.h"

namespace platform {

std::string UserStateDir() {
    PWSTR folder = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder)))
        result = WideToUtf8(folder);
    // The caller must free this buffer, even after a failure.
    CoTaskMemFree(folder);
    return result;
}

}  // namespace platform
