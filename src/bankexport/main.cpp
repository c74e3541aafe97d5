// bankexport: the treasurer-bank exporter. The host starts it in its working
// folder with the bank mode ("1" to "15") as first argument; --batch runs the
// same export without a window. The shortcut of mode "15" adds
// --cartella-lavoro: the window then enters the working folder it remembers.
#include <exception>
#include <iostream>

#include "bankexport/batch_mode.h"
#include "bankexport/export_driver.h"
#include "bankexport/usage.h"
#include "bankexport/window_entry.h"
#include "bankexport/working_folder.h"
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
    if (const auto status = platform::AnswerStartCommandLine(argc, argv, bankexport::ProgramUsage(),
                                                             bankexport::BatchOptionNames(),
                                                             bankexport::BatchFlagNames()))
        return *status;
    try {
        const platform::CommandLine commandLine(argc, argv, bankexport::BatchOptionNames(),
                                                bankexport::BatchFlagNames());
        const shared::KmLibrary library;
        const std::string mode = commandLine.Positional(0);
        const bool fromShortcut = commandLine.Flag(bankexport::kShortcutFlag);
        if (fromShortcut) bankexport::CheckShortcutStart(commandLine.Batch(), mode);
        if (commandLine.Batch()) {
            platform::BatchUi ui(commandLine);
            return bankexport::RunBatch(commandLine, ui, mode, bankexport::ReadSessionPaths());
        }
        return bankexport::RunWindow(argc, argv, mode,
                                     fromShortcut ? bankexport::WorkingFolder::Remembered
                                                  : bankexport::WorkingFolder::Current);
    } catch (const std::exception& error) {
        std::cerr << "ERROR\n" << error.what() << "\n";
        return platform::kExitError;
    }
}
