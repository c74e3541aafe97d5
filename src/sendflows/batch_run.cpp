/*
 * Runs one start without a window and turns its outcome into an exit status. The mode is checked
 * and the settings are loaded before the form is built and shown. TEST then fills the form's state
 * from the options and presses the named buttons, while FB ends with the automatic login or, if
 * none was tried, logs in with the typed credentials. Both modes work on the same form state.
 */
#include "sendflows/batch_run.h"

#include <istream>
#include <ostream>

#include "platform/ui/batch_ui.h"
#include "platform/program/password_line.h"
#include "sendflows/flow_form.h"
#include "sendflows/start_arguments.h"

namespace sendflows {
namespace {

int ExitStatus(RunResult result) {
    switch (result) {
    case RunResult::Done: return platform::kExitDone;
    case RunResult::Stopped: return platform::kExitStopped;
    case RunResult::Failed: return platform::kExitError;
    }
    // Reached only by a value outside the cases above, which counts as an error.
    return platform::kExitError;
}

// The typed credentials of the login panel: --user and the password line.
bool TypeCredentials(const platform::CommandLine& commandLine, std::istream& input, FormState& state) {
    auto user = commandLine.Option("user");
    // Without --user the input is not read at all, so a run that needs no password does not wait
    // for one. FB treats false as an error, TEST goes on.
    if (!user) return false;
    state.userName = *user;
    state.password = platform::ReadPasswordLine(input);
    return true;
}

int RunConsole(const platform::CommandLine& commandLine, std::istream& input, std::ostream& output, FlowForm& form,
               platform::Ui& ui) {
    FormState& state = form.State();
    TypeCredentials(commandLine, input, state);
    // Every assignment is applied before the first button is pressed, wherever the two stand on
    // the command line.
    for (const std::string& assignment : commandLine.Options("set")) {
        size_t equals = assignment.find('=');
        // Without an "=" this takes the whole text, which is why the message for that case does
        // not show the name.
        std::string name = assignment.substr(0, equals);
        const EditBinding* binding = nullptr;
        // edPassword is passed over, so it ends in the same refusal as an unknown name.
        for (const auto& b : kEditBindings)
            if (name == b.name && name != "edPassword") binding = &b;
        if (equals == std::string::npos || !binding) {
            // Only the name: the value may be a password typed in the wrong place.
            ui.ShowError(equals == std::string::npos
                             ? std::string("Opzione --set non valida: serve edNome=valore")
                             : "Opzione --set non valida per \"" + name + "\" (serve edNome=valore; la password non si imposta così)");
            return platform::kExitError;
        }
        // Only the first "=" splits: "edNome=a=b" sets "a=b", and "edNome=" sets an empty text.
        state.*binding->value = assignment.substr(equals + 1);
    }
    for (const std::string& name : commandLine.Options("button")) {
        if (const ConsoleButton* button = FindConsoleButton(name)) {
            form.ConsoleClick(*button);
            output << state.result << std::endl;
        } else if (name == "Button2") {
            form.SaveFinancingListClick();
        } else if (name == "sbFile") {
            form.ChooseFileClick();
        } else {
            // Stops at the unknown name; the buttons before it have already been pressed and their
            // results printed.
            ui.ShowError("Pulsante sconosciuto: " + name);
            return platform::kExitError;
        }
    }
    return ExitStatus(form.Result());
}

}  // namespace

const std::vector<std::string>& SendflowsValueOptions() {
    static const std::vector<std::string> options{"settings", "user", "set", "button", "file"};
    return options;
}

int RunBatch(const platform::CommandLine& commandLine, std::istream& passwordInput, std::ostream& output) {
    platform::BatchUi ui(commandLine);
    StartArguments arguments = ArgumentsFrom(commandLine);
    if (arguments.mode != "FB" && arguments.mode != "TEST") {
        ui.ShowError("Modalità sconosciuta: \"" + arguments.mode + "\" (servono FB o TEST)");
        return platform::kExitError;
    }
    ServiceSettings settings;
    try {
        settings = LoadServiceSettings(commandLine.Option("settings"));
    } catch (const platform::AppError& e) {
        // No form exists yet on this path, so the call goes through the class.
        FlowForm::DiscardHostCredentials(arguments);
        ui.ShowError(e.what());
        return platform::kExitError;
    }
    FlowForm form(arguments, settings, ui);
    form.Show();
    if (arguments.mode == "TEST") return RunConsole(commandLine, passwordInput, output, form, ui);

    if (form.CloseRequested() || form.Result() != RunResult::Done) return ExitStatus(form.Result());
    // A login already tried decides the status, even if it failed: --user is not used for a second
    // attempt.
    if (form.AutomaticLoginTried()) return ExitStatus(form.Result());
    // The login panel waits: --user stands for the typed credentials.
    if (!TypeCredentials(commandLine, passwordInput, form.State())) {
        ui.ShowError(
            "Credenziali non disponibili: serve il file delle credenziali oppure --user NOME con la password "
            "sullo standard input");
        return platform::kExitError;
    }
    form.OkClick();
    return ExitStatus(form.Result());
}

}  // namespace sendflows
