// sendflows: sends the school's financial flows to the ministry's flow
// service and records the outcome for the host.
//   sendflows FB|TEST FLOW_ID BASE_FOLDER OPERATION [FINANCIAL_YEAR]
//             [--settings FILE] [--batch [--user NAME] [--answer ...] ...]
#include <iostream>
#include <string_view>

#include "platform/ui/batch_ui.h"
#include "platform/program/command_line.h"
#include "platform/program/console.h"
#include "platform/text/format_settings.h"
#include "platform/program/program_arguments.h"
#include "platform/program/start_usage.h"
#include "sendflows/batch_run.h"
#include "sendflows/usage.h"
#include "sendflows/window_entry.h"

int main(int rawArgc, char** rawArgv) {
    platform::ProgramArguments programArguments(rawArgc, rawArgv);
    int& argc = programArguments.Count();
    char** argv = programArguments.Values();
    platform::AttachParentConsole();
    if (const auto status = platform::AnswerStartCommandLine(argc, argv, sendflows::ProgramUsage(),
                                                             sendflows::SendflowsValueOptions()))
        return *status;
    platform::ReloadFormatSettingsFromLocale();
    std::optional<platform::CommandLine> commandLine;
    try {
        commandLine.emplace(argc, argv, sendflows::SendflowsValueOptions());
    } catch (const std::exception& e) {
        std::cerr << "ERROR\n" << e.what() << "\n";
        // The host, which starts the window, reads no exit status: only batch mode reports one.
        bool batch = false;
        for (int i = 1; i < argc; ++i) batch = batch || std::string_view(argv[i]) == "--batch";
        return batch ? platform::kExitError : 0;
    }
    if (commandLine->Batch()) return sendflows::RunBatch(*commandLine, std::cin, std::cout);

    return sendflows::RunWindow(argc, argv, *commandLine);
}
