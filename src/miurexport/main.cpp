// miurexport: turns the school's accounting datasets, left by the host in the
// current folder, into the ministry's flow packages. The first argument is the
// mode ("1" to "4"); --batch runs without a window.
#include <exception>
#include <iostream>

#include "miurexport/batch.h"
#include "miurexport/driver.h"
#include "miurexport/usage.h"
#include "miurexport/window_entry.h"
#include "platform/program/command_line.h"
#include "platform/program/console.h"
#include "platform/program/program_arguments.h"
#include "platform/program/start_usage.h"
#include "platform/ui/batch_ui.h"
#include "shared/global_values.h"

int main(int rawArgc, char** rawArgv) {
    platform::ProgramArguments arguments(rawArgc, rawArgv);
    int& argc = arguments.Count();
    char** argv = arguments.Values();
    platform::AttachParentConsole();
    if (const auto status = platform::AnswerStartCommandLine(argc, argv, miurexport::ProgramUsage(),
                                                             miurexport::BatchValueOptions()))
        return *status;
    try {
        const platform::CommandLine commandLine(argc, argv, miurexport::BatchValueOptions());
        const shared::KmLibrary library;
        if (commandLine.Batch()) {
            platform::BatchUi ui(commandLine);
            return miurexport::RunBatch(commandLine, ui);
        }
        return miurexport::RunWindow(argc, argv, miurexport::ModeFromArgument(commandLine.Positional(0)));
    } catch (const std::exception& error) {
        std::cerr << "ERROR\n" << error.what() << "\n";
        return platform::kExitError;
    }
}
