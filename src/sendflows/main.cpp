// sendflows: sends the school's financial flows to the ministry's flow
// service and records the outcome for the host.
//   sendflows FB|TEST FLOW_ID BASE_FOLDER OPERATION [FINANCIAL_YEAR]
//             [--settings FILE] [--batch [--user NAME] [--answer ...] ...]
#include <QApplication>
#include <QMessageBox>
#include <iostream>
#include <string_view>

#include "platform/ui/batch_ui.h"
#include "platform/ui/command_line.h"
#include "platform/ui/console.h"
#include "platform/text/format_settings.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/usage_dialog.h"
#include "sendflows/batch_run.h"
#include "sendflows/start_arguments.h"
#include "sendflows/usage.h"
#include "sendflows/window/tform1.h"

int main(int argc, char** argv) {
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

    const auto app = platform::CreateApplication(argc, argv, "sendflows");
    sendflows::StartArguments arguments = sendflows::ArgumentsFrom(*commandLine);
    sendflows::ServiceSettings settings;
    try {
        settings = sendflows::LoadServiceSettings(commandLine->Option("settings"));
    } catch (const std::exception& e) {
        sendflows::FlowForm::DiscardHostCredentials(arguments);
        QMessageBox::critical(nullptr, QApplication::applicationName(), platform::ToQString(e.what()));
        return 0;
    }
    sendflows::TForm1 form(arguments, settings);
    form.show();
    QApplication::exec();
    // The host learns the outcome from the files, never from the exit status.
    return 0;
}
