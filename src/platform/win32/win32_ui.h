#pragma once
// The Ui of the Windows windows: the system's message boxes and file
// dialogs, the input box and the progress window drawn from their tables,
// the status label of the main form.
#include <windows.h>

#include "platform/ui/ui.h"
#include "platform/win32/form_window.h"

namespace platform::win32 {

class Win32Ui : public Ui {
public:
    // `mainWindow` owns the dialogs and shows the status; may come later.
    explicit Win32Ui(FormWindow* mainWindow = nullptr) : mainWindow_(mainWindow) {}
    void SetMainWindow(FormWindow* mainWindow) { mainWindow_ = mainWindow; }

    MsgResult Message(MsgKind kind, const std::string& text, MsgButtons buttons,
                      std::optional<MsgResult> defaultButton) override;
    void ShowError(const std::string& text) override;
    std::optional<std::string> ChooseFolder(const std::string& title) override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt) override;
    std::optional<std::string> InputPassword(const std::string& caption, const std::string& prompt) override;
    void SetStatus(const std::string& text) override;
    std::unique_ptr<Progress> BeginProgress() override;
    void ProcessEvents() override;
    void OpenInShell(const std::string& path) override;
    void OpenInTextEditor(const std::string& path) override;

private:
    HWND Owner() const;

    FormWindow* mainWindow_;
};

}  // namespace platform::win32
