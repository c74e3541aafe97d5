/*
 * Runs the window with the Qt toolkit and returns the event loop's exit code.
 */
#include "bankexport/forms/main_behaviour.h"
#include "bankexport/forms/main_form.h"
#include "bankexport/window_entry.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_form.h"

namespace bankexport {

int RunWindow(int& argc, char** argv, const std::string& mode, const SessionPaths& paths) {
    // Qt needs the application object before any widget, so it is created first and destroyed
    // last.
    const auto application = platform::CreateApplication(argc, argv, "bankexport_MIUR");
    platform::QtForm window(kMainForm);
    MainBehaviour behaviour(mode, paths, window.Ui());
    window.Start(behaviour);
    window.show();
    return QApplication::exec();
}

}  // namespace bankexport
