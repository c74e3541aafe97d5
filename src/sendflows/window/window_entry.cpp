/*
 * Runs the main form through two callbacks that share the local arguments and settings: the first
 * fills them, the second moves them into the form's behaviour. They must therefore run in that
 * order, and the second only once.
 */
#include "sendflows/window_entry.h"

#include "platform/forms/main_form_run.h"
#include "sendflows/forms/main_behaviour.h"
#include "sendflows/forms/main_form.h"
#include "sendflows/start_arguments.h"

namespace sendflows {

int RunWindow(int& argc, char** argv, const platform::CommandLine& commandLine) {
    StartArguments arguments;
    ServiceSettings settings;
    platform::forms::RunMainForm(
        argc, argv,
        {.title = "sendflows",
         .form = &kMainForm,
         .prepare =
             [&] {
                 // Parsed outside the try because the handler below needs the arguments to discard
                 // the credentials.
                 arguments = ArgumentsFrom(commandLine);
                 try {
                     settings = LoadServiceSettings(commandLine.Option("settings"));
                 } catch (const std::exception&) {
                     // The host's credentials are never left behind, as when the window closes.
                     FlowForm::DiscardHostCredentials(arguments);
                     throw;
                 }
             },
         .behaviour =
             [&](platform::Ui& ui) {
                 return std::make_unique<MainBehaviour>(std::move(arguments), std::move(settings), ui);
             }});
    return 0;
}

}  // namespace sendflows
