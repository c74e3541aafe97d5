// RunProgram must itself be right on Windows too: the command line rebuilt from
// the arguments, the environment block, the pipes and the deadline are all its
// own there. The programs it starts are Windows' command interpreter's.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

TEST(RunProgram, ArgumentsFolderEnvironmentAndExitCode) {
    TempDir dir;
    ProgramRun run;
    run.program = "cmd.exe";
    run.arguments = {"/c", "cd & echo %KV_X%& exit 3"};
    run.workingDir = dir.Path();
    run.environment = {{"KV_X", "valore con spazi"}};
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, dir.Path() + "\r\nvalore con spazi\r\n");
}

TEST(RunProgram, StandardInputReachesTheProgram) {
    ProgramRun run;
    run.program = "cmd.exe";
    run.arguments = {"/c", "set /p riga=& call echo %riga%"};
    run.standardInput = "dal test\r\n";
    EXPECT_EQ(RunProgram(run).out, "dal test\r\n");
}

TEST(RunProgram, AHungProgramFailsTheTestInsteadOfHangingIt) {
    ProgramRun run;
    run.program = "cmd.exe";
    run.arguments = {"/c", "ping -n 30 127.0.0.1 >nul"};
    run.timeout = std::chrono::milliseconds(300);
    ProgramResult result;
    EXPECT_NONFATAL_FAILURE(result = RunProgram(run), "did not end within");
    EXPECT_TRUE(result.timedOut);
}

TEST(RunProgram, AMissingProgramIsReportedAsTheShellWould) {
    ProgramRun run;
    run.program = "C:\\nonexistent\\program.exe";
    EXPECT_EQ(RunProgram(run).exitCode, 127);
}

}  // namespace
}  // namespace test_support
