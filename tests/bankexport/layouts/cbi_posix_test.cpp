// Where mode "7" puts its discard log on a POSIX system: the program's folder,
// else the user's state folder ($XDG_STATE_HOME, ~/.local/state).
#include <gtest/gtest.h>

#include <filesystem>

#include "bank_test_support.h"
#include "cbi_fixture.h"

namespace {

using namespace bank_test;

// An installed program lives in a folder nobody may write: the log folder then
// goes under the user's state folder. The program's folder is made unusable in
// a way that holds for root too: "var" beside the program is a regular file.
TEST_F(CbiTest, TheLogFolderFallsBackToTheUserStateFolderWhenTheProgramFolderIsReadOnly) {
    namespace fs = std::filesystem;
    const std::string state = folder.Temp().MakeDir("state");
    const std::string home = folder.Temp().MakeDir("home");
    const std::string blockedHome = folder.Temp().MakeDir("blocked-home");
    folder.Temp().Write("blocked-home/.local", "");
    const std::string sub = "/var/log/Zel/Zelxba";
    const std::string inProgram = " (nella cartella del programma)";
    const std::string inState = " (nella cartella dello stato dell'utente: quella del programma non è scrivibile)";
    struct Case {
        bool readOnlyProgram;
        std::string xdgStateHome, home;
        std::string logDir;  // "" when no folder can be used
        std::string where;
    };
    const std::vector<Case> cases{
        {false, state, home, folder.LogDir(), inProgram},
        {true, state, home, state + sub, inState},
        {true, "", home, home + "/.local/state" + sub, inState},
        {true, "relativa", home, home + "/.local/state" + sub, inState},  // only an absolute path counts
        {true, "", blockedHome, "", ""},
    };
    folder.AddList(3, TodayPacketDate(), {10, 11}, {});
    folder.mandati.rows = {Mandato("10", "501", "1"), Mandato("11", "502", "2")};
    const fs::path programDir = folder.ProgramDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logDir);
        fs::remove_all(programDir / "var");
        fs::remove_all(state + "/var");
        fs::remove_all(home + "/.local");
        fs::remove_all(folder.Dest(""));
        fs::create_directory(folder.Dest(""));
        if (c.readOnlyProgram) folder.Temp().Write("bin/var", "");
        fs::permissions(programDir, c.readOnlyProgram ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
        folder.environment = {{"XDG_STATE_HOME", c.xdgStateHome}, {"HOME", c.home}};
        const auto run = Run("3");
        fs::permissions(programDir, fs::perms::owner_all);

        if (c.logDir.empty()) {
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find("ERROR\nCartella non creata!!"), std::string::npos) << run.err;
            EXPECT_TRUE(folder.DestFiles().empty());
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> logs = BankFolder::FilesIn(c.logDir);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(ReadRecords(c.logDir + "/" + logs.front()),
                  (std::vector<std::string>{"Mandati Scartati", "Codice: 502 data: 10/03/2024"}));
        const std::string log = c.logDir + "/" + logs.front();
        EXPECT_NE(run.err.find("STATUS: Mandati scartati: il registro è " + log + c.where + "\n"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("EDIT: " + log), std::string::npos) << run.err;
        EXPECT_EQ(folder.DestFiles(), std::vector<std::string>{"CBI.zip"});
    }
}

}  // namespace
