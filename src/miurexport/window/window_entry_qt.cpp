/*
 * Runs the main form on Qt, up to the end of the event loop.
 */
#include "miurexport/driver.h"
#include "miurexport/forms/main_behaviour.h"
#include "miurexport/forms/main_form.h"
#include "miurexport/window_entry.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_form.h"

namespace miurexport {

int RunWindow(int& argc, char** argv, Mode mode) {
    // Widgets need a living application object; declared first, it is destroyed last, after the
    // window.
    const auto application = platform::CreateApplication(argc, argv, kApplicationTitle);
    platform::QtForm window(kMainForm);
    MainBehaviour behaviour(mode, window.Ui());
    window.Start(behaviour);
    window.show();
    return QApplication::exec();
}

}  // namespace miurexport
