/*
 * Turns filled flow tables into text files, adds files to an archive, and reports the errors that
 * keep a package from being made. A layout is tied to its table only by column names:
 * WriteFlowFile looks them up in the table it is given, builds every record in memory and then
 * hands the lines over in one call. The files land in the current folder, where AddToArchive takes
 * them by bare name, so writing comes before archiving and the current folder must not change in
 * between.
 */
#include "miurexport/flow_files.h"

#include "miurexport/final_accounts_archive.h"
#include "miurexport/table_rules.h"
#include "platform/errors.h"
#include "platform/files/paths.h"
#include "platform/files/textfile.h"
#include "shared/zip.h"

namespace miurexport {
namespace {

using F = FieldFormat;
// Closes three of the layouts below, twice in each. Being Constant, its text is written literally
// and never looked up, so the tables need no column for it.
constexpr FileField kZeroAmount = {"0.00", F::Constant};

}  // namespace

// The function-local static is built on the first call and lives until the program ends, so
// callers may keep the reference. The column names must match those of NewItsPrgAn letter for
// letter: a mismatch still compiles and shows only when the file is written, as a std::logic_error
// from FlowTable::Column.
const FlowFileLayout& LayoutItsprgan() {
    static const FlowFileLayout layout = {
        "itsprgan.txt",
        {{"Identificativo"}, {"CodMecc"}, {"EsercizioFin"}, {"Progressivo"}, {"DataApprovazione"}}};
    return layout;
}

// The table of projects has five columns but the record has seven fields: the last two are
// constants with no column behind them, and dropping them would shorten the record.
const FlowFileLayout& LayoutIprgatt() {
    static const FlowFileLayout layout = {
        "iprgatt.txt",
        {{"Identificativo"}, {"CodMecc"}, {"Cod_Agg"}, {"Cod_Prog"}, {"Desc_Prog"}, {"", F::Constant},
         {"", F::Constant}}};
    return layout;
}

// Differs from mpasfin.txt by one trailing field, Anno_Previsione; the ten before it have the same
// names and order in both.
const FlowFileLayout& LayoutIschfin() {
    static const FlowFileLayout layout = {"ischfin.txt",
                                          {{"Identificativo"},
                                           {"CodMecc"},
                                           {"Es_Finanziario"},
                                           {"Progressivo"},
                                           {"Cod_Agg_Prog"},
                                           {"Cod_Prog"},
                                           {"FlussoCassa"},
                                           {"Cod_Agg"},
                                           {"Cod_Voce"},
                                           {"Importo", F::Amount},
                                           {"Anno_Previsione"}}};
    return layout;
}

const FlowFileLayout& LayoutIpcon() {
    static const FlowFileLayout layout = {"ipcon.txt",
                                          {{"Identificativo"},
                                           {"CodMecc"},
                                           {"Es_Finanziario"},
                                           {"Progressivo"},
                                           {"Cod_Agg"},
                                           {"Cod_Voce"},
                                           {"Importo", F::Amount}}};
    return layout;
}

const FlowFileLayout& LayoutMpasfin() {
    static const FlowFileLayout layout = {"mpasfin.txt",
                                          {{"Identificativo"},
                                           {"CodMecc"},
                                           {"Es_Finanziario"},
                                           {"Progressivo"},
                                           {"Cod_Agg_Prog"},
                                           {"Cod_Prog"},
                                           {"FlussoCassa"},
                                           {"Cod_Agg"},
                                           {"Cod_Voce"},
                                           {"Importo", F::Amount}}};
    return layout;
}

// No line end follows a record here, so the rows of a table holding more than one would run
// together.
const FlowFileLayout& LayoutMpasfinz() {
    static const FlowFileLayout layout = {
        "mpasfinz.txt",
        {{"Identificativo"}, {"CodMecc"}, {"Es_Finanziario"}, {"Progressivo"}, {"Importo", F::Amount}},
        LineEnd::None};
    return layout;
}

const FlowFileLayout& LayoutMpaent() {
    static const FlowFileLayout layout = {"mpaent.txt",
                                          {{"Identificativo"},
                                           {"CodMecc"},
                                           {"Es_Finanziario"},
                                           {"Progressivo"},
                                           {"Cod_Agg"},
                                           {"Cod_Voce"},
                                           {"Importo", F::Amount}}};
    return layout;
}

const FlowFileLayout& LayoutIdgsitam() {
    static const FlowFileLayout layout = {"idgsitam.txt",
                                          {{"Identificativo"},
                                           {"CodMecc"},
                                           {"EsercizioFin"},
                                           {"Progressivo"},
                                           {"ImportoFondoCassaIniz", F::Amount},
                                           {"ImportoFondoCassaInizVinc", F::Amount}}};
    return layout;
}

// MeseRiferimento stands before Progressivo, an order the other layouts with a year do not have.
// As in mpasfinz.txt, no line end follows the record.
const FlowFileLayout& LayoutItsdcont() {
    static const FlowFileLayout layout = {
        "itsdcont.txt",
        {{"Identificativo"}, {"CodMecc"}, {"EsercizioFin"}, {"MeseRiferimento"}, {"Progressivo"}},
        LineEnd::None};
    return layout;
}

// Nine table columns become eleven fields: WriteFlowFile resolves them to the indices 0 to 8, then
// -1 twice for the constants.
const FlowFileLayout& LayoutIdgentr() {
    static const FlowFileLayout layout = {"idgentr.txt",
                                          {{"Identificativo"},
                                           {"CodMecc"},
                                           {"Es_Finanziario"},
                                           {"Progressivo"},
                                           {"CompRes"},
                                           {"AccRev"},
                                           {"Cod_Agg"},
                                           {"Cod_Voce"},
                                           {"Importo", F::Amount},
                                           kZeroAmount,
                                           kZeroAmount}};
    return layout;
}

// cod_agg_ent and cod_voce_ent are in lower case because NewIdgenTrd spells them so and the lookup
// is case-sensitive.
const FlowFileLayout& LayoutIdgentrd() {
    static const FlowFileLayout layout = {"idgentrd.txt",
                                          {{"Identificativo"},
                                           {"CodMecc"},
                                           {"Es_Finanziario"},
                                           {"Progressivo"},
                                           {"Comp_Res"},
                                           {"Acc_Rev"},
                                           {"Cod_Agg_Prog"},
                                           {"Cod_Prog"},
                                           {"cod_agg_ent"},
                                           {"cod_voce_ent"},
                                           {"Importo", F::Amount},
                                           kZeroAmount,
                                           kZeroAmount}};
    return layout;
}

const FlowFileLayout& LayoutIdgspese() {
    static const FlowFileLayout layout = {"idgspese.txt",
                                          {{"Identificativo"},
                                           {"CodMecc"},
                                           {"Es_Finanziario"},
                                           {"Progressivo"},
                                           {"CompRes"},
                                           {"ImpMan"},
                                           {"Cod_Agg"},
                                           {"Cod_Prog"},
                                           {"Cod_Tim"},
                                           {"Cod_Cnt"},
                                           {"Importo", F::Amount},
                                           kZeroAmount,
                                           kZeroAmount}};
    return layout;
}

// Column names are resolved once, before the rows and outside the try block: a missing column
// surfaces as a plain std::logic_error, while an AppError raised by a value is rethrown with the
// file name in front. An empty table passes an empty list of lines on.
void WriteFlowFile(const FlowFileLayout& layout, const FlowTable& table, platform::Ui& ui) {
    ui.SetStatus(StatoSalvataggio(layout.fileName));
    std::vector<int> columns;
    // Keeps columns parallel to layout.fields, so one index i serves both; -1 holds the place of a
    // constant and is never used as an index.
    for (const FileField& field : layout.fields)
        columns.push_back(field.format == F::Constant ? -1 : table.Column(field.column));

    // Lines are gathered first, so a record that fails leaves the file in the working folder
    // untouched by this call.
    std::vector<std::string> lines;
    lines.reserve(table.RowCount());
    try {
        for (size_t row = 0; row < table.RowCount(); ++row) {
            FlowRecord record;
            for (size_t i = 0; i < layout.fields.size(); ++i) {
                const FileField& field = layout.fields[i];
                switch (field.format) {
                    case F::Constant:
                        record.Text(field.column);
                        break;
                    case F::Amount:
                        // FloatAt reads the column's numbers, so an Amount field must name a Float
                        // column; a Text or Integer one would throw std::out_of_range.
                        record.Amount(table.FloatAt(row, columns[i]));
                        break;
                    case F::AsStored:
                        // Dates need their own branch: AsText would give the day number as a
                        // decimal text instead of a calendar date.
                        if (table.Columns()[static_cast<size_t>(columns[i])].type == ColumnType::Date)
                            record.Date(table.DateAt(row, columns[i]));
                        else
                            record.Text(table.AsText(row, columns[i]));
                        break;
                }
            }
            lines.push_back(record.Line());
        }
    } catch (const platform::AppError& error) {
        throw platform::AppError("Impossibile scrivere il file \"" + std::string(layout.fileName) + "\": " +
                                 error.what());
    }
    WriteFlowLines(layout.fileName, lines, layout.lineEnd);
}

void AddToArchive(const std::string& archivePath, const std::vector<std::string>& members, platform::Ui& ui) {
    // A re-export adds into the archive already there; the archive changes
    // only by a complete new one taking its place, so a failure, a cancel or a
    // kill leaves it (or its absence) as it was.
    shared::TZip zip(ui);
    const bool existed = platform::FileExists(archivePath);
    if (existed) zip.SetZipFileName(archivePath);  // a file that is no archive is refused by its name
    shared::ArchiveInProgress archive(archivePath, existed ? shared::ArchiveInProgress::Start::CopyOfTarget
                                                           : shared::ArchiveInProgress::Start::Empty);
    archive.OpenIn(zip);
    zip.SetFileList(members);
    zip.Add();
    // Must stand between Add and PutInPlace: otherwise the result of a cancelled Add would take
    // the place of the existing archive.
    ThrowIfArchiveCancelled(zip, archivePath);
    archive.PutInPlace();
}

void ReportPackageErrors(ExportState& state, const std::vector<std::string>& errors, const std::string& packageName,
                         const std::string& logName, platform::Ui& ui) {
    // The name is appended directly, so CartellaDestinazione has to end with its path separator.
    const std::string logPath = state.CartellaDestinazione + logName;
    platform::TextFileWriter log(logPath);
    for (const std::string& line : errors) log.WriteLine(line);
    // Closed before the box appears, so the log is complete when the user opens it from the path
    // shown.
    log.Close();
    ui.Message(platform::MsgKind::Error,
               "Sono stati riscontrati degli errori nei dati caricati nell'archivio per quanto riguarda la creazione "
               "del pacchetto \"" +
                   packageName + "\". Per maggiori informazioni consultare il file di log prodotto in \"" + logPath +
                   "\"");
    // Stored even when the guide is missing; only the opening depends on the file.
    state.PercorsoGuida = platform::ProgramDir() + "Zel_Export_MIUR_ERRORE.pdf";
    if (platform::FileExists(state.PercorsoGuida)) ui.OpenInShell(state.PercorsoGuida);
}

}  // namespace miurexport
