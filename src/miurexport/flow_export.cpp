/*
 * Runs an export in two calls over one FlowTables: the first fills it and the second reads it, so
 * the build must return Completed before the packages are written.
 */
#include "miurexport/flow_export.h"

#include "miurexport/packages.h"
#include "miurexport/table_build.h"

namespace miurexport {

Outcome CostruisciTabelleFlussi(ExportState& state, const FormChoices& form, Mode mode, FlowTables& tables,
                                platform::Ui& ui) {
    // Starts from empty tables, so a repeated run keeps no rows of the one before.
    tables = FlowTables();
    TableBuild build{state, form, mode, tables, ui};
    if (CostruisciTabelleProgramma(build) == Outcome::Stopped) return Outcome::Stopped;
    CostruisciTabelleGestione(build);
    return Outcome::Completed;
}

Outcome ScriviPacchettiFlussi(ExportState& state, const FormChoices& form, Mode mode, const FlowTables& tables,
                              platform::Ui& ui) {
    // Checked before both packages, so a stop here starts neither.
    if (form.ckImpAcc && ControlloImpegnato(tables, ui) == Outcome::Stopped) return Outcome::Stopped;
    if (ScriviPacchettoProgramma(state, form, tables, ui) == Outcome::Stopped) return Outcome::Stopped;
    ScriviPacchettoGestione(state, mode, tables, ui);
    return Outcome::Completed;
}

}  // namespace miurexport
