#pragma once
// Runs a built program the way the host or a script would: arguments, a
// working folder, extra environment variables and text on standard input;
// captures the exit status and both outputs. A program that outlives the
// timeout is killed and the test fails, so a hung program never hangs CI.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

struct ProgramRun {
    std::string program;                 // a path; BinaryPath("src/bankexport/bankexport") for ours
    std::vector<std::string> arguments;  // without the program name
    std::string workingDir;              // "" keeps the test's current folder
    std::vector<std::pair<std::string, std::string>> environment;  // added to (or overriding) the test's own
    std::optional<std::string> standardInput;  // nullopt: standard input is empty (/dev/null)
    std::chrono::milliseconds timeout{60000};
};

struct ProgramResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    int signal = 0;     // the signal that ended it, 0 when it exited
    bool timedOut = false;
    std::string out;  // standard output
    std::string err;  // standard error
};

ProgramResult RunProgram(const ProgramRun& run);

// Paths inside the build tree and the source tree of the project.
std::string BinaryPath(std::string_view relative);
std::string SourcePath(std::string_view relative);

}  // namespace test_support
