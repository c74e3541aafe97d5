// Batch mode where only POSIX can show it: the user's configuration folder
// named by $XDG_CONFIG_HOME, and a disk that fills up (a file size limit). On
// Windows the settings' places are in service_settings_windows_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/textfile.h"
#include "sendflows_fixture.h"

namespace sendflows_test {
namespace {

class BatchPosix : public FlowServiceTest {
protected:
    WorkingFolder folder_;
};

// Installed, sendflows finds its settings where an administrator puts them:
// without --settings, the user's configuration folder comes first (before
// /etc/kormavale and the program's folder), and a named file wins over it.
TEST_F(BatchPosix, WithoutSettingsOptionTheUsersConfigurationFolderIsRead) {
    stub_.AddRule(Rule("", "", Answer(kAcceptedFlowBody)));
    const std::string userSettings = folder_.Dir().Write(
        "config/kormavale/sendflows.ini", platform::ReadFileBytes(folder_.Settings(stub_)));
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath("src/sendflows/sendflows");
    run.arguments = {"FB", "2", folder_.Base(), "Post", "--batch", "--user", "mario.rossi"};
    run.environment = {{"XDG_CONFIG_HOME", folder_.ConfigDir()}, {"LC_ALL", "C"}};
    run.standardInput = "Segreta\n";
    auto result = test_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(stub_.Requests().size(), 1u);

    folder_.Dir().Write("config/kormavale/sendflows.ini", "[Servizio]\nProduzione=http://127.0.0.1:1/\n");
    result = test_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Indirizzo del servizio non sicuro (serve https://) in " + userSettings),
              std::string::npos)
        << result.err;

    run.arguments.insert(run.arguments.end(), {"--settings", folder_.Settings(stub_)});
    result = test_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(stub_.Requests().size(), 2u);
}

TEST_F(BatchPosix, NoRoomToRecordTheOutcomeStopsBeforeSending) {
    stub_.AddRule(Rule("", "", Answer(kAcceptedFlowBody)));
    // A file size limit stands for a full disk: the outcome could not be saved.
    folder_.SetLauncher({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 2048; exec \"$0\" \"$@\""});
    std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    for (const char* operation : {"Post", "Cancella", "EsitoInvioDati"}) {
        SCOPED_TRACE(operation);
        auto result = folder_.Run(stub_, {"FB", "2", folder_.Base(), operation, "--user", "mario.rossi"}, "Segreta\n");
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find("Impossibile aggiornare il file"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("nulla è stato inviato al servizio"), std::string::npos) << result.err;
        EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
    }
    EXPECT_TRUE(stub_.Requests().empty());
    // No probe is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Dir().File("base/usr/zel")))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace sendflows_test
