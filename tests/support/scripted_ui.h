#pragma once
// A platform::Ui for tests: it records every call and answers questions,
// folder and file dialogs and input boxes from queues the test fills. A
// dialog whose queue is empty throws, so a test never passes by an answer it
// did not expect to give.
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace test_support {

struct RecordedMessage {
    platform::MsgKind kind;
    std::string text;
    platform::MsgButtons buttons;
    std::optional<platform::MsgResult> defaultButton;
};

// Thrown when the code under test asks something the test gave no answer for.
class UnexpectedDialog : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedUi : public platform::Ui {
public:
    // Answers, taken in order. A message with the single OK button needs none.
    ScriptedUi& Answer(platform::MsgResult result);
    ScriptedUi& Folder(std::optional<std::string> folder);  // nullopt: the user cancels
    ScriptedUi& File(std::optional<std::string> path);
    ScriptedUi& Input(std::optional<std::string> text);
    // Progress windows report Cancel once CancelRequested() has been asked `checks` times.
    void CancelProgressAfter(int checks) { cancelAfter_ = checks; }

    // platform::Ui
    platform::MsgResult Message(platform::MsgKind kind, const std::string& text,
                                platform::MsgButtons buttons = platform::MsgButtons::Ok,
                                std::optional<platform::MsgResult> defaultButton = std::nullopt) override;
    void ShowError(const std::string& text) override;
    std::optional<std::string> ChooseFolder(const std::string& title) override;
    std::optional<std::string> ChooseFile(const platform::FileDialogRequest& request) override;
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt) override;
    std::optional<std::string> InputPassword(const std::string& caption, const std::string& prompt) override;
    void SetStatus(const std::string& text) override;
    std::unique_ptr<platform::Progress> BeginProgress() override;
    void OpenInShell(const std::string& path) override;
    void OpenInTextEditor(const std::string& path) override;

    // What was asked, in order of calls.
    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    std::vector<std::string> MessageTexts() const;
    const std::vector<std::string>& Errors() const { return errors_; }
    const std::vector<std::string>& Statuses() const { return statuses_; }
    const std::vector<std::string>& FolderTitles() const { return folderTitles_; }
    const std::vector<platform::FileDialogRequest>& FileRequests() const { return fileRequests_; }
    const std::vector<std::string>& OpenedInShell() const { return openedInShell_; }
    const std::vector<std::string>& OpenedInEditor() const { return openedInEditor_; }
    const std::vector<std::string>& ProgressTexts() const { return progressTexts_; }
    int ProgressWindowsOpened() const { return progressWindows_; }
    // Every position the progress bars were set to, in order.
    const std::vector<double>& ProgressFractions() const { return progressFractions_; }
    // Every call as one line ("INFO: text", "QUESTION: text", "ERROR: text",
    // "STATUS: text", "FOLDER: title", "FILE: title", "INPUT: prompt",
    // "OPEN: path", "EDIT: path", "PROGRESS"), to check their order.
    const std::vector<std::string>& Log() const { return log_; }
    // True when every queued answer was used.
    bool AllAnswersUsed() const;

private:
    class ScriptedProgress;

    std::deque<platform::MsgResult> answers_;
    std::deque<std::optional<std::string>> folders_, files_, inputs_;
    int cancelAfter_ = -1;
    int progressChecks_ = 0;
    int progressWindows_ = 0;
    std::vector<RecordedMessage> messages_;
    std::vector<std::string> errors_, statuses_, folderTitles_, openedInShell_, openedInEditor_;
    std::vector<std::string> progressTexts_, log_;
    std::vector<double> progressFractions_;
    std::vector<platform::FileDialogRequest> fileRequests_;
};

// "INFO", "WARNING", "ERROR", "QUESTION": the names batch mode prints.
std::string KindName(platform::MsgKind kind);

}  // namespace test_support
