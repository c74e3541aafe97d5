// bankexport: the treasurer-bank exporter. The host starts it in its working
// folder with the bank mode ("1" to "14") as first argument; --batch runs the
// same export without a window.
#include <exception>
#include <iostream>

#include "bankexport/batch_mode.h"
#include "bankexport/export_driver.h"
#include "bankexport/usage.h"
#include "bankexport/window/main_window.h"
#include "platform/ui/batch_ui.h"
#include "platform/ui/command_line.h"
#include "platform/ui/console.h"
#include "platform/files/paths.h"
#include "platform/qt/application.h"
#include "platform/qt/usage_dialog.h"
#include "shared/global_values.h"

int main(int argc, char** argv) {
    platform::AttachParentConsole();
    if (const auto status = platform::AnswerStartCommandLine(argc, argv, bankexport::ProgramUsage(),
                                                             bankexport::BatchOptionNames(),
                                                             bankexport::BatchFlagNames()))
        return *status;
    try {
        const platform::CommandLine commandLine(argc, argv, bankexport::BatchOptionNames(),
                                                bankexport::BatchFlagNames());
        const shared::KmLibrary library;
        const bankexport::SessionPaths paths{shared::KmLibrary::Param().GetMainDir(), platform::ProgramDir()};
        const std::string mode = commandLine.Positional(0);
        if (commandLine.Batch()) {
            platform::BatchUi ui(commandLine);
            return bankexport::RunBatch(commandLine, ui, mode, paths);
        }
        const auto application = platform::CreateApplication(argc, argv, "bankexport_MIUR");
        bankexport::TfmExpBancheMain window(mode, paths);
        window.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        std::cerr << "ERROR\n" << error.what() << "\n";
        return platform::kExitError;
    }
}
