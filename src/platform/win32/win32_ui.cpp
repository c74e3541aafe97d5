/*
 * Carries out the requests of the Ui interface with system dialogs, table-drawn forms and the main
 * window. Dialogs take their owner from one place, which looks at the main window anew on each
 * call, so the window may be set late or closed early. The two input boxes run modally and hand
 * back what their behaviour collected.
 */
#include "platform/win32/win32_ui.h"

#include "platform/forms/input_form.h"
#include "platform/ui/shell.h"
#include "platform/win32/file_dialogs.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/win32_progress.h"

namespace platform::win32 {

HWND Win32Ui::Owner() const {
    return mainWindow_ != nullptr && mainWindow_->IsOpen() ? mainWindow_->Handle() : nullptr;
}

MsgResult Win32Ui::Message(MsgKind kind, const std::string& text, MsgButtons buttons,
                           std::optional<MsgResult> defaultButton) {
    return ShowMessageBox(Owner(), kind, text, buttons, defaultButton);
}

void Win32Ui::ShowError(const std::string& text) { ShowErrorBox(Owner(), text); }

std::optional<std::string> Win32Ui::ChooseFolder(const std::string& title) {
    return ChooseFolderDialog(Owner(), title);
}

std::optional<std::string> Win32Ui::ChooseFile(const FileDialogRequest& request) {
    return ChooseFileDialog(Owner(), request);
}

std::optional<std::string> Win32Ui::InputText(const std::string& caption, const std::string& prompt) {
    // Declared before the box that refers to it, so it is destroyed after it and can still be
    // asked for its answer once the modal run has ended.
    forms::InputBehaviour behaviour(caption, prompt);
    FormWindow box(forms::kInputForm, behaviour, FormOptions{.owner = Owner()});
    box.RunModal();
    return behaviour.Answer();
}

std::optional<std::string> Win32Ui::InputPassword(const std::string& caption, const std::string& prompt) {
    forms::InputBehaviour behaviour(caption, prompt);
    FormWindow box(forms::kPasswordInputForm, behaviour, FormOptions{.owner = Owner()});
    box.RunModal();
    return behaviour.Answer();
}

void Win32Ui::SetStatus(const std::string& text) {
    // Without an open main window, or with a form that names no status label, the text is dropped
    // silently.
    if (mainWindow_ == nullptr || !mainWindow_->IsOpen() || mainWindow_->Table().statusLabel.empty()) return;
    mainWindow_->SetText(mainWindow_->Table().statusLabel, text);
}

std::unique_ptr<Progress> Win32Ui::BeginProgress() { return std::make_unique<Win32Progress>(Owner()); }

void Win32Ui::ProcessEvents() { PumpMessages(); }

void Win32Ui::OpenInShell(const std::string& path) { OpenWithShell(path); }

// The qualification is needed: inside the class the plain name finds this member, which would call
// itself.
void Win32Ui::OpenInTextEditor(const std::string& path) { platform::OpenInTextEditor(path); }

}  // namespace platform::win32
