// The second half of CostruisciTabelleFlussi: the management data from the
// start of the accounting period to the end of the reference month.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "miurexport/input_errors.h"
#include "miurexport/table_build.h"
#include "miurexport/table_rules.h"
#include "miurexport/type_level_lines.h"
#include "platform/datasets/dataset.h"
#include "platform/text/numtext.h"

namespace miurexport {
namespace {

// Step 2: csmpasfin, the programme changes of the project sheets.
void ProgrammeChanges(TableBuild& build) {
    auto addLine = [&](const TProg_Att& project, const char* flow, int64_t code1, int64_t code2, double amount) {
        build.tables.csmpasfin.Append({build.Scuola(), build.Scuola(), build.Esercizio(), build.Progressivo(),
                                       project.CodAgg, project.NumeroProgetto, std::string(flow), code1, code2,
                                       amount});
    };

    platform::Dataset incomes = platform::Dataset::LoadFromFile("mpasfin_entrate.xml");
    incomes.SetIndexFieldNames("ID_PROG;ID_IMPORTO");
    {
        const platform::Field idProg = incomes.FieldByName("ID_PROG");
        const platform::Field codAgg = incomes.FieldByName("COD_AGG");
        const platform::Field codVoce = incomes.FieldByName("COD_VOCE");
        const platform::Field importo = incomes.FieldByName("IMPORTO");
        ReadingFile(incomes.SourceName(), [&] {
            for (incomes.First(); !incomes.Eof(); incomes.Next()) {
                const TProg_Att* project = build.tables.Progetti.Find(idProg.AsInteger());
                const double amount = importo.AsFloat();
                if (project != nullptr && project->CodAgg != "Z" && amount != 0)
                    addLine(*project, "E", codAgg.AsInteger(), codVoce.AsInteger(), amount);
            }
        });
    }

    platform::Dataset expenses = platform::Dataset::LoadFromFile("mpasfin_uscite.xml");
    expenses.SetIndexFieldNames("ID_PROG;ID_IMPORTO");
    const platform::Field idProg = expenses.FieldByName("ID_PROG");
    const platform::Field codTipo = expenses.FieldByName("COD_TIPO");
    const platform::Field codConto = expenses.FieldByName("COD_CONTO");
    const platform::Field importo = expenses.FieldByName("IMPORTO");
    TipologieSpesa typeLines(/*withForecast=*/false);
    ReadingFile(expenses.SourceName(), [&] {
        for (expenses.First(); !expenses.Eof(); expenses.Next()) {
            const TProg_Att* project = build.tables.Progetti.Find(idProg.AsInteger());
            if (project == nullptr) continue;
            const std::string tipo = codTipo.AsString();
            const std::string conto = codConto.AsString();
            const double amount = importo.AsFloat();
            if (amount != 0 && IntegerOrZero(conto) == 0) {
                // The amount was entered on the expense type rather than on an account.
                const RigaTipologia* line = typeLines.Find(project->IdProg, tipo);
                if (line == nullptr) {
                    AggiungiErrore(build.state.ErroriGestione, ErroreTipologia(*project, tipo));
                } else if (project->CodAgg != "Z") {
                    if (IntegerOrZero(line->CodConto) == 0 && line->CodTipo != "98" && line->Importo > 0)
                        AggiungiErrore(build.state.ErroriGestione, ErroreTipologia(*project, line->CodTipo));
                    if (line->Importo != 0) {
                        const ExpenseCodes codes = CodiciSpesa(line->CodTipo, line->CodConto);
                        addLine(*project, "U", codes.Tipo, codes.Conto, amount);
                    }
                }
                continue;
            }
            if (project->CodAgg != "Z" && amount != 0) {
                const ExpenseCodes codes = CodiciSpesa(tipo, conto);
                addLine(*project, "U", codes.Tipo, codes.Conto, amount);
            }
        }
    });
}

// Steps 3 and 4: one record from the first record of a file, zeros when it has none.
void SingleAmounts(TableBuild& build, const char* inputFile, FlowTable& table, std::vector<const char*> fields) {
    platform::Dataset file = platform::Dataset::LoadFromFile(inputFile);
    std::vector<double> amounts(fields.size(), 0.0);
    if (!file.IsEmpty()) {
        file.First();
        for (size_t i = 0; i < fields.size(); ++i) amounts[i] = file.FieldByName(fields[i]).AsFloat();
    }
    if (amounts.size() == 1)
        table.Append({build.Scuola(), build.Scuola(), build.Esercizio(), build.Progressivo(), amounts[0]});
    else
        table.Append(
            {build.Scuola(), build.Scuola(), build.Esercizio(), build.Progressivo(), amounts[0], amounts[1]});
}

// One dated input of a pair: the assessments or commitments ("_ACC", "_IMP",
// dated by DATA_CARICAMENTO), or the orders ("_REV", "_MAN", by DATA_EMISSIONE).
struct DatedInput {
    const char* file;
    const char* dateField;
    const char* accRev;  // "A" or "V"
};

// Sums consecutive kept rows of one file that share a key into one record.
// The key is COMPRES (compared as an integer) and the texts of the other key
// fields. Rows outside the date window neither end nor start a group; the key
// is forgotten at the start of each file. `newRecord` appends the record of a
// new group from the key fields (COMPRES first) with a zero amount.
template <class NewRecord>
void GroupConsecutive(const DateWindow& window, const DatedInput& input, const std::vector<const char*>& keyFields,
                      FlowTable& table, NewRecord newRecord) {
    platform::Dataset file = platform::Dataset::LoadFromFile(input.file);
    const platform::Field date = file.FieldByName(input.dateField);
    const platform::Field importo = file.FieldByName("IMPORTO");
    std::vector<platform::Field> key;
    for (const char* name : keyFields) key.push_back(file.FieldByName(name));
    const int amountColumn = table.Column("Importo");

    std::vector<std::string> current(key.size()), last;
    ReadingFile(input.file, [&] {
        for (file.First(); !file.Eof(); file.Next()) {
            if (!window.Contains(date.AsDateTime())) continue;
            current[0] = std::to_string(key[0].AsInteger());
            for (size_t i = 1; i < key.size(); ++i) current[i] = key[i].AsString();
            if (current != last) {
                newRecord(key, input);
                last = current;
            }
            table.AddToFloat(table.RowCount() - 1, amountColumn, importo.AsFloat());
        }
    });
}

std::string CompResText(int64_t compRes) { return compRes == 1 ? "C" : "R"; }

// A key of texts joined by a separator that no code holds.
std::string JoinKey(std::initializer_list<std::string> parts) {
    std::string key;
    for (const std::string& part : parts) {
        key += part;
        key += '\x1f';
    }
    return key;
}

// Step 5: csIdgEntr.
void IncomesAssessedAndCollected(TableBuild& build, const DateWindow& window) {
    FlowTable& table = build.tables.csIdgEntr;
    auto newRecord = [&](const std::vector<platform::Field>& key, const DatedInput& input) {
        table.Append({build.Scuola(), build.Scuola(), build.Esercizio(), build.Progressivo(),
                      CompResText(key[0].AsInteger()), std::string(input.accRev), key[1].AsString(),
                      key[2].AsString(), 0.0});
    };
    const std::vector<const char*> keyFields = {"COMPRES", "COD_AGG", "COD_VPRO"};
    GroupConsecutive(window, {"IDGENTR_ACC.xml", "DATA_CARICAMENTO", "A"}, keyFields, table, newRecord);
    GroupConsecutive(window, {"IDGENTR_REV.xml", "DATA_EMISSIONE", "V"}, keyFields, table, newRecord);
}

// Step 6: csIdgenTrd.
void IncomesForProjects(TableBuild& build, const DateWindow& window) {
    FlowTable& table = build.tables.csIdgenTrd;
    auto newRecord = [&](const std::vector<platform::Field>& key, const DatedInput& input) {
        const std::string aggSpesa = key[3].AsString();
        table.Append({build.Scuola(), build.Scuola(), build.Esercizio(), build.Progressivo(),
                      CompResText(key[0].AsInteger()), std::string(input.accRev), aggSpesa,
                      ProgettoDaVoceSpesa(key[4].AsString(), aggSpesa), key[1].AsInteger(), key[2].AsInteger(),
                      0.0});
    };
    const std::vector<const char*> keyFields = {"COMPRES", "Cod_Agg_Entrata", "Cod_Vpro_Entrata", "Cod_Agg_Spesa",
                                                "Cod_Vpro_Spesa"};
    GroupConsecutive(window, {"IDGENTRD_ACC.xml", "DATA_CARICAMENTO", "A"}, keyFields, table, newRecord);
    GroupConsecutive(window, {"IDGENTRD_REV.xml", "DATA_EMISSIONE", "V"}, keyFields, table, newRecord);
}

// One distinct expense key and its total (TUscite).
struct TUscite {
    int64_t IdProg = 0;
    int64_t CompRes = 0;
    int Tipo = 0;  // 1 commitment, 2 payment order
    std::string CodTim;
    std::string CodCnt;
    long double Importo = 0;
    const char* File = "";  // the input of the entry's first row, for an error about its codes
};

// Step 7: csIdgSpese.
void ExpensesCommittedAndPaid(TableBuild& build, const DateWindow& window) {
    std::vector<TUscite> entries;
    // Commitments are all read before the payment orders, so a commitment only
    // ever meets commitment entries and the type can be part of the key.
    std::unordered_map<std::string, size_t> entryByKey;

    struct ExpenseInput {
        const char* file;
        const char* dateField;
        int tipo;
        const char* errorStart;  // "Impegno n°" / "Mandato n°"
        const char* errorDate;   // " del " / " emesso il "
    };
    for (const ExpenseInput& input :
         {ExpenseInput{"IDGSPESE_IMP.xml", "DATA_CARICAMENTO", 1, "Impegno n\xC2\xB0", " del "},
          ExpenseInput{"IDGSPESE_MAN.xml", "DATA_EMISSIONE", 2, "Mandato n\xC2\xB0", " emesso il "}}) {
        platform::Dataset file = platform::Dataset::LoadFromFile(input.file);
        const platform::Field date = file.FieldByName(input.dateField);
        const platform::Field compRes = file.FieldByName("COMPRES");
        const platform::Field idProg = file.FieldByName("ID_PROG");
        const platform::Field codTim = file.FieldByName("COD_TIM");
        const platform::Field codCnt = file.FieldByName("COD_CNT");
        const platform::Field codice = file.FieldByName("CODICE");
        const platform::Field importo = file.FieldByName("IMPORTO");
        ReadingFile(input.file, [&] {
            for (file.First(); !file.Eof(); file.Next()) {
                if (!window.Contains(date.AsDateTime())) continue;
                TUscite row{idProg.AsInteger(), compRes.AsInteger(), input.tipo, codTim.AsString(), codCnt.AsString(),
                            importo.AsFloat(), input.file};
                const std::string key = JoinKey({std::to_string(row.Tipo), std::to_string(row.CompRes), row.CodTim,
                                                 row.CodCnt, std::to_string(row.IdProg)});
                auto [found, added] = entryByKey.emplace(key, entries.size());
                if (added)
                    entries.push_back(row);
                else
                    entries[found->second].Importo += row.Importo;

                if (IntegerOrZero(row.CodCnt) == 0)
                    AggiungiErrore(build.state.ErroriGestione, input.errorStart + codice.AsString() + input.errorDate +
                                                                   date.AsString() +
                                                                   ". Importo specificato solo sulla tipologia " +
                                                                   row.CodTim);
            }
        });
    }

    for (const TUscite& entry : entries) {
        if (entry.CompRes != 1 && entry.CompRes != 2) continue;
        const TProg_Att* project = build.tables.Progetti.Find(entry.IdProg);
        if (project == nullptr) continue;
        const int64_t codTim = ReadingFile(entry.File, [&] { return int64_t{platform::StrToInt(entry.CodTim)}; });
        build.tables.csIdgSpese.Append({build.Scuola(), build.Scuola(), build.Esercizio(), build.Progressivo(),
                                        CompResText(entry.CompRes), std::string(entry.Tipo == 1 ? "I" : "M"),
                                        project->CodAgg, project->NumeroProgetto,
                                        codTim, IntegerOrZero(entry.CodCnt),
                                        static_cast<double>(entry.Importo)});
    }
}

}  // namespace

void CostruisciTabelleGestione(TableBuild& build) {
    build.ui.SetStatus(StatoElaborazione("mpaent.txt"));
    ImportiProgrammaEntrate(build);
    build.ui.SetStatus(StatoElaborazione("mpasfin.txt"));
    ProgrammeChanges(build);
    build.ui.SetStatus(StatoElaborazione("mpasfinz.txt"));
    SingleAmounts(build, "MPASFINZ.xml", build.tables.csmpasfinz, {"IMPORTO"});
    build.ui.SetStatus(StatoElaborazione("idgsitam.txt"));
    SingleAmounts(build, "IDGSITAM.xml", build.tables.csIdgSitAm, {"FONDO_CASSA_INIZIALE", "FONDO_CASSA_INIZIALE_VINC"});

    // The window is needed from here on; an impossible date ends the export before the incomes are read.
    const DateWindow window = FinestraDate(build.state, build.mode);
    build.ui.SetStatus(StatoElaborazione("idgentr.txt"));
    IncomesAssessedAndCollected(build, window);
    build.ui.SetStatus(StatoElaborazione("idgentrd.txt"));
    IncomesForProjects(build, window);
    build.ui.SetStatus(StatoElaborazione("idgspese.txt"));
    ExpensesCommittedAndPaid(build, window);
}

}  // namespace miurexport
