/*
 * Runs a tool's function between a common start and a common error exit: what it returns becomes
 * the exit status, and a std::exception ends here as a message.
 */
#include "platform/program/tool_main.h"

#include <exception>
#include <iostream>

#include "platform/program/console.h"
#include "platform/program/program_arguments.h"

namespace platform {

int RunTool(int rawArgc, char** rawArgv, const ProgramUsage& usage,
            const std::function<int(const std::vector<std::string>& args)>& run) {
    // argv below points into this object, so it must outlive those uses.
    ProgramArguments arguments(rawArgc, rawArgv);
    const int argc = arguments.Count();
    char** argv = arguments.Values();
    AttachParentConsole();
    if (const auto status = AnswerInfoOption(argc, argv, usage, std::cout)) return *status;
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        // Puts the output written so far ahead of the error message.
        std::cout.flush();
        std::cerr << "Errore: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace platform
