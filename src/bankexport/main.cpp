// bankexport: the treasurer-bank exporter. The host starts it in its working
// folder with the bank mode ("1" to "14") as first argument.
#include <iostream>
#include <memory>

#include <QApplication>

#include "bankexport/batch_mode.h"
#include "bankexport/export_driver.h"
#include "bankexport/window/main_window.h"
#include "platform/batch_ui.h"
#include "platform/command_line.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "shared/global_values.h"

int main(int argc, char** argv) {
    std::unique_ptr<platform::CommandLine> commandLine;
    try {
        commandLine = std::make_unique<platform::CommandLine>(argc, argv, bankexport::BatchOptionNames());
    } catch (const platform::AppError& error) {
        std::cerr << error.what() << "\n";
        return platform::kExitError;
    }
    shared::KmLibrary library;
    const bankexport::SessionPaths paths{shared::KmLibrary::Param().GetMainDir(), platform::ProgramDir()};
    const std::string mode = commandLine->Positional(0);

    if (commandLine->Batch()) {
        platform::BatchUi ui(*commandLine);
        return bankexport::RunBatch(*commandLine, ui, mode, paths);
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName("bankexport_MIUR");
    QApplication::setApplicationDisplayName("bankexport_MIUR");
    bankexport::TfmExpBancheMain window(mode, paths);
    window.show();
    return application.exec();
}
