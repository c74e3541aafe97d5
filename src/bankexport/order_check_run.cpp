// "Controlla Dati": the export's own steps up to the records, with every
// record rendered into files that keep nothing and every field heard by the
// order check.
#include <utility>

#include "bankexport/export_driver.h"
#include "bankexport/order_check.h"
#include "bankexport/writing_step.h"

namespace bankexport {

std::optional<std::vector<CheckFinding>> BankExporter::CheckOrders(const std::vector<int>& selection,
                                                                   const std::string& firstIdentifier,
                                                                   const std::string& secondIdentifier) {
    if (LoadGeneralDataAndCheckIdentifiers(firstIdentifier, secondIdentifier) != Check::Proceed) return std::nullopt;
    ui_.SetStatus("Controllo dei dati delle distinte in corso...");
    if (CheckSelection(selection)) return std::nullopt;

    OrderCheck check;
    const ScopedFieldWatch watching(check);
    // No log either: mode "7" then keeps its discards to itself.
    const std::string logFileName = std::exchange(run_.logFileName, std::string());
    for (size_t index = 0; index < selection.size(); ++index) {
        const ListInfo list = PlanSelectedList(SelectedList(selection[index]), static_cast<int>(index));
        check.BeginList(list.numberText());
        ListContext context{ui_, run_, data_, list, {}};
        if (mode_->prepare != nullptr) mode_->prepare(context);
        run_.listIndex = std::to_string(index);

        RecordFile single, mandati, reversali;
        if (mode_->naming == FileNaming::Single) {
            context.files.single = &single;
        } else {
            if (!run_.mandatiFileName.empty()) context.files.mandati = &mandati;
            if (!run_.reversaliFileName.empty()) context.files.reversali = &reversali;
        }
        // A writer that stops (mode "6") has told the user why; the other lists are still checked.
        WriteListRecords(context, *mode_);
    }
    run_.outputFiles.clear();
    run_.logFileName = logFileName;

    const std::vector<CheckFinding>& findings = check.Findings();
    ui_.SetStatus(findings.empty() ? std::string("Controllo completato: nessun problema trovato.")
                                   : "Controllo completato: " + std::to_string(findings.size()) +
                                         (findings.size() == 1 ? " problema trovato." : " problemi trovati."));
    return findings;
}

}  // namespace bankexport
