#include "platform/win32/window_unavailable.h"
#include "sendflows/flow_form.h"
#include "sendflows/start_arguments.h"
#include "sendflows/window_entry.h"

namespace sendflows {

int RunWindow(int&, char**, const platform::CommandLine& commandLine) {
    // The host's credentials are never left behind, as when the window closes.
    StartArguments arguments = ArgumentsFrom(commandLine);
    FlowForm::DiscardHostCredentials(arguments);
    return platform::win32::ReportWindowUnavailable("sendflows");
}

}  // namespace sendflows
