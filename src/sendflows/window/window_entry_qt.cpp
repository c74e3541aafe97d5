#include <QApplication>
#include <QMessageBox>

#include "platform/qt/application.h"
#include "platform/qt/qt_ui.h"
#include "sendflows/start_arguments.h"
#include "sendflows/window/tform1.h"
#include "sendflows/window_entry.h"

namespace sendflows {

int RunWindow(int& argc, char** argv, const platform::CommandLine& commandLine) {
    const auto app = platform::CreateApplication(argc, argv, "sendflows");
    StartArguments arguments = ArgumentsFrom(commandLine);
    ServiceSettings settings;
    try {
        settings = LoadServiceSettings(commandLine.Option("settings"));
    } catch (const std::exception& e) {
        FlowForm::DiscardHostCredentials(arguments);
        QMessageBox::critical(nullptr, QApplication::applicationName(), platform::ToQString(e.what()));
        return 0;
    }
    TForm1 form(arguments, settings);
    form.show();
    QApplication::exec();
    return 0;
}

}  // namespace sendflows
