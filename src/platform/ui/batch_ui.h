#pragma once
// The Ui of batch mode: every message box is printed to standard error as one
// block (its kind, then its text); questions take the next --answer; the
// folder browser takes --dest; a file dialog takes the option named by the
// request; status texts go to standard error prefixed with "STATUS: ".
#include <deque>
#include <iosfwd>
#include <map>
#include <string>

#include "platform/program/command_line.h"
#include "platform/ui/ui.h"

namespace platform {

class BatchUi : public Ui {
public:
    explicit BatchUi(const CommandLine& commandLine);
    BatchUi(const CommandLine& commandLine, std::ostream& err);  // tests capture the output

    MsgResult Message(MsgKind kind, const std::string& text, MsgButtons buttons,
                      std::optional<MsgResult> defaultButton) override;
    void ShowError(const std::string& text) override;
    std::optional<std::string> ChooseFolder(const std::string& title) override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt) override;
    std::optional<std::string> InputPassword(const std::string& caption, const std::string& prompt) override;
    void SetStatus(const std::string& text) override;
    std::unique_ptr<Progress> BeginProgress() override;
    void OpenInShell(const std::string& path) override;       // prints "OPEN: path"
    void OpenInTextEditor(const std::string& path) override;  // prints "EDIT: path"

private:
    const CommandLine& commandLine_;
    std::ostream& err_;
    std::deque<std::string> answers_;
};

// Exit statuses of batch mode.
inline constexpr int kExitDone = 0;
inline constexpr int kExitStopped = 1;
inline constexpr int kExitError = 2;

}  // namespace platform
