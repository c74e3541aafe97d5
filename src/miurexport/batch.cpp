#include "miurexport/batch.h"

#include <algorithm>
#include <exception>

#include "miurexport/driver.h"
#include "platform/ui/batch_ui.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"

namespace miurexport {
namespace {

bool YesNoOption(const platform::CommandLine& commandLine, const std::string& name, bool fallback) {
    std::optional<std::string> value = commandLine.Option(name);
    if (!value) return fallback;
    if (*value == "yes") return true;
    if (*value == "no") return false;
    throw platform::AppError("Valore non valido per --" + name + ": \"" + *value + "\" (atteso yes o no)");
}

// The window's choices that the command line replaces.
void ApplyOptions(const platform::CommandLine& commandLine, FormChoices& form) {
    form.cbViProAnn = YesNoOption(commandLine, "vipro", form.cbViProAnn);
    form.ckImpAcc = YesNoOption(commandLine, "balance-check", form.ckImpAcc);

    // The year page offers the two years of the period; without the page the
    // export takes the financial year and --year has nothing to choose.
    if (std::optional<std::string> year = commandLine.Option("year"); year && !form.rgAnnoItems.empty()) {
        const int wanted = platform::StrToInt(*year);
        auto found = std::find(form.rgAnnoItems.begin(), form.rgAnnoItems.end(), wanted);
        if (found == form.rgAnnoItems.end())
            throw platform::AppError("L'anno " + *year + " non è tra quelli proposti dalla pagina dell'anno solare");
        form.rgAnnoIndex = static_cast<int>(found - form.rgAnnoItems.begin());
    }

    FinalAccountsPage& page = form.Consuntivo;
    page.DataApprovazioneTesto = commandLine.Option("approval").value_or("");
    page.DataRevisoreTesto = commandLine.Option("auditors").value_or("");
    const std::string outcome = commandLine.Option("outcome").value_or("none");
    if (outcome == "no")
        page.EsitoIndex = 0;
    else if (outcome == "yes")
        page.EsitoIndex = 1;
    else if (outcome == "none")
        page.EsitoIndex = -1;
    else
        throw platform::AppError("Valore non valido per --outcome: \"" + outcome + "\" (atteso no, yes o none)");
}

int ExitStatus(ClickEnd end) {
    return end == ClickEnd::Completed ? platform::kExitDone : platform::kExitStopped;
}

}  // namespace

const std::vector<std::string>& BatchValueOptions() {
    static const std::vector<std::string> options = {"year",     "vipro",   "balance-check", "approval",
                                                     "auditors", "outcome", "archive"};
    return options;
}

int RunBatch(const platform::CommandLine& commandLine, platform::Ui& ui) {
    Exporter exporter(ModeFromArgument(commandLine.Positional(0)), ui);
    try {
        FormChoices form;
        // In the window a start-up error still opens the window; a script has
        // nobody to correct the input, so the run ends there.
        exporter.Avvio(form);
        ApplyOptions(commandLine, form);
        if (exporter.GetMode() == Mode::StaffCostRegen && commandLine.Option("archive"))
            exporter.SelezionaArchivio();
        return ExitStatus(exporter.Esporta(form));
    } catch (const std::exception& error) {
        ui.ShowError(error.what());
        return platform::kExitError;
    }
}

}  // namespace miurexport
