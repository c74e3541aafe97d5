#pragma once
// The Ui of the windows: Qt message boxes (caption: the application title),
// the folder browser, the file dialog, the status label, the progress window.
#include <QString>
#include <memory>

#include "platform/ui/message_texts.h"
#include "platform/ui/ui.h"

class QLabel;
class QMessageBox;
class QWidget;

namespace platform {

class QtUi : public Ui {
public:
    // `mainWindow` parents the dialogs; `statusLabel` receives SetStatus (may be null).
    QtUi(QWidget* mainWindow, QLabel* statusLabel);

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

    void SetStatusLabel(QLabel* label) { statusLabel_ = label; }

private:
    QWidget* mainWindow_;
    QLabel* statusLabel_;
};

QString ToQString(const std::string& utf8);
std::string FromQString(const QString& text);

// The caption of message boxes and of the progress window. Kept apart from
// QGuiApplication::applicationDisplayName because setting that one makes the
// Linux window systems append it to every window title ("Title — App").
void SetApplicationTitle(const std::string& title);
QString ApplicationTitle();  // the title set, else the application name

// "Zip file|*.zip|Tutti|*.*" (masks separated by ";") as a Qt name filter:
// "Zip file (*.zip);;Tutti (*.*)".
QString QtFileFilter(const std::string& filter);

// The boxes QtUi shows: Message's, and ShowError's standard error box.
std::unique_ptr<QMessageBox> NewMessageBox(MsgKind kind, const std::string& text, MsgButtons buttons,
                                           std::optional<MsgResult> defaultButton, QWidget* parent);
std::unique_ptr<QMessageBox> NewErrorBox(const std::string& text, QWidget* parent);

}  // namespace platform
