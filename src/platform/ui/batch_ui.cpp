#include "platform/ui/batch_ui.h"

#include <cmath>
#include <iostream>

#include "platform/errors.h"

namespace platform {
namespace {

const char* KindName(MsgKind kind) {
    switch (kind) {
        case MsgKind::Information: return "INFO";
        case MsgKind::Warning: return "WARNING";
        case MsgKind::Error: return "ERROR";
        case MsgKind::Question: return "QUESTION";
    }
    return "INFO";
}

// The answer that stops the operation, for a question nobody answered.
MsgResult StoppingAnswer(MsgButtons buttons) {
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Cancel;
}

// An --answer mapped onto the buttons the box has; a button it lacks
// becomes the stopping answer.
MsgResult MapAnswer(const std::string& answer, MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        // "no" has no button here, so it counts as Cancel just as "cancel" does.
        case MsgButtons::OkCancel: return answer == "yes" ? MsgResult::Ok : MsgResult::Cancel;
        case MsgButtons::YesNo: return answer == "yes" ? MsgResult::Yes : MsgResult::No;
        case MsgButtons::YesNoCancel:
            return answer == "yes" ? MsgResult::Yes : answer == "no" ? MsgResult::No : MsgResult::Cancel;
    }
    return StoppingAnswer(buttons);
}

// Progress of batch mode: the file names and a line per tenth of the work,
// enough to see that a long job moves without flooding the output.
class BatchProgress : public Progress {
public:
    explicit BatchProgress(std::ostream& err) : err_(err) {}
    void SetText(const std::string& text) override {
        // Only an immediate repeat is dropped: A, B, A prints three lines. An empty first text
        // prints nothing, because lastText_ starts empty.
        if (text == lastText_) return;
        lastText_ = text;
        err_ << "PROGRESS: " << text << '\n' << std::flush;
    }
    void SetFraction(double done) override {
        // Written as a negation so that NaN is turned away together with negative values; it must
        // not reach the cast to int below.
        if (!(done >= 0)) return;
        // Rounds down to a tenth and caps at 10: 0.37 gives 3 and prints "30%", 1.5 gives 10 and
        // prints "100%".
        const int tenth = static_cast<int>(std::floor(std::min(done, 1.0) * 10));
        // Prints only when the tenth rises. Since lastTenth_ starts at 0, "0%" is never printed,
        // and a fraction that falls back stays silent until it passes the highest tenth reached.
        if (tenth <= lastTenth_) return;
        lastTenth_ = tenth;
        err_ << "PROGRESS: " << tenth * 10 << "%\n" << std::flush;
    }
    void Hide() override {}
    void Show() override {}
    bool CancelRequested() override { return false; }

private:
    std::ostream& err_;
    std::string lastText_;
    int lastTenth_ = 0;
};

}  // namespace

BatchUi::BatchUi(const CommandLine& commandLine) : BatchUi(commandLine, std::cerr) {}

BatchUi::BatchUi(const CommandLine& commandLine, std::ostream& err) : commandLine_(commandLine), err_(err) {
    // The values are checked here, so a mistyped answer stops the program before any question is
    // put, not halfway through the work.
    for (const std::string& answer : commandLine.Options("answer")) {
        if (answer != "yes" && answer != "no" && answer != "cancel")
            throw AppError("Valore non valido per --answer: \"" + answer + "\" (ammessi: yes, no, cancel)");
        answers_.push_back(answer);
    }
}

MsgResult BatchUi::Message(MsgKind kind, const std::string& text, MsgButtons buttons,
                           std::optional<MsgResult> /*defaultButton*/) {
    err_ << KindName(kind) << '\n' << text << "\n\n" << std::flush;
    // A box with only OK returns before the queue is touched, so a notice between two questions
    // does not use up an answer.
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    // With "--answer yes --answer no", the first two questions get those answers and a third YesNo
    // question gets No from here.
    if (answers_.empty()) return StoppingAnswer(buttons);
    const std::string answer = answers_.front();
    answers_.pop_front();
    return MapAnswer(answer, buttons);
}

void BatchUi::ShowError(const std::string& text) { err_ << "ERROR\n" << text << "\n\n" << std::flush; }

std::optional<std::string> BatchUi::ChooseFolder(const std::string& /*title*/) {
    const std::optional<std::string> dest = commandLine_.Option("dest");
    if (!dest) throw AppError("Opzione --dest mancante: cartella di destinazione richiesta");
    return dest;
}

std::optional<std::string> BatchUi::ChooseFile(const FileDialogRequest& request) {
    // An empty batchOption means that no option can supply this file, so the call ends in the
    // error below, which then shows "(nessuna)" as the option.
    const std::optional<std::string> path =
        request.batchOption.empty() ? std::nullopt : commandLine_.Option(request.batchOption);
    if (!path) {
        const std::string option = request.batchOption.empty() ? "(nessuna)" : "--" + request.batchOption;
        throw AppError("Opzione " + option + " mancante: file richiesto (\"" + request.title + "\")");
    }
    return path;
}

std::optional<std::string> BatchUi::InputText(const std::string& /*caption*/, const std::string& /*prompt*/) {
    return std::nullopt;  // nobody types in batch mode: the box is cancelled
}

std::optional<std::string> BatchUi::InputPassword(const std::string& /*caption*/, const std::string& /*prompt*/) {
    return std::nullopt;  // a batch run takes its password on standard input, before it starts
}

void BatchUi::SetStatus(const std::string& text) { err_ << "STATUS: " << text << '\n' << std::flush; }

std::unique_ptr<Progress> BatchUi::BeginProgress() { return std::make_unique<BatchProgress>(err_); }

void BatchUi::OpenInShell(const std::string& path) { err_ << "OPEN: " << path << '\n' << std::flush; }

void BatchUi::OpenInTextEditor(const std::string& path) { err_ << "EDIT: " << path << '\n' << std::flush; }

}  // namespace platform
