/*
 * Records each call before it looks for an answer, so a dialog that ends in UnexpectedDialog still
 * leaves its log line. Answers wait in one queue per kind of dialog and leave from the front,
 * while log_ alone keeps the order across the kinds. Progress windows hold no record of their own:
 * they write into the ScriptedUi that opened them, which must therefore outlive them.
 */
#include "scripted_ui.h"

namespace test_support {

std::string KindName(platform::MsgKind kind) {
    switch (kind) {
        case platform::MsgKind::Information: return "INFO";
        case platform::MsgKind::Warning: return "WARNING";
        case platform::MsgKind::Error: return "ERROR";
        case platform::MsgKind::Question: return "QUESTION";
    }
    // Reached for a value with no case above; without it the function would end with no return
    // value, which is undefined.
    return "?";
}

class ScriptedUi::ScriptedProgress : public platform::Progress {
public:
    explicit ScriptedProgress(ScriptedUi& owner) : owner_(owner) {}
    void SetText(const std::string& text) override { owner_.progressTexts_.push_back(text); }
    void SetFraction(double done) override { owner_.progressFractions_.push_back(done); }
    void Hide() override {}
    void Show() override {}
    bool CancelRequested() override {
        ++owner_.progressChecks_;
        // The count already includes this call: with cancelAfter_ at 2, checks one and two return
        // false and the third true; 0 cancels at the first, a negative value never. The count
        // belongs to the owner, so a second progress window carries on from the first.
        return owner_.cancelAfter_ >= 0 && owner_.progressChecks_ > owner_.cancelAfter_;
    }

private:
    ScriptedUi& owner_;
};

namespace {

template <typename T>
T Take(std::deque<T>& queue, const std::string& what) {
    // Must come before front(), which is undefined on an empty deque.
    if (queue.empty()) throw UnexpectedDialog("ScriptedUi: no answer queued for " + what);
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

}  // namespace

ScriptedUi& ScriptedUi::Answer(platform::MsgResult result) {
    answers_.push_back(result);
    return *this;
}

ScriptedUi& ScriptedUi::Folder(std::optional<std::string> folder) {
    folders_.push_back(std::move(folder));
    return *this;
}

ScriptedUi& ScriptedUi::File(std::optional<std::string> path) {
    files_.push_back(std::move(path));
    return *this;
}

ScriptedUi& ScriptedUi::Input(std::optional<std::string> text) {
    // Text and password boxes share this queue, so their answers must be queued in the order the
    // boxes will appear.
    inputs_.push_back(std::move(text));
    return *this;
}

platform::MsgResult ScriptedUi::Message(platform::MsgKind kind, const std::string& text,
                                        platform::MsgButtons buttons,
                                        std::optional<platform::MsgResult> defaultButton) {
    messages_.push_back({kind, text, buttons, defaultButton});
    log_.push_back(KindName(kind) + ": " + text);
    // Returns without touching answers_, so an answer queued by mistake for this message would go
    // to the next question.
    if (buttons == platform::MsgButtons::Ok) return platform::MsgResult::Ok;
    return Take(answers_, "the question \"" + text + "\"");
}

void ScriptedUi::ShowError(const std::string& text) {
    // Kept apart from messages_, though the log line looks the same as that of a Message of kind
    // Error.
    errors_.push_back(text);
    log_.push_back("ERROR: " + text);
}

std::optional<std::string> ScriptedUi::ChooseFolder(const std::string& title) {
    folderTitles_.push_back(title);
    log_.push_back("FOLDER: " + title);
    return Take(folders_, "the folder browser \"" + title + "\"");
}

std::optional<std::string> ScriptedUi::ChooseFile(const platform::FileDialogRequest& request) {
    fileRequests_.push_back(request);
    log_.push_back("FILE: " + request.title);
    return Take(files_, "the file dialog \"" + request.title + "\"");
}

std::optional<std::string> ScriptedUi::InputText(const std::string& caption, const std::string& prompt) {
    log_.push_back("INPUT: " + prompt);
    return Take(inputs_, "the input box \"" + caption + "\"");
}

std::optional<std::string> ScriptedUi::InputPassword(const std::string& caption, const std::string& prompt) {
    log_.push_back("PASSWORD: " + prompt);  // the prompt only, as a window would show it
    return Take(inputs_, "the password box \"" + caption + "\"");
}

void ScriptedUi::SetStatus(const std::string& text) {
    statuses_.push_back(text);
    log_.push_back("STATUS: " + text);
}

std::unique_ptr<platform::Progress> ScriptedUi::BeginProgress() {
    ++progressWindows_;
    log_.push_back("PROGRESS");
    return std::make_unique<ScriptedProgress>(*this);
}

void ScriptedUi::OpenInShell(const std::string& path) {
    openedInShell_.push_back(path);
    log_.push_back("OPEN: " + path);
}

void ScriptedUi::OpenInTextEditor(const std::string& path) {
    openedInEditor_.push_back(path);
    log_.push_back("EDIT: " + path);
}

std::vector<std::string> ScriptedUi::MessageTexts() const {
    std::vector<std::string> texts;
    for (const RecordedMessage& message : messages_) texts.push_back(message.text);
    return texts;
}

bool ScriptedUi::AllAnswersUsed() const {
    // Looks at the queues only: a cancel set for progress windows but never reached does not
    // count.
    return answers_.empty() && folders_.empty() && files_.empty() && inputs_.empty();
}

}  // namespace test_support
