#pragma once
// The system's file and folder dialogs (IFileOpenDialog, IFileSaveDialog).
#include <windows.h>

#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace platform::win32 {

// Folder browser; nullopt when cancelled.
std::optional<std::string> ChooseFolderDialog(HWND owner, const std::string& title);
// Open (or save, which asks before replacing a file) dialog; nullopt when cancelled.
std::optional<std::string> ChooseFileDialog(HWND owner, const FileDialogRequest& request);

struct FilterPair {
    std::wstring name;
    std::wstring masks;  // "*.zip;*.cds"
};
// "Zip file|*.zip|Tutti|*.*" as its pairs; a name without masks is dropped.
std::vector<FilterPair> FilterPairs(const std::string& filter);

}  // namespace platform::win32
