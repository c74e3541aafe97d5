/*
 * Holds the part of running a program that is the same on every system. RunProgram hands the run
 * to RunNative and turns a timeout into a test failure, while MergeEnvironment works out the
 * variables the program starts with.
 */
#include "run_program.h"

#include <map>

#include <gtest/gtest.h>

#include "run_program_native.h"

namespace test_support {

std::vector<std::string> MergeEnvironment(const std::vector<std::string>& current,
                                          const std::vector<std::pair<std::string, std::string>>& extra) {
    // The map keeps one value per name, and extra is applied last so that it wins: A=1 in current
    // with A=2 in extra gives A=2.
    std::map<std::string, std::string> variables;
    for (const std::string& text : current) {
        // Windows keeps per-drive folders as "=C:=C:\..." entries: the name
        // starts after the first character.
        const size_t eq = text.find('=', 1);
        if (eq != std::string::npos) variables[text.substr(0, eq)] = text.substr(eq + 1);
    }
    for (const auto& [name, value] : extra) variables[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : variables) out.push_back(name + "=" + value);
    return out;
}

std::string BinaryPath(std::string_view relative) {
    return std::string(KV_BINARY_DIR) + "/" + std::string(relative) + kProgramSuffix;
}

std::string SourcePath(std::string_view relative) { return std::string(KV_SOURCE_DIR) + "/" + std::string(relative); }

ProgramResult RunProgram(const ProgramRun& run) {
    ProgramResult result = RunNative(run);
    // ADD_FAILURE marks the test as failed without stopping it, so the caller still receives the
    // output gathered so far.
    if (result.timedOut)
        ADD_FAILURE() << run.program << " did not end within " << run.timeout.count() << " ms\nstderr:\n" << result.err;
    return result;
}

}  // namespace test_support
