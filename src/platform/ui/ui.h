#pragma once
// How the programs' logic talks to the person. Logic never calls Qt: it gets a
// Ui. Implementations: QtUi (real windows), BatchUi (standard error and
// command-line answers), and the scripted one of the tests.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class MsgKind { Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

// A modeless progress window with a Cancel button (the archive component's).
class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetText(const std::string& text) = 0;  // the file being worked on
    virtual void SetFraction(double done) = 0;          // 0..1
    virtual void Hide() = 0;
    virtual void Show() = 0;
    // Lets the window process pending input; true once the user pressed Cancel.
    virtual bool CancelRequested() = 0;
};

struct FileDialogRequest {
    std::string title = {};
    std::string filter = {};       // "Zip file|*.zip" style, pairs separated by "|"
    std::string initialDir = {};   // may be empty
    std::string batchOption = {};  // the command-line option that answers it in batch mode, e.g. "archive"
    bool save = false;        // a file to write (the dialog asks before overwriting) instead of one to open
};

class Ui {
public:
    virtual ~Ui() = default;

    // A message box with the application title as caption. `defaultButton`
    // is the preselected answer (nullopt: the toolkit's usual one).
    virtual MsgResult Message(MsgKind kind, const std::string& text,
                              MsgButtons buttons = MsgButtons::Ok,
                              std::optional<MsgResult> defaultButton = std::nullopt) = 0;
    // The standard error box of the application for an error that ended an operation.
    virtual void ShowError(const std::string& text) = 0;

    // Folder browser; nullopt when cancelled. The result has no guaranteed trailing separator.
    virtual std::optional<std::string> ChooseFolder(const std::string& title) = 0;
    // File-open (or, with request.save, file-save) dialog; nullopt when cancelled.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
    // Input box (text typed by the user); nullopt when cancelled.
    virtual std::optional<std::string> InputText(const std::string& caption, const std::string& prompt) = 0;
    // The same for a secret (a certificate's password): what is typed shows as
    // bullets; the caller wipes the answer once used and never logs it.
    virtual std::optional<std::string> InputPassword(const std::string& caption, const std::string& prompt) = 0;

    // The status label of the main window (laInformation).
    virtual void SetStatus(const std::string& text) = 0;
    // A progress window; destroyed (closed) when the pointer is released.
    virtual std::unique_ptr<Progress> BeginProgress() = 0;
    // Lets the window repaint during a long synchronous step.
    virtual void ProcessEvents() {}

    // The shell's "open" verb (folder, PDF); never blocks.
    virtual void OpenInShell(const std::string& path) = 0;
    // The system text editor on a file; never blocks.
    virtual void OpenInTextEditor(const std::string& path) = 0;
};

}  // namespace platform
