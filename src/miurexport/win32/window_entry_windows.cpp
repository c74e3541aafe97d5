/*
 * Runs the main form on the Win32 toolkit; the Ui and the behaviour are both tied to the window,
 * so it is created before them and started before RunMain.
 */
#include "miurexport/driver.h"
#include "miurexport/forms/main_behaviour.h"
#include "miurexport/forms/main_form.h"
#include "miurexport/window_entry.h"
#include "platform/win32/application.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_ui.h"

namespace miurexport {

int RunWindow(int&, char**, Mode mode) {
    platform::win32::StartWindows(kApplicationTitle);
    platform::win32::FormWindow window(kMainForm);
    platform::win32::Win32Ui ui(&window);
    MainBehaviour behaviour(mode, ui);
    window.Start(behaviour);
    return window.RunMain();
}

}  // namespace miurexport
