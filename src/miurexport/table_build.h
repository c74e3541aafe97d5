#pragma once
// What the two halves of CostruisciTabelleFlussi share while they fill the
// tables: the export state, the window's choices, the tables, the Ui.
#include "miurexport/export_state.h"
#include "miurexport/flow_tables.h"
#include "platform/ui/ui.h"

namespace miurexport {

struct TableBuild {
    ExportState& state;
    const FormChoices& form;
    Mode mode;
    FlowTables& tables;
    platform::Ui& ui;

    // The leading columns of most tables: school code twice, year, sequence.
    CellValue Scuola() const { return state.CodiceScuola; }
    CellValue Esercizio() const { return int64_t{state.EsercizioFinanziario}; }
    CellValue Progressivo() const { return int64_t{state.ProgressivoFlusso}; }
};

// The identification, month, project, forecast and financial-sheet tables.
// Stopped when "itsprgan.xml" holds no record.
Outcome CostruisciTabelleProgramma(TableBuild& build);
// csMpaEnt, filled from "mpaent.xml" by the rule of csIpCon.
void ImportiProgrammaEntrate(TableBuild& build);
// The management-data tables, up to the end of the reference month.
void CostruisciTabelleGestione(TableBuild& build);

}  // namespace miurexport
