// The Ui of batch mode: what it prints and how it answers.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/batch_ui.h"
#include "platform/errors.h"

namespace platform {
namespace {

// Drives the batch-mode interface from made-up command lines and checks both its return values and
// the text it writes. Each test builds one BatchRun, which parses the arguments, hands the parsed
// line and a string stream to the interface, and keeps all three alive together. Scripted answers
// are used up in order, so the sequence of questions in a test matters. Everything printed gathers
// in err, which the tests compare whole or search for a part.
struct BatchRun {
    explicit BatchRun(std::vector<const char*> arguments) : line(MakeLine(std::move(arguments))), ui(line, err) {}
    static CommandLine MakeLine(std::vector<const char*> arguments) {
        // The first entry stands where argv holds the program's name, so the options given by a
        // test begin at index 1.
        arguments.insert(arguments.begin(), "program");
        return CommandLine(static_cast<int>(arguments.size()), arguments.data(), {"archive"});
    }
    // Members are constructed in the order they are declared here, so ui has to stay last: its
    // constructor receives line and err.
    CommandLine line;
    std::ostringstream err;
    BatchUi ui;
};

TEST(BatchUi, MessagesArePrintedAsBlocks) {
    BatchRun run({"--batch"});
    EXPECT_EQ(run.ui.Message(MsgKind::Information, "Esportazione completata", MsgButtons::Ok, std::nullopt),
              MsgResult::Ok);
    run.ui.Message(MsgKind::Warning, "riga 1\r\nriga 2", MsgButtons::Ok, std::nullopt);
    run.ui.ShowError("'x' non è un valore intero valido");
    run.ui.SetStatus("Elaborazione mandati");
    run.ui.OpenInShell("/out/");
    run.ui.OpenInTextEditor("/out/scarti.log");
    EXPECT_EQ(run.err.str(),
              "INFO\nEsportazione completata\n\n"
              "WARNING\nriga 1\r\nriga 2\n\n"
              "ERROR\n'x' non è un valore intero valido\n\n"
              "STATUS: Elaborazione mandati\n"
              "OPEN: /out/\n"
              "EDIT: /out/scarti.log\n");
}

TEST(BatchUi, QuestionsTakeTheAnswersInOrderThenStop) {
    BatchRun run({"--answer", "yes", "--answer", "no", "--answer", "cancel", "--answer", "yes", "--answer", "no"});
    EXPECT_EQ(run.ui.Message(MsgKind::Question, "q1", MsgButtons::YesNo, std::nullopt), MsgResult::Yes);
    EXPECT_EQ(run.ui.Message(MsgKind::Question, "q2", MsgButtons::YesNoCancel, std::nullopt), MsgResult::No);
    // A box without a Cancel button turns the answer "cancel" into No; in the same way the
    // OK/Cancel boxes below read "yes" as Ok and "no" as Cancel.
    EXPECT_EQ(run.ui.Message(MsgKind::Question, "q3", MsgButtons::YesNo, std::nullopt), MsgResult::No);
    EXPECT_EQ(run.ui.Message(MsgKind::Question, "q4", MsgButtons::OkCancel, std::nullopt), MsgResult::Ok);
    // An OK box takes no answer: the last one is still there for the next question.
    EXPECT_EQ(run.ui.Message(MsgKind::Information, "info", MsgButtons::Ok, std::nullopt), MsgResult::Ok);
    EXPECT_EQ(run.ui.Message(MsgKind::Warning, "q5", MsgButtons::OkCancel, std::nullopt), MsgResult::Cancel);
    // None left: the answer that stops the operation.
    EXPECT_EQ(run.ui.Message(MsgKind::Question, "q6", MsgButtons::YesNo, std::nullopt), MsgResult::No);
    EXPECT_EQ(run.ui.Message(MsgKind::Question, "q7", MsgButtons::YesNoCancel, std::nullopt), MsgResult::Cancel);
    EXPECT_EQ(run.ui.Message(MsgKind::Question, "q8", MsgButtons::OkCancel, std::nullopt), MsgResult::Cancel);
    EXPECT_NE(run.err.str().find("QUESTION\nq6\n\n"), std::string::npos);
}

TEST(BatchUi, AnswersOtherThanYesNoCancelAreRefused) {
    // The refusal comes while BatchRun is being built, before any question is asked.
    EXPECT_THROW(BatchRun({"--answer", "si"}), AppError);
}

TEST(BatchUi, DialogsTakeTheirOptions) {
    BatchRun run({"--dest", "/out", "--archive", "/in/vidcons2023.zip"});
    EXPECT_EQ(run.ui.ChooseFolder("Scegli la cartella di destinazione"), "/out");
    // The last field, "archive", is the option name that MakeLine registers, and the path given
    // with --archive comes back as the chosen file.
    EXPECT_EQ(run.ui.ChooseFile({"Apri", "Zip file|*.zip", "", "archive"}), "/in/vidcons2023.zip");
    EXPECT_EQ(run.ui.InputText("Password", "Password:"), std::nullopt);
}

TEST(BatchUi, MissingDialogOptionsAreErrorsNamingTheOption) {
    BatchRun run({"--batch"});
    try {
        run.ui.ChooseFolder("Scegli la cartella di destinazione");
        FAIL();
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Opzione --dest mancante: cartella di destinazione richiesta");
    }
    try {
        run.ui.ChooseFile({"Apri archivio", "Zip file|*.zip", "", "archive"});
        FAIL();
    } catch (const AppError& e) {
        EXPECT_NE(std::string(e.what()).find("--archive"), std::string::npos) << e.what();
    }
}

TEST(BatchUi, ProgressIsPrintedSparingly) {
    BatchRun run({});
    {
        std::unique_ptr<Progress> progress = run.ui.BeginProgress();
        progress->SetText("wait ...");
        progress->SetText("c_modk.txt");
        progress->SetText("c_modk.txt");
        // These 1001 calls must shrink to ten lines: the starting 0 and the values between two
        // steps print nothing, and neither does the repeated c_modk.txt above.
        for (int i = 0; i <= 1000; ++i) progress->SetFraction(i / 1000.0);
        EXPECT_FALSE(progress->CancelRequested());
    }
    const std::string out = run.err.str();
    EXPECT_NE(out.find("PROGRESS: c_modk.txt\n"), std::string::npos);
    EXPECT_NE(out.find("PROGRESS: 50%\n"), std::string::npos);
    EXPECT_NE(out.find("PROGRESS: 100%\n"), std::string::npos);
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    EXPECT_EQ(lines, 12u);  // two names and ten steps
}

}  // namespace
}  // namespace platform
