/*
 * Runs the sendflows main window on Qt, with the same form description and behaviour as the Win32
 * entry. Arguments and settings come first, and a settings error ends the run after a message box,
 * before the form is built.
 */
#include <QApplication>
#include <QMessageBox>

#include "platform/qt/application.h"
#include "platform/qt/qt_form.h"
#include "platform/qt/qt_ui.h"
#include "sendflows/forms/main_behaviour.h"
#include "sendflows/forms/main_form.h"
#include "sendflows/start_arguments.h"
#include "sendflows/window_entry.h"

namespace sendflows {

int RunWindow(int& argc, char** argv, const platform::CommandLine& commandLine) {
    // Qt needs the application object before any widget, the error box included, and it must
    // outlive them.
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
    platform::QtForm window(kMainForm);
    MainBehaviour behaviour(arguments, settings, window.Ui());
    window.Start(behaviour);
    window.show();
    // Returns when the application quits, by default once its last window has closed.
    QApplication::exec();
    return 0;
}

}  // namespace sendflows
