/*
 * Runs the system's COM dialogs for picking a folder or a file and gives the chosen path as UTF-8.
 * Both entry points create a dialog, add their options to those it already has, and end in Run,
 * which shows it and fetches the result. COM must already be initialised on the calling thread:
 * otherwise creation fails and the caller gets nullopt, just as for a cancel.
 */
#include "platform/win32/file_dialogs.h"

#include <shobjidl.h>

#include <vector>

#include "platform/text/wide_text.h"

namespace platform::win32 {
namespace {

// Owns one COM reference and releases it on destruction, so early returns need no cleanup. Copying
// is deleted because two owners would release the same reference twice.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_ != nullptr) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // For calls that store a new reference here. A pointer already held is not released first, so
    // use it only while empty.
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

// Shows `dialog` and gives the file-system path chosen.
std::optional<std::string> Run(IFileDialog* dialog, HWND owner) {
    if (FAILED(dialog->Show(owner))) return std::nullopt;  // cancelled, or no dialog at all
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(item.Out()))) return std::nullopt;
    wchar_t* path = nullptr;
    // The shell allocates this string, so it is freed with CoTaskMemFree once copied.
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::nullopt;
    std::string chosen = WideToUtf8(path);
    CoTaskMemFree(path);
    return chosen;
}

// A folder that cannot be resolved is ignored, and the dialog opens where it would by itself.
void StartIn(IFileDialog* dialog, const std::string& folder) {
    if (folder.empty()) return;
    ComPtr<IShellItem> item;
    if (SUCCEEDED(SHCreateItemFromParsingName(Utf8ToWide(folder).c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(item.Out()))))
        dialog->SetFolder(item.Get());
}

}  // namespace

std::vector<FilterPair> FilterPairs(const std::string& filter) {
    std::vector<std::wstring> parts;
    std::string part;
    // The added bar closes the last part: "Zip file|*.zip" gives two parts, hence one pair. An
    // empty filter gives a single empty part and no pair.
    for (char c : filter + "|") {
        if (c == '|') {
            parts.push_back(Utf8ToWide(part));
            part.clear();
        } else {
            part += c;
        }
    }
    std::vector<FilterPair> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i + 1].empty()) pairs.push_back({parts[i], parts[i + 1]});
    return pairs;
}

std::optional<std::string> ChooseFolderDialog(HWND owner, const std::string& title) {
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(dialog.Out()))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(Utf8ToWide(title).c_str());
    return Run(dialog.Get(), owner);
}

std::optional<std::string> ChooseFileDialog(HWND owner, const FileDialogRequest& request) {
    ComPtr<IFileDialog> dialog;
    const CLSID& kind = request.save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog;
    if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                reinterpret_cast<void**>(dialog.Out()))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
    options |= request.save ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST;
    dialog->SetOptions(options);
    if (!request.title.empty()) dialog->SetTitle(Utf8ToWide(request.title).c_str());
    const std::vector<FilterPair> pairs = FilterPairs(request.filter);
    std::vector<COMDLG_FILTERSPEC> specs;
    // The specs borrow the strings of pairs, which must stay alive and unchanged while they are in
    // use.
    for (const FilterPair& pair : pairs) specs.push_back({pair.name.c_str(), pair.masks.c_str()});
    if (!specs.empty()) {
        dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        // A name typed without an extension gets the first filter's.
        const std::wstring& mask = pairs.front().masks;
        const size_t dot = mask.find(L"*.");
        // "*.zip" gives "zip": with no semicolon the length is huge and substr stops at the end.
        // "*.*" has a wildcard after the dot, so no extension is set.
        if (dot != std::wstring::npos && mask.find_first_of(L"*?", dot + 2) == std::wstring::npos)
            dialog->SetDefaultExtension(mask.substr(dot + 2, mask.find(L';', dot) - dot - 2).c_str());
    }
    StartIn(dialog.Get(), request.initialDir);
    return Run(dialog.Get(), owner);
}

}  // namespace platform::win32
