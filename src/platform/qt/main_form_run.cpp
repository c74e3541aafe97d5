/*
 * Brings up a program's main form and runs its event loop, returning the loop's exit code.
 */
#include "platform/forms/main_form_run.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "platform/qt/application.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_ui.h"

namespace platform::forms {

int RunMainForm(int& argc, char** argv, const MainFormRun& run) {
    const auto application = CreateApplication(argc, argv, run.title);
    if (run.prepare) {
        try {
            // Runs after the application exists, so a failure can be shown in a box; the program
            // then ends with 0 before a window is built.
            run.prepare();
        } catch (const std::exception& error) {
            QMessageBox::critical(nullptr, QApplication::applicationName(), ToQString(error.what()));
            return 0;
        }
    }
    QtForm window(*run.form);
    const std::unique_ptr<FormBehaviour> behaviour = run.behaviour(window.Ui());
    window.Start(*behaviour);
    window.show();
    return QApplication::exec();
}

}  // namespace platform::forms
