#pragma once
// The two halves of ScriviPacchettiFlussi.
#include "miurexport/export_state.h"
#include "miurexport/flow_tables.h"
#include "platform/ui/ui.h"

namespace miurexport {

// Whether every project's commitments are covered by its assessed incomes and
// surplus; for each one that is not, asks whether to go on. Stopped when the
// person declines.
Outcome ControlloImpegnato(const FlowTables& tables, platform::Ui& ui);

// The annual-programme files and, when asked for, their archive.
Outcome ScriviPacchettoProgramma(ExportState& state, const FormChoices& form, const FlowTables& tables,
                                 platform::Ui& ui);

// The management-data files and their archive.
void ScriviPacchettoGestione(ExportState& state, Mode mode, const FlowTables& tables, platform::Ui& ui);

// The management-data archive's name: "vidgest.GENNAIO2012.zip" (mode "1"),
// "vidgest201206.zip" (mode "3").
std::string NomeArchivioGestione(const ExportState& state, Mode mode);
// "viproann2012.zip".
std::string NomeArchivioProgramma(const ExportState& state);

}  // namespace miurexport
