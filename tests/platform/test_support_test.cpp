// The shared test helpers must themselves be right: a helper that hides a
// hang or an unasked question would let real faults through.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <csignal>

#include "support/run_program.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

using platform::MsgButtons;
using platform::MsgKind;
using platform::MsgResult;

TEST(RunProgram, ArgumentsFolderEnvironmentInputAndOutputs) {
    TempDir dir;
    ProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", "pwd; echo \"$KV_X $1\"; cat >&2; exit 3", "sh", "arg one"};
    run.workingDir = dir.Path();
    run.environment = {{"KV_X", "valore"}};
    run.standardInput = std::string(100000, 'x');  // more than a pipe holds
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, dir.Path() + "\nvalore arg one\n");
    EXPECT_EQ(result.err, std::string(100000, 'x'));
}

TEST(RunProgram, AHungProgramFailsTheTestInsteadOfHangingIt) {
    ProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", "sleep 30"};
    run.timeout = std::chrono::milliseconds(300);
    ProgramResult result;
    EXPECT_NONFATAL_FAILURE(result = RunProgram(run), "did not end within");
    EXPECT_TRUE(result.timedOut);
}

TEST(RunProgram, SignalsAndMissingPrograms) {
    ProgramRun run;
    run.program = "/bin/sh";
    run.arguments = {"-c", "kill -SEGV $$"};
    EXPECT_EQ(RunProgram(run).signal, SIGSEGV);
    run.program = "/nonexistent/program";
    EXPECT_EQ(RunProgram(run).exitCode, 127);
}

TEST(ScriptedUi, RecordsEverythingAndAnswersFromTheQueues) {
    ScriptedUi ui;
    ui.Answer(MsgResult::Yes).Folder("/out").File(std::nullopt).Input("x");
    EXPECT_EQ(ui.Message(MsgKind::Information, "fatto"), MsgResult::Ok);  // an OK box takes no answer
    EXPECT_EQ(ui.Message(MsgKind::Question, "continuare?", MsgButtons::YesNo), MsgResult::Yes);
    EXPECT_EQ(ui.ChooseFolder("Scegli la cartella di destinazione"), "/out");
    EXPECT_EQ(ui.ChooseFile({"Apri", "Zip file|*.zip", "", "archive"}), std::nullopt);
    EXPECT_EQ(ui.InputText("c", "p"), "x");
    ui.SetStatus("s");
    ui.ShowError("e");
    ui.OpenInShell("/out/");
    EXPECT_TRUE(ui.AllAnswersUsed());
    EXPECT_EQ(ui.Log(), (std::vector<std::string>{"INFO: fatto", "QUESTION: continuare?",
                                                  "FOLDER: Scegli la cartella di destinazione", "FILE: Apri",
                                                  "INPUT: p", "STATUS: s", "ERROR: e", "OPEN: /out/"}));
    EXPECT_THROW(ui.Message(MsgKind::Question, "ancora?", MsgButtons::YesNo), UnexpectedDialog);
    EXPECT_THROW(ui.ChooseFolder("t"), UnexpectedDialog);
}

TEST(ScriptedUi, ProgressCancelsWhenTold) {
    ScriptedUi ui;
    ui.CancelProgressAfter(2);
    auto progress = ui.BeginProgress();
    progress->SetText("a.txt");
    EXPECT_FALSE(progress->CancelRequested());
    EXPECT_FALSE(progress->CancelRequested());
    EXPECT_TRUE(progress->CancelRequested());
    EXPECT_EQ(ui.ProgressTexts(), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(ui.ProgressWindowsOpened(), 1);
}

}  // namespace
}  // namespace test_support
