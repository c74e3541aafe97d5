#include <windows.h>
#include <shlobj.h>

#include "platform/settings/config_folders.h"
#include "platform/text/wide_text.h"

namespace platform {
namespace {

// A known folder with "KormaVale\" under it; "" when Windows names none.
std::string SuiteFolderUnder(REFKNOWNFOLDERID known) {
    PWSTR folder = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(known, 0, nullptr, &folder))) result = WideToUtf8(folder) + "\\KormaVale\\";
    CoTaskMemFree(folder);
    return result;
}

}  // namespace

// %APPDATA%\KormaVale\: the user's roaming settings, as Windows programs keep them.
std::string UserConfigFolder() { return SuiteFolderUnder(FOLDERID_RoamingAppData); }

// Then %ProgramData%\KormaVale\, where an administrator sets the machine's.
std::vector<std::string> ConfigFolders() {
    std::vector<std::string> folders;
    for (const std::string& folder : {UserConfigFolder(), SuiteFolderUnder(FOLDERID_ProgramData)})
        if (!folder.empty()) folders.push_back(folder);
    return folders;
}

}  // namespace platform
