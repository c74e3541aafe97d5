// RunProgram must itself be right: a helper that hides a hang would let real
// faults through. The programs it starts here are POSIX shell scripts.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace test_support {
namespace {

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

}  // namespace
}  // namespace test_support
