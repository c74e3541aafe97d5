// The second half of ScriviPacchettiFlussi: the management-data package.
#include <string>
#include <unordered_map>

#include "miurexport/flow_files.h"
#include "miurexport/packages.h"
#include "miurexport/table_rules.h"
#include "platform/text/datetime.h"

namespace miurexport {
namespace {

// Counted from 0, so month 1 is at index 0.
constexpr const char* kMonthNames[] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                                       "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};

// csVuoto: the programme changes grouped by project, codes and flow, in order
// of first appearance, each with the values of its first record and the summed amount.
FlowTable GroupProgrammeChanges(const FlowTable& changes) {
    FlowTable groups = NewMpasfin();
    // School, year and progressive number are left out of the key: ProgrammeChanges takes them
    // from the build, not from the input row.
    const int keyColumns[] = {changes.Column("Cod_Agg_Prog"), changes.Column("Cod_Prog"), changes.Column("Cod_Agg"),
                              changes.Column("Cod_Voce"), changes.Column("FlussoCassa")};
    // Looked up in `changes` but also used on `groups`, so both tables must have the same column
    // order.
    const int amount = changes.Column("Importo");
    const int columnCount = static_cast<int>(changes.Columns().size());
    std::unordered_map<std::string, size_t> groupByKey;
    for (size_t row = 0; row < changes.RowCount(); ++row) {
        std::string key;
        for (int column : keyColumns) {
            key += changes.TextAt(row, column);
            // The separator keeps neighbouring values apart: without it "1" and "23" would give
            // the same key as "12" and "3".
            key += '\x1f';
        }
        // The stored number is that of the row appended below. If the key exists already, emplace
        // keeps the earlier number, which leads to the group's row.
        auto [found, added] = groupByKey.emplace(std::move(key), groups.RowCount());
        if (!added) {
            // Amounts of 100 and -30 under one key leave a single record of 70. A group that sums
            // to zero is kept here.
            groups.AddToFloat(found->second, amount, changes.FloatAt(row, amount));
            continue;
        }
        std::vector<CellValue> copy;
        for (int column = 0; column < columnCount; ++column) copy.push_back(changes.Cell(row, column));
        // Takes exactly ten cells, as many as ProgrammeChanges appends; a column added there must
        // be added here too.
        groups.Append({copy[0], copy[1], copy[2], copy[3], copy[4], copy[5], copy[6], copy[7], copy[8], copy[9]});
    }
    return groups;
}

}  // namespace

std::string NomeArchivioGestione(const ExportState& state, Mode mode) {
    if (mode == Mode::ManagementSixMonth)
        return "vidgest" + std::to_string(state.EsercizioFinanziario) + state.MeseRifTesto + ".zip";
    // March 2024 gives "vidgest.MARZO2024.zip". The range check protects the array index, and a
    // month outside 1 to 12 appears as its number.
    const std::string month =
        state.MeseRif >= 1 && state.MeseRif <= 12 ? kMonthNames[state.MeseRif - 1] : std::to_string(state.MeseRif);
    return "vidgest." + month + std::to_string(state.EsercizioFinanziario) + ".zip";
}

// The text files are written first, under relative names, and packed afterwards.
void ScriviPacchettoGestione(ExportState& state, Mode mode, const FlowTables& tables, platform::Ui& ui) {
    ui.SetStatus(StatoSalvataggio("testata.txt"));
    WriteHeaderFile("testata.txt", state.CodiceScuola, state.EsercizioFinanziario,
                    "VISTA: SINTESI DATI GESTIONALI/MODIFICA  PROGRAMMA ANNUALE", "FireBird 1.5;vidgest",
                    platform::Now());
    // This table alone is grouped before writing, because it holds one row per single change.
    WriteFlowFile(LayoutMpasfin(), GroupProgrammeChanges(tables.csmpasfin), ui);
    WriteFlowFile(LayoutMpasfinz(), tables.csmpasfinz, ui);
    WriteFlowFile(LayoutMpaent(), tables.csMpaEnt, ui);
    WriteFlowFile(LayoutIdgsitam(), tables.csIdgSitAm, ui);
    WriteFlowFile(LayoutItsdcont(), tables.csItsdCont, ui);
    WriteFlowFile(LayoutIdgentr(), tables.csIdgEntr, ui);
    WriteFlowFile(LayoutIdgentrd(), tables.csIdgenTrd, ui);
    WriteFlowFile(LayoutIdgspese(), tables.csIdgSpese, ui);

    ui.SetStatus("Creazione pacchetto \"vidgest.zip\" in corso...");
    // Errors gathered while the tables were built stop the package here: the text files are
    // already written, but no archive is made.
    if (!state.ErroriGestione.empty()) {
        ReportPackageErrors(state, state.ErroriGestione, "vidgest.zip", "vidgest.log.txt", ui);
        return;
    }
    // The folder is joined to the name as it is, so it must end with its separator. iprgatt.txt is
    // not written by this function and has to come from an earlier step.
    AddToArchive(state.CartellaDestinazione + NomeArchivioGestione(state, mode),
                 {"idgentr.txt", "idgentrd.txt", "idgsitam.txt", "idgspese.txt", "itsdcont.txt", "iprgatt.txt",
                  "testata.txt", "mpasfin.txt", "mpasfinz.txt", "mpaent.txt"},
                 ui);
}

}  // namespace miurexport
