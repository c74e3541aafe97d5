/*
 * Starts the Windows side, runs the optional preparation, then builds window, Ui and behaviour in
 * that order, since each is handed the one before; they are destroyed in reverse. A preparation
 * that throws a std::exception is reported in an ownerless box and ends the run with 0.
 */
#include "platform/forms/main_form_run.h"

#include <exception>

#include "platform/win32/application.h"
#include "platform/win32/form_window.h"
#include "platform/win32/message_box.h"
#include "platform/win32/win32_ui.h"

namespace platform::forms {

int RunMainForm(int&, char**, const MainFormRun& run) {
    win32::StartWindows(run.title);
    if (run.prepare) {
        try {
            run.prepare();
        } catch (const std::exception& error) {
            win32::ShowMessageBox(nullptr, MsgKind::Error, error.what(), MsgButtons::Ok, std::nullopt);
            return 0;
        }
    }
    win32::FormWindow window(*run.form);
    win32::Win32Ui ui(&window);
    const std::unique_ptr<FormBehaviour> behaviour = run.behaviour(ui);
    window.Start(*behaviour);
    return window.RunMain();
}

}  // namespace platform::forms
