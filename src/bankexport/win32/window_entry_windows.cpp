/*
 * Runs the window with the Win32 toolkit and returns the result of its main loop.
 */
#include "bankexport/forms/main_behaviour.h"
#include "bankexport/forms/main_form.h"
#include "bankexport/window_entry.h"
#include "platform/win32/application.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_ui.h"

namespace bankexport {

int RunWindow(int&, char**, const std::string& mode, const SessionPaths& paths) {
    platform::win32::StartWindows("bankexport_MIUR");
    platform::win32::FormWindow window(kMainForm);
    platform::win32::Win32Ui ui(&window);
    // Locals are destroyed in reverse order, so the behaviour goes before the ui and window it
    // works with.
    MainBehaviour behaviour(mode, paths, ui);
    window.Start(behaviour);
    return window.RunMain();
}

}  // namespace bankexport
