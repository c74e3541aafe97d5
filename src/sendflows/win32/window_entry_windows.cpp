/*
 * Runs the sendflows main window on Win32 and returns when its message loop ends. Start arguments
 * and settings are read before a window exists, so a settings error appears in a box without an
 * owner and the form is never built.
 */
#include "platform/win32/application.h"
#include "platform/win32/form_window.h"
#include "platform/win32/message_box.h"
#include "platform/win32/win32_ui.h"
#include "sendflows/forms/main_behaviour.h"
#include "sendflows/forms/main_form.h"
#include "sendflows/start_arguments.h"
#include "sendflows/window_entry.h"

namespace sendflows {

int RunWindow(int&, char**, const platform::CommandLine& commandLine) {
    platform::win32::StartWindows("sendflows");
    StartArguments arguments = ArgumentsFrom(commandLine);
    ServiceSettings settings;
    try {
        settings = LoadServiceSettings(commandLine.Option("settings"));
    } catch (const std::exception& e) {
        // The host's credentials are never left behind, as when the window closes.
        FlowForm::DiscardHostCredentials(arguments);
        platform::win32::ShowMessageBox(nullptr, platform::MsgKind::Error, e.what(), platform::MsgButtons::Ok, std::nullopt);
        return 0;
    }
    // Window, ui and behaviour build on one another in this order, and leave scope in the reverse
    // one, the window last.
    platform::win32::FormWindow window(kMainForm);
    platform::win32::Win32Ui ui(&window);
    MainBehaviour behaviour(arguments, settings, ui);
    window.Start(behaviour);
    window.RunMain();
    return 0;
}

}  // namespace sendflows
