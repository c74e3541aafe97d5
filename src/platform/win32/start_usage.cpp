/*
 * Passes the command line to AnswerCommandLine with the standard streams and a callback that shows
 * the reason, a blank line and the help in a warning box titled with the program name; its answer
 * is returned unchanged.
 */
#include <iostream>

#include "platform/program/start_usage.h"
#include "platform/win32/message_box.h"

namespace platform {

std::optional<int> AnswerStartCommandLine(int argc, char** argv, const ProgramUsage& usage,
                                          const std::vector<std::string>& valueOptions,
                                          const std::vector<std::string>& flagOptions) {
    return AnswerCommandLine(argc, argv, usage, valueOptions, flagOptions, std::cout, std::cerr,
                             [&](const std::string& reason, const std::string& help) {
                                 win32::ShowMessageBox(usage.program, reason + "\n\n" + help, win32::BoxIcon::Warning);
                             });
}

}  // namespace platform
