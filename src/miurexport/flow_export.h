#pragma once
// Modes "1" and "3": the monthly flows. CostruisciTabelleFlussi fills every
// flow table from the host's datasets in the working folder;
// ScriviPacchettiFlussi checks the projects, writes the flow text files in the
// working folder and packs the annual-programme archive (on request) and the
// management-data archive into the destination folder.
#include "miurexport/export_state.h"
#include "miurexport/flow_tables.h"
#include "platform/ui/ui.h"

namespace miurexport {

Outcome CostruisciTabelleFlussi(ExportState& state, const FormChoices& form, Mode mode, FlowTables& tables,
                                platform::Ui& ui);

Outcome ScriviPacchettiFlussi(ExportState& state, const FormChoices& form, Mode mode, const FlowTables& tables,
                              platform::Ui& ui);

}  // namespace miurexport
