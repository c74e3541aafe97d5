// The first half of ScriviPacchettiFlussi: the balance check of the projects
// and the annual-programme package.
#include <string>
#include <unordered_map>

#include "miurexport/flow_files.h"
#include "miurexport/model_c.h"
#include "miurexport/packages.h"
#include "miurexport/table_rules.h"
#include "platform/datasets/dataset.h"
#include "platform/text/datetime.h"
#include "platform/text/numtext.h"
#include "platform/files/textfile.h"

namespace miurexport {
namespace {

// Shown when there is no model text and the period does not start in September; the export then
// stops.
constexpr const char* kModelCMissing =
    "Attenzione!\r\nIl Modello C per l'esercizio finanziario precedente non risulta compilato. Impossibile "
    "continuare l'esportazione.";
// The escaped bytes are the UTF-8 form of an accented e. A hex digit straight after an escape
// would be read as part of it; here a space follows.
constexpr const char* kModelCZeroQuestion =
    "Non \xC3\xA8 stato compilato il modello C nell'anno precedente.\r\nVuoi che venga esportato con tutti i "
    "valori a zero?";

// The sums of one project, kept as the fixed-point numbers the check compares.
struct ProjectSums {
    platform::Currency Impegnato;
    platform::Currency Accertato;
    platform::Currency Avanzo;
};

// The separator keeps different pairs apart: aggregate A1 with project 2 and aggregate A with
// project 12 would otherwise share the key A12.
std::string ProjectKey(const std::string& aggregate, const std::string& project) {
    return aggregate + '\x1f' + project;
}

// Adds `Importo` of every row that `accept` takes to the sum `member` of its project.
template <class Accept>
void SumByProject(const FlowTable& table, const char* aggregateColumn,
                  std::unordered_map<std::string, ProjectSums>& sums, platform::Currency ProjectSums::*member,
                  Accept accept) {
    // The aggregate column is a parameter because the tables name it differently, Cod_Agg for
    // expenses and Cod_Agg_Prog for incomes and sheets.
    const int aggregate = table.Column(aggregateColumn);
    const int project = table.Column("Cod_Prog");
    const int amount = table.Column("Importo");
    for (size_t row = 0; row < table.RowCount(); ++row) {
        // Rejected rows are passed over before the map is touched, so they create no entry.
        if (!accept(row)) continue;
        // The project number goes through AsText here and in ControlloImpegnato; both sides must
        // form the key the same way or the lookup finds nothing.
        ProjectSums& target = sums[ProjectKey(table.TextAt(row, aggregate), table.AsText(row, project))];
        // Amounts become fixed-point one by one, before adding, so binary fractions do not pile up
        // into a false imbalance of a tiny amount.
        target.*member += platform::Currency::FromDouble(table.FloatAt(row, amount));
    }
}

std::string SumText(platform::Currency value) { return platform::FloatToStr(value.ToDouble(), '.'); }

// The text of one field of a model record: trimmed, read with the user's separator.
FlowRecord& ModelField(FlowRecord& record, const std::string& attributeText) {
    return record.Amount(ModelAmount(attributeText));
}

// "isitamm.txt": the presumed administrative situation from the previous
// year's Model C. Stopped when the model is missing and the export cannot go on.
Outcome WriteIsitamm(const ExportState& state, platform::Ui& ui) {
    ui.SetStatus(StatoSalvataggio("isitamm.txt"));
    platform::Dataset input = platform::Dataset::LoadFromFile("isitamm.xml");
    // Stays empty both when the file has no record and when the field has no text; the two cases
    // are handled alike below.
    std::string modelText;
    if (!input.IsEmpty()) {
        input.First();
        modelText = input.FieldByName("IMPORTI_XML").AsString();
    }
    FlowRecord record;
    // RecordLead supplies fields 1 to 4, since the amounts start at field 5.
    record.Raw(RecordLead(state.CodiceScuola, state.EsercizioFinanziario, state.ProgressivoFlusso));

    if (!modelText.empty()) {
        // The whole record is read before anything is written, so a bad model leaves no file.
        ReadFieldDocument("isitamm.xml", "IMPORTI_XML", [&] {
            XmlDocument document;
            document.LoadFromText(modelText);
            const TXMLROOT_MODELLO_CType c = BindModelloC(document);
            const TXMLCONTO_CASSAType cassa = c.CONTO_CASSA();
            const TXMLFONDO_CASSA_INIZIO_ESERCIZIOType fondo = cassa.FONDO_CASSA_INIZIO_ESERCIZIO();
            // Same class as pagamentiCompetenza below; the parent element makes the difference,
            // and swapping the parents would still compile.
            const TXMLCONTO_COMPETENZAType riscosseCompetenza = cassa.SOMME_RISCOSSE().CONTO_COMPETENZA();
            const TXMLCONTO_RESIDUI_ATTIVI_ESERCIZI_PRECType riscosseResidui =
                cassa.SOMME_RISCOSSE().CONTO_RESIDUI_ATTIVI_ESERCIZI_PREC();
            const TXMLCONTO_COMPETENZAType pagamentiCompetenza = cassa.PAGAMENTI_ESEGUITI().CONTO_COMPETENZA();
            const TXMLCONTO_RESIDUI_PASSIVI_ESERCIZI_PRECType pagamentiResidui =
                cassa.PAGAMENTI_ESEGUITI().CONTO_RESIDUI_PASSIVI_ESERCIZI_PREC();
            const TXMLAVANZO_COMPLESSIVOType avanzo = c.AVANZO_COMPLESSIVO();
            const TXMLINTEGRAZIONE_FINE_ESERCIZIOType integrazione = c.INTEGRAZIONE_FINE_ESERCIZIO();
            const TXMLRESIDUI_CHIUSURA_ESERCIZIOType residui = integrazione.RESIDUI_CHIUSURA_ESERCIZIO();

            // Fields 5 to 22, in the ministry's order.
            const std::string amounts[] = {
                fondo.Fondo_Cassa_Inizio(),
                fondo.Fondo_Cassa_Inizio_Vincolato(),
                riscosseCompetenza.Somme_Competenza(),
                riscosseCompetenza.Somme_Competenza_Vincolato(),
                riscosseResidui.Somme_Residui(),
                riscosseResidui.Somme_Residui_Vincolati(),
                pagamentiCompetenza.Pagamento_Competenza(),
                pagamentiCompetenza.Pagamento_Competenza_Vincolato(),
                pagamentiResidui.Pagamento_Residui(),
                pagamentiResidui.Pagamento_Residui_Vincolato(),
                avanzo.RESIDUI_ATTIVI_CHIUSURA_ESERCIZIO().Attivi_Esercizio(),
                avanzo.RESIDUI_ATTIVI_CHIUSURA_ESERCIZIO().Attivi_Anni_Precedenti(),
                avanzo.RESIDUI_PASSIVI_CHIUSURA_ESERCIZIO().Passivi_Esercizio(),
                avanzo.RESIDUI_PASSIVI_CHIUSURA_ESERCIZIO().Passivi_Anni_Precedenti(),
                integrazione.Riscossioni_Presunte_Fine_esercizio(),
                integrazione.Spese_Presunte_Fine_esercizio(),
                residui.Variazioni_Residui_Attivi(),
                residui.Variazioni_Residui_Passivi(),
            };
            // The array order is the field order of the record. For example, the opening fund is
            // field 5 and the changes to passive residues are field 22.
            for (const std::string& amount : amounts) ModelField(record, amount);
        });
        WriteFlowLines("isitamm.txt", {record.Line()});
        return Outcome::Completed;
    }

    // From here on there is no model. The writer is opened before the question, so both stopping
    // paths have to close it, and they write no record.
    platform::TextFileWriter file("isitamm.txt");

    // A school year that starts in September may have no model of the year before.
    if (platform::MonthOf(state.InizioPeriodo) != 9) {
        file.Close();
        ui.Message(platform::MsgKind::Error, kModelCMissing);
        return Outcome::Stopped;
    }
    const platform::MsgResult answer =
        ui.Message(platform::MsgKind::Warning, kModelCZeroQuestion, platform::MsgButtons::YesNoCancel);
    if (answer != platform::MsgResult::Yes) {
        file.Close();
        return Outcome::Stopped;
    }
    // One zero for each entry of the amounts array above: fields 5 to 22 are 22 - 5 + 1 = 18. A
    // change to that array needs the same change here.
    for (int i = 0; i < 18; ++i) record.Amount(0);
    WriteRecord(file, record, LineEnd::None);
    file.Close();
    return Outcome::Completed;
}

// "ischfinz.txt": the amount of the first record of "ISCHFIN_Z01.xml".
void WriteIschfinz(const ExportState& state, platform::Ui& ui) {
    ui.SetStatus(StatoSalvataggio("ischfinz.txt"));
    platform::Dataset input = platform::Dataset::LoadFromFile("ISCHFIN_Z01.xml");
    // An empty input still gives a record, with amount 0; unlike the Model C file, nothing is
    // asked.
    double amount = 0;
    if (!input.IsEmpty()) {
        input.First();
        amount = input.FieldByName("Importo").AsFloat();
    }
    platform::TextFileWriter file("ischfinz.txt");
    FlowRecord record;
    record.Raw(RecordLead(state.CodiceScuola, state.EsercizioFinanziario, state.ProgressivoFlusso)).Amount(amount);
    WriteRecord(file, record, LineEnd::None);
    file.Close();
}

}  // namespace

Outcome ControlloImpegnato(const FlowTables& tables, platform::Ui& ui) {
    // One map collects three sums per project in separate passes over the expenses, the incomes
    // and the two sheets; the loop over the projects then compares them.
    std::unordered_map<std::string, ProjectSums> sums;

    const FlowTable& spese = tables.csIdgSpese;
    const int impMan = spese.Column("ImpMan"), compRes = spese.Column("CompRes"), codTim = spese.Column("Cod_Tim");
    SumByProject(spese, "Cod_Agg", sums, &ProjectSums::Impegnato, [&](size_t row) {
        return spese.TextAt(row, impMan) == "I" && spese.TextAt(row, compRes) == "C" &&
               spese.TextAt(row, codTim) != "99";
    });

    const FlowTable& entrate = tables.csIdgenTrd;
    const int accRev = entrate.Column("Acc_Rev"), compResE = entrate.Column("Comp_Res");
    SumByProject(entrate, "Cod_Agg_Prog", sums, &ProjectSums::Accertato, [&](size_t row) {
        return entrate.TextAt(row, accRev) == "A" && entrate.TextAt(row, compResE) == "C";
    });

    // Both sheets add to the same sum. Cod_Agg is here the code of the sheet line and must be 1,
    // while Cod_Agg_Prog says which project the amount goes to.
    for (const FlowTable* sheet : {&tables.csISchFin, &tables.csmpasfin}) {
        const int codAgg = sheet->Column("Cod_Agg"), flow = sheet->Column("FlussoCassa");
        SumByProject(*sheet, "Cod_Agg_Prog", sums, &ProjectSums::Avanzo, [&](size_t row) {
            return sheet->TextAt(row, codAgg) == "1" && sheet->TextAt(row, flow) == "E";
        });
    }

    const FlowTable& projects = tables.csIPrgAtt;
    const int codAgg = projects.Column("Cod_Agg"), codProg = projects.Column("Cod_Prog"),
              desc = projects.Column("Desc_Prog");
    for (size_t row = 0; row < projects.RowCount(); ++row) {
        const std::string aggregate = projects.TextAt(row, codAgg);
        const std::string project = projects.AsText(row, codProg);
        // A lookup with find adds no entry. A project without rows gets zero sums, and as 0 is not
        // greater than 0 it passes.
        auto found = sums.find(ProjectKey(aggregate, project));
        const ProjectSums totals = found == sums.end() ? ProjectSums() : found->second;
        // Equality is covered: with 600 assessed and 400 surplus, commitments of 1000 pass and
        // 1000.01 leads to the question.
        if (!(totals.Impegnato > totals.Accertato + totals.Avanzo)) continue;
        const std::string text =
            "Progetto: " + aggregate + project + " " + projects.TextAt(row, desc) + "\r\n" +
            "Risulta uno sbilancio tra il totale impegnato e la somma del totale accertato col totale "
            "dell'avanzo.\r\n" +
            "Impegnato: " + SumText(totals.Impegnato) + "\r\n" + "Accertato: " + SumText(totals.Accertato) +
            "\r\n" + "Avanzo: " + SumText(totals.Avanzo) + "\r\n" + "Vuoi continuare ugualmente?";
        // Yes moves on to the next project, so a person may be asked several times; another answer
        // ends the check at once.
        if (ui.Message(platform::MsgKind::Warning, text, platform::MsgButtons::YesNoCancel) !=
            platform::MsgResult::Yes)
            return Outcome::Stopped;
    }
    return Outcome::Completed;
}

std::string NomeArchivioProgramma(const ExportState& state) {
    return "viproann" + std::to_string(state.EsercizioFinanziario) + ".zip";
}

Outcome ScriviPacchettoProgramma(ExportState& state, const FormChoices& form, const FlowTables& tables,
                                 platform::Ui& ui) {
    // The text files are written whether or not an archive is wanted; the archive is built from
    // them at the end.
    WriteFlowFile(LayoutItsprgan(), tables.csItsPrgAn, ui);
    ui.SetStatus(StatoSalvataggio("testata.txt"));
    WriteHeaderFile("testata.txt", state.CodiceScuola, state.EsercizioFinanziario, "VISTA: PROGRAMMA ANNUALE",
                    "FireBird 1.5;viproan", platform::Now());
    WriteFlowFile(LayoutIprgatt(), tables.csIPrgAtt, ui);
    WriteFlowFile(LayoutIschfin(), tables.csISchFin, ui);
    WriteFlowFile(LayoutIpcon(), tables.csIpCon, ui);
    // A stop here skips ischfinz.txt and the archive, while nothing in this method removes the
    // files already written.
    if (WriteIsitamm(state, ui) == Outcome::Stopped) return Outcome::Stopped;
    WriteIschfinz(state, ui);

    ui.SetStatus("Creazione pacchetto \"viproann.zip\" in corso...");
    if (!form.cbViProAnn) return Outcome::Completed;
    // ExpenseSheets fills this list while the tables are built. One entry is enough to replace the
    // archive by a report, yet the result is Completed, so the caller does not take it for a stop.
    if (!state.ErroriProgramma.empty()) {
        ReportPackageErrors(state, state.ErroriProgramma, "viproann.zip", "viproann.log.txt", ui);
        return Outcome::Completed;
    }
    // These names must match the files written above; a new flow file has to be added here too to
    // reach the archive.
    AddToArchive(state.CartellaDestinazione + NomeArchivioProgramma(state),
                 {"testata.txt", "itsprgan.txt", "iprgatt.txt", "ischfin.txt", "ipcon.txt", "isitamm.txt",
                  "ischfinz.txt"},
                 ui);
    return Outcome::Completed;
}

}  // namespace miurexport
