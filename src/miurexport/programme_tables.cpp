// The first half of CostruisciTabelleFlussi: flow identification, reference
// month, projects, annual-programme forecast amounts and financial sheets.
#include <optional>

#include "miurexport/input_errors.h"
#include "miurexport/model_date.h"
#include "miurexport/required_values.h"
#include "miurexport/stop_messages.h"
#include "miurexport/table_build.h"
#include "miurexport/table_rules.h"
#include "miurexport/type_level_lines.h"
#include "platform/datasets/dataset.h"
#include "platform/text/encoding.h"

namespace miurexport {
namespace {

// Shown when DATE_XML is blank. The export goes on, and the approval cell of csItsPrgAn stays
// empty.
constexpr const char* kProvisionalProgramme =
    "Attenzione!\r\nIl Programma annuale risulta ancora provvisorio, quindi sprovvisto della data di "
    "approvazione. L'esportazione proceder\xC3\xA0 ugualmente tralasciando, per\xC3\xB2, tale data.";

// Null and empty text are treated alike, so that Projects asks a field for a date only when it has
// text.
bool IsEmptyText(const platform::Field& field) { return field.IsNull() || field.AsString().empty(); }

// Step 1: csItsPrgAn. Stopped when the file has no record.
Outcome FlowIdentification(TableBuild& build) {
    build.ui.SetStatus(StatoElaborazione("itsprgan.txt"));
    platform::Dataset file = platform::Dataset::LoadFromFile("itsprgan.xml");
    if (file.IsEmpty()) {
        build.ui.Message(platform::MsgKind::Error, kNoMainSchool);
        return Outcome::Stopped;
    }
    // Later steps append to these lists, so leftovers of an earlier run have to go first; a
    // remaining entry would block the programme archive.
    build.state.ErroriProgramma.clear();
    build.state.ErroriGestione.clear();

    file.First();
    std::optional<platform::TDateTime> approval;
    const std::string datesText = file.FieldByName("DATE_XML").AsString();
    // Text of blanks counts as no dates. Once there is other text, the date is read from it with
    // no fallback to an empty approval.
    if (!platform::Trim(datesText).empty()) {
        approval = ReadFieldDocument("itsprgan.xml", "DATE_XML", [&] {
            XmlDocument document;
            document.LoadFromText(datesText);
            return platform::StrToDate(
                platform::Trim(BindDate(document).DATA_DIRIGENTE().Data_Predisposizione_dirigente()));
        });
    } else {
        build.ui.Message(platform::MsgKind::Warning, kProvisionalProgramme);
    }

    const platform::Field codMecc = file.FieldByName("COD_MECC");
    build.state.CodiceScuola = codMecc.AsString();
    build.state.EsercizioFinanziario = InteroRichiesto(file, "ESERCIZIO_FIN", kPrimoAnno, kUltimoAnno);
    build.state.ProgressivoFlusso = 1;
    // Needs the financial year set just above: with 2012 there and no year chosen in the form it
    // becomes 2012, with 2011 chosen it becomes 2011.
    build.state.AnnoSolare = build.form.SelectedYear().value_or(build.state.EsercizioFinanziario);

    build.tables.csItsPrgAn.Append({file.FieldByName("IDENTIFICATIVO").AsString(), codMecc.AsString(),
                                    build.Esercizio(), build.Progressivo(),
                                    approval ? CellValue(*approval) : CellValue()});
    return Outcome::Completed;
}

// Step 2: csItsdCont.
void ReferenceMonth(TableBuild& build) {
    build.ui.SetStatus(StatoElaborazione("itsdcont.txt"));
    platform::Dataset file = platform::Dataset::LoadFromFile("mese.xml");
    file.First();
    // The month must lie in 1 to 12 before MeseRifTesto derives the text from it.
    build.state.MeseRif = InteroRichiesto(file, "MESE", 1, 12);
    build.state.MeseRifTesto = MeseRifTesto(build.state.MeseRif);
    build.tables.csItsdCont.Append(
        {build.Scuola(), build.Scuola(), build.Esercizio(), build.state.MeseRifTesto, build.Progressivo()});
}

// Step 3: ElencoProgetti and csIPrgAtt.
void Projects(TableBuild& build) {
    build.ui.SetStatus(StatoElaborazione("iprgatt.txt"));
    platform::Dataset file = platform::Dataset::LoadFromFile("iprgatt.xml");
    const platform::Field idProg = file.FieldByName("ID_PROG");
    const platform::Field codAgg = file.FieldByName("COD_AGG");
    const platform::Field codProg = file.FieldByName("COD_PROG");
    const platform::Field descProg = file.FieldByName("DESC_PROG");
    const platform::Field inizio = file.FieldByName("INIZIO_PROG");
    const platform::Field fine = file.FieldByName("FINE_PROG");

    // Projects are collected first and stored afterwards, because NumeraProgetti works on the full
    // list.
    std::vector<TProg_Att> projects;
    ReadingFile(file.SourceName(), [&] {
        for (file.First(); !file.Eof(); file.Next()) {
            // An empty start counts as the date-time 0.
            const platform::TDateTime start = IsEmptyText(inizio) ? 0 : inizio.AsDateTime();
            // Unlike the start, an empty end does not become date 0; ProgettoNelPeriodo gets it as
            // an absent value.
            const std::optional<platform::TDateTime> end =
                IsEmptyText(fine) ? std::nullopt : std::optional<platform::TDateTime>(fine.AsDateTime());
            // A project left out here is missing from Progetti too, so the sheet steps find no
            // project for its rows and write no lines for them.
            if (!ProgettoNelPeriodo(start, end, build.state.InizioPeriodo, build.state.FinePeriodo)) continue;
            TProg_Att project;
            project.IdProg = idProg.AsInteger();
            project.CodAgg = codAgg.AsString();
            project.CodProg = codProg.AsString();
            project.DescProg = descProg.AsString();
            project.NumeroProgetto = NumeroDaCodice(project.CodProg);
            projects.push_back(std::move(project));
        }
    });
    // Has to run before the loop below, which copies NumeroProgetto both into the table row and
    // into the list the sheets read from.
    NumeraProgetti(projects);

    ElencoProgetti& list = build.tables.Progetti;
    list.Clear();
    for (TProg_Att& project : projects) {
        // The row is built before the project is moved into the list; after the move its strings
        // could no longer be relied on.
        build.tables.csIPrgAtt.Append(
            {build.Scuola(), build.Scuola(), project.CodAgg, project.NumeroProgetto, project.DescProg});
        list.Add(std::move(project));
    }
}

// Step 4: csIpCon (and, from "mpaent.xml", csMpaEnt): the non-zero amounts.
void ForecastAmounts(TableBuild& build, const char* inputFile, FlowTable& table) {
    platform::Dataset file = platform::Dataset::LoadFromFile(inputFile);
    const platform::Field codAgg = file.FieldByName("COD_AGG");
    const platform::Field codVoce = file.FieldByName("COD_VOCE");
    const platform::Field importo = file.FieldByName("IMPORTO");
    ReadingFile(inputFile, [&] {
        for (file.First(); !file.Eof(); file.Next()) {
            const double amount = importo.AsFloat();
            if (amount == 0) continue;
            table.Append({build.Scuola(), build.Scuola(), build.Esercizio(), build.Progressivo(),
                          IntegerOrZero(codAgg.AsString()), IntegerOrZero(codVoce.AsString()), amount});
        }
    });
}

// A financial-sheet row reduced to what the rules of the lines read.
struct SheetSource {
    int64_t idImporto = 0;
    // For incomes the two codes are COD_AGG and COD_VOCE, for expenses the type and account given
    // by CodiciSpesa.
    int64_t code1 = 0;
    int64_t code2 = 0;
    double importo = 0;  // the zero test of the current-year line
    double importoPrevisione = 0;
    // 0 means that the row has no forecast year.
    int64_t annoPrevisione = 0;
};

// The lines of one financial-sheet row (its project is not "Z"): a row that
// repeats the previous amount key gives only its forecast; otherwise the
// current-year amount, then the forecast when the row has a forecast year.
// `currentAmount` is the amount of the current-year line.
void AddSheetLines(TableBuild& build, const TProg_Att& project, const char* flow, const SheetSource& source,
                   double currentAmount, int64_t previousIdImporto) {
    auto addLine = [&](double amount, int64_t year) {
        build.tables.csISchFin.Append({build.Scuola(), build.Scuola(), build.Esercizio(), build.Progressivo(),
                                       project.CodAgg, project.NumeroProgetto, std::string(flow), source.code1,
                                       source.code2, amount, year});
    };
    // With ckZero set, a zero amount also gets its current-year line. The test looks at
    // source.importo, which for type-level expenses can differ from the amount written,
    // currentAmount.
    const bool currentYearLine = source.importo != 0 || build.form.ckZero;
    if (source.idImporto == previousIdImporto) {
        if (source.importoPrevisione != 0) addLine(source.importoPrevisione, source.annoPrevisione);
    } else if (source.annoPrevisione != 0) {
        if (currentYearLine) addLine(currentAmount, build.state.EsercizioFinanziario);
        if (source.importoPrevisione != 0) addLine(source.importoPrevisione, source.annoPrevisione);
    } else if (currentYearLine) {
        // Without a forecast year a forecast amount is ignored.
        addLine(currentAmount, build.state.EsercizioFinanziario);
    }
}

// The fields common to the two sheet inputs.
struct SheetInput {
    // Declared before the fields because C++ initialises members in declaration order, and the
    // fields are taken from the file.
    platform::Dataset file;
    platform::Field idProg, idImporto, importo, previsione, anno;

    explicit SheetInput(const char* name)
        : file(Open(name)),
          idProg(file.FieldByName("ID_PROG")),
          idImporto(file.FieldByName("ID_IMPORTO")),
          importo(file.FieldByName("IMPORTO")),
          previsione(file.FieldByName("IMPORTO_PREVISIONE")),
          anno(file.FieldByName("ANNO_PREVISIONE")) {}

    static platform::Dataset Open(const char* name) {
        platform::Dataset dataset = platform::Dataset::LoadFromFile(name);
        // Sorting by project and amount key puts rows of one amount next to each other; the
        // comparison with the previous key relies on that.
        dataset.SetIndexFieldNames("ID_PROG;ID_IMPORTO");
        return dataset;
    }
};

// Step 5: incomes, flow "E".
void IncomeSheets(TableBuild& build) {
    SheetInput input("ischfin_entrate.xml");
    const platform::Field codAgg = input.file.FieldByName("COD_AGG");
    const platform::Field codVoce = input.file.FieldByName("COD_VOCE");
    int64_t previous = 0;
    ReadingFile(input.file.SourceName(), [&] {
        for (input.file.First(); !input.file.Eof(); input.file.Next()) {
            const int64_t idImporto = input.idImporto.AsInteger();
            const TProg_Att* project = build.tables.Progetti.Find(input.idProg.AsInteger());
            // Rows of unknown projects and of aggregate Z give no lines.
            if (project != nullptr && project->CodAgg != "Z") {
                SheetSource source{idImporto,
                                   codAgg.AsInteger(),
                                   codVoce.AsInteger(),
                                   input.importo.AsFloat(),
                                   input.previsione.AsFloat(),
                                   input.anno.AsInteger()};
                AddSheetLines(build, *project, "E", source, source.importo, previous);
            }
            // Set for skipped rows as well, so the comparison is with the row directly before and
            // not with the last one written.
            previous = idImporto;
        }
    });
}

// Step 6: expenses, flow "U", with the type-level path.
void ExpenseSheets(TableBuild& build) {
    SheetInput input("ischfin_uscite.xml");
    const platform::Field codTipo = input.file.FieldByName("COD_TIPO");
    const platform::Field codConto = input.file.FieldByName("COD_CONTO");
    TipologieSpesa typeLines(/*withForecast=*/true);
    int64_t previous = 0;
    ReadingFile(input.file.SourceName(), [&] {
        for (input.file.First(); !input.file.Eof(); input.file.Next()) {
            const TProg_Att* project = build.tables.Progetti.Find(input.idProg.AsInteger());
            const std::string tipo = codTipo.AsString();
            const std::string conto = codConto.AsString();
            const double importo = input.importo.AsFloat();

            // An account that reads as 0 with a non-zero amount takes the type-level path. Rows
            // with amount 0 go on to the ordinary path below.
            if (project != nullptr && importo != 0 && IntegerOrZero(conto) == 0) {
                // The amount was entered on the expense type rather than on an account.
                const RigaTipologia* line = typeLines.Find(project->IdProg, tipo);
                // Without a type-level line there are no codes or forecast to write: the error is
                // recorded, the row is dropped and the loop goes on, so one run can gather further
                // errors.
                if (line == nullptr) {
                    AggiungiErrore(build.state.ErroriProgramma, ErroreTipologia(*project, tipo));
                    previous = typeLines.UltimoIdImporto();
                    continue;
                }
                if (project->CodAgg != "Z") {
                    // A positive amount with no account behind it is recorded as an error, except
                    // for type 98. The lines are still added, but the error makes
                    // ScriviPacchettoProgramma write a report in place of the archive.
                    if (IntegerOrZero(line->CodConto) == 0 && line->CodTipo != "98" &&
                        (line->Importo > 0 || line->ImportoPrevisione > 0))
                        AggiungiErrore(build.state.ErroriProgramma, ErroreTipologia(*project, line->CodTipo));
                    const ExpenseCodes codes = CodiciSpesa(line->CodTipo, line->CodConto);
                    // Key, codes and forecast come from the type-level line, while the amount
                    // written is that of the row itself.
                    SheetSource source{line->IdImporto, codes.Tipo,        codes.Conto,
                                       line->Importo,   line->ImportoPrevisione, line->AnnoPrevisione};
                    AddSheetLines(build, *project, "U", source, importo, previous);
                }
                // The key of the type-level line, not the row's own, is remembered, so a following
                // row with the same line counts as a repeat and adds only its forecast.
                previous = line->IdImporto;
                continue;
            }

            const int64_t idImporto = input.idImporto.AsInteger();
            if (project != nullptr && project->CodAgg != "Z") {
                const ExpenseCodes codes = CodiciSpesa(tipo, conto);
                SheetSource source{idImporto, codes.Tipo, codes.Conto, importo, input.previsione.AsFloat(),
                                   input.anno.AsInteger()};
                AddSheetLines(build, *project, "U", source, importo, previous);
            }
            previous = idImporto;
        }
    });
}

}  // namespace

// The order matters: the first step sets the school and year in the state, and Projects fills the
// list both sheet steps search. Incomes come before expenses in csISchFin, as both append to it.
// Only the first step reports a stop through its result.
Outcome CostruisciTabelleProgramma(TableBuild& build) {
    if (FlowIdentification(build) == Outcome::Stopped) return Outcome::Stopped;
    ReferenceMonth(build);
    Projects(build);
    build.ui.SetStatus(StatoElaborazione("ipcon.txt"));
    ForecastAmounts(build, "ipcon.xml", build.tables.csIpCon);
    build.ui.SetStatus(StatoElaborazione("ischfin.txt"));
    IncomeSheets(build);
    ExpenseSheets(build);
    return Outcome::Completed;
}

// csMpaEnt is filled as csIpCon; the management half calls this.
void ImportiProgrammaEntrate(TableBuild& build) { ForecastAmounts(build, "mpaent.xml", build.tables.csMpaEnt); }

}  // namespace miurexport
