// miurexport: turns the school's accounting datasets, left by the host in the
// current folder, into the ministry's flow packages. The first argument is the
// mode ("1" to "4"); --batch runs without a window.
#include <exception>
#include <iostream>

#include <QApplication>

#include "miurexport/batch.h"
#include "miurexport/driver.h"
#include "miurexport/usage.h"
#include "miurexport/window/main_window.h"
#include "platform/ui/batch_ui.h"
#include "platform/ui/command_line.h"
#include "platform/ui/console.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/usage_dialog.h"
#include "shared/global_values.h"

int main(int argc, char** argv) {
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
        const auto application = platform::CreateApplication(argc, argv, miurexport::kApplicationTitle);
        miurexport::TfmExpMIURMain window(miurexport::ModeFromArgument(commandLine.Positional(0)));
        window.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::cerr << "ERROR\n" << error.what() << "\n";
        return platform::kExitError;
    }
}
