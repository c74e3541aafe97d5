// The shared test helpers must themselves be right: a helper that hides an
// unasked question would let real faults through. RunProgram, which starts
// programs the system's way, is checked in test_support_posix_test.cpp and
// test_support_windows_test.cpp.
#include <gtest/gtest.h>

#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

using platform::MsgButtons;
using platform::MsgKind;
using platform::MsgResult;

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
