// The rules of the flow tables and of the flow text, without files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "miurexport/flow_table.h"
#include "miurexport/flow_tables.h"
#include "miurexport/flow_text.h"
#include "miurexport/model_c.h"
#include "miurexport/model_date.h"
#include "miurexport/model_k.h"
#include "miurexport/packages.h"
#include "miurexport/table_rules.h"
#include "platform/text/datetime.h"
#include "platform/errors.h"
#include "platform/text/format_settings.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace miurexport {
namespace {

using platform::EncodeDate;
using platform::EncodeTime;

TEST(FlowText, AmountsHaveTwoDecimalsAndAFullStopWhateverTheSettings) {
    // Halves round away from zero on the decimal value as written: 2.675 is stored slightly below
    // the half in binary, yet 2.68 is expected. A negative amount that rounds to nothing loses its
    // sign, so -0.004 gives "0.00".
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1234.50"}, {-3, "-3.00"},     {0, "0.00"},         {0.125, "0.13"},
        {2.675, "2.68"},     {-1.005, "-1.01"}, {-0.004, "0.00"},    {12.3456, "12.35"},
        {1e6, "1000000.00"}, {999.995, "1000.00"}, {-1250.5, "-1250.50"},
    };
    // The scope object puts each set of settings in force for one pass, so a formatter that took
    // its decimal separator from them would fail in the Italian pass.
    for (const auto& settings : {platform::FormatSettings::Italian(), platform::FormatSettings::WithDotDecimal()}) {
        platform::ScopedFormatSettings scoped(settings);
        for (const auto& [value, text] : cases) EXPECT_EQ(FormatAmount(value), text) << value;
    }
}

TEST(FlowText, EveryFieldIsFollowedByABar) {
    platform::ScopedFormatSettings italian(platform::FormatSettings::Italian());
    FlowRecord record;
    // An empty text and a missing date still produce their bar, which keeps later fields in
    // position. Raw adds no bar of its own: its argument must bring them, as "X|Y|" does.
    record.Text("A").Integer(3).Text("").Amount(-1.5).Date(EncodeDate(2012, 3, 7)).Date(std::nullopt).Raw("X|Y|");
    EXPECT_EQ(record.Line(), "A|3||-1.50|07/03/2012||X|Y|");
    // The lead carries the school code twice, then the year and the number.
    EXPECT_EQ(RecordLead("RMIC00000X", 2012, 1), "RMIC00000X|RMIC00000X|2012|1|");
}

TEST(FlowText, ABarOrALineBreakInsideATextCannotBreakTheRecord) {
    FlowRecord record;
    // The bar, the CR and the LF are each replaced by one space, so the CR LF pair becomes two
    // spaces and the text keeps its length.
    record.Text("Rossi | Bianchi").Text("riga 1\r\nriga 2").Text("fine");
    EXPECT_EQ(record.Line(), "Rossi   Bianchi|riga 1  riga 2|fine|");
}

TEST(FlowText, RecordsEndWithCrLfUnlessTheLayoutSaysNot) {
    test_support::TempDir dir;
    {
        platform::TextFileWriter file(dir.File("a.txt"));
        FlowRecord first, second;
        first.Text("1");
        second.Text("caff\xC3\xA8");
        WriteRecord(file, first);
        // LineEnd::None drops only the CR LF; the bar after the last field is still written.
        WriteRecord(file, second, LineEnd::None);
        file.Close();
    }
    // Windows-1252 bytes: "è" is one byte.
    EXPECT_EQ(dir.Read("a.txt"), "1|\r\ncaff\xE8|");
}

TEST(FlowText, HeaderFileHasTenLines) {
    test_support::TempDir dir;
    platform::ScopedFormatSettings italian(platform::FormatSettings::Italian());
    // Date and time are added because a moment is a day count plus a fraction of a day. The last
    // text argument becomes the tenth line unchanged, after a line holding a single bar.
    WriteHeaderFile(dir.File("testata.txt"), "RMIC00000X", 2012, "VISTA: PROGRAMMA ANNUALE", "FireBird 1.5;viproan",
                    EncodeDate(2012, 2, 3) + platform::EncodeTime(14, 5, 9, 0));
    EXPECT_EQ(dir.Read("testata.txt"),
              "SCUOLA: RMIC00000X\r\nCODICE FORNITORE: VELT\r\n"
              "VERSIONE SW: 24092007 - Tessavia Gestione Finanziaria Win\r\n"
              "DATA DI ESPORTAZIONE: 03/02/2012 14:05:09\r\nAREA: BILANCIO\r\nVISTA: PROGRAMMA ANNUALE\r\n"
              "CONDIZIONI UTENTE: RMIC00000X 2012\r\nNOTE:\r\n|\r\nFireBird 1.5;viproan\r\n");
}

TEST(FlowTable, StoresValuesByTheColumnRules) {
    FlowTable table("t", {ColumnDef::Text("T", 3), ColumnDef::Integer("I"), ColumnDef::Float("F"),
                          ColumnDef::Date("D")});
    // Values are converted to the type of their column: the text "42" becomes an integer, the
    // integer 2 a float, and an empty cell in the date column reads back as nullopt.
    table.Append({std::string("\xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2"), std::string("42"), int64_t{2}, CellValue()});
    table.Append({int64_t{12345}, int64_t{-7}, 1.25, 40000.0});
    EXPECT_EQ(table.TextAt(0, 0), "\xC3\xA0\xC3\xA8\xC3\xAC");  // cut at three characters, not bytes
    EXPECT_EQ(table.IntegerAt(0, 1), 42);
    EXPECT_EQ(table.FloatAt(0, 2), 2.0);
    EXPECT_EQ(table.DateAt(0, 3), std::nullopt);
    EXPECT_EQ(table.TextAt(1, 0), "123");  // an integer stored into a text becomes its text, cut too
    EXPECT_EQ(table.AsText(1, 1), "-7");
    EXPECT_EQ(table.DateAt(1, 3), 40000.0);

    // A text that is not a number is refused, and no half record stays behind.
    EXPECT_THROW(table.Append({std::string("x"), std::string("P1"), 0.0, CellValue()}), platform::ConversionError);
    EXPECT_EQ(table.RowCount(), 2u);
    // Asking for an unknown column is a programming error, hence logic_error and not the
    // conversion error that bad data raises.
    EXPECT_THROW(table.Column("Nessuna"), std::logic_error);
}

TEST(TableRules, CodesReadAsIntegers) {
    EXPECT_EQ(IntegerOrZero("01"), 1);
    EXPECT_EQ(IntegerOrZero(""), 0);
    // The whole text must be a number: the leading 3 is not salvaged.
    EXPECT_EQ(IntegerOrZero("3a"), 0);
    EXPECT_EQ(CodiciSpesa("02", "07").Tipo, 2);
    EXPECT_EQ(CodiciSpesa("02", "07").Conto, 7);
    // The account text "07" is readable here, so the zero comes from the type and not from a
    // failed conversion.
    EXPECT_EQ(CodiciSpesa("98", "07").Conto, 0);  // type 98 never carries an account
    EXPECT_EQ(CodiciSpesa("x", "y").Tipo, 0);
    EXPECT_EQ(MeseRifTesto(3), "03");
    EXPECT_EQ(MeseRifTesto(9), "09");
    EXPECT_EQ(MeseRifTesto(11), "11");
    // The first character is dropped and the rest read as a number, with zero when the rest is
    // empty or not numeric.
    EXPECT_EQ(NumeroDaCodice("P12"), 12);
    EXPECT_EQ(NumeroDaCodice("PX"), 0);
    EXPECT_EQ(NumeroDaCodice("Z"), 0);
    EXPECT_EQ(NumeroDaCodice(""), 0);
    // The first character takes two bytes in UTF-8. Dropping a single byte would leave a stray one
    // before the 5 and give 0. The literal is split so that the 5 is not read as part of the hex
    // escape.
    EXPECT_EQ(NumeroDaCodice("\xC3\x80" "5"), 5);
}

TEST(TableRules, ProjectNumberLeftInTheExpenseItem) {
    EXPECT_EQ(ProgettoDaVoceSpesa("P12", "P"), 12);
    // Both arguments are trimmed before the letter is removed from the item.
    EXPECT_EQ(ProgettoDaVoceSpesa(" P12 ", " P "), 12);
    // The letter goes wherever it occurs, not just at the front: "P1P" leaves "1".
    EXPECT_EQ(ProgettoDaVoceSpesa("P1P", "P"), 1);
    EXPECT_EQ(ProgettoDaVoceSpesa("12", ""), 12);
    // Unlike NumeroDaCodice, a remainder that is empty or not numeric is an error here, not a
    // zero.
    EXPECT_THROW(ProgettoDaVoceSpesa("P", "P"), platform::ConversionError);
    EXPECT_THROW(ProgettoDaVoceSpesa("PX", "P"), platform::ConversionError);
}

TEST(TableRules, ProjectsAreNumberedWithinTheirLetter) {
    auto project = [](const char* agg, const char* code) {
        TProg_Att p;
        p.CodAgg = agg;
        p.CodProg = code;
        // Codes without a readable number start at 0, which is the state NumeraProgetti has to
        // resolve.
        p.NumeroProgetto = NumeroDaCodice(code);
        return p;
    };
    std::vector<TProg_Att> projects = {project("P", "P1"), project("P", "PX"), project("P", "P2"),
                                       project("Z", "Z"),  project("G", "G"), project("", "7"),
                                       project("X", "XA"), project("P", "PY"), project("A01", "A")};
    NumeraProgetti(projects);
    // Letter P already uses 1 and 2, so PX gets 3 and PY gets 4 in list order, although P2 comes
    // after PX. The projects with an empty aggregate and with X stay at 0.
    const int64_t expected[] = {1, 3, 2, 1, 1, 0, 0, 4, 1};
    for (size_t i = 0; i < projects.size(); ++i) EXPECT_EQ(projects[i].NumeroProgetto, expected[i]) << i;
}

TEST(TableRules, ProjectsOfTheAccountingPeriod) {
    const double start = EncodeDate(2012, 1, 1), end = EncodeDate(2012, 12, 31);
    EXPECT_TRUE(ProgettoNelPeriodo(0, std::nullopt, start, end));
    // Starting on the last day of the period still counts; one day later does not. A missing end
    // date means the project is still open.
    EXPECT_TRUE(ProgettoNelPeriodo(end, std::nullopt, start, end));
    EXPECT_FALSE(ProgettoNelPeriodo(end + 1, std::nullopt, start, end));
    EXPECT_FALSE(ProgettoNelPeriodo(0, start, start, end));  // ended on the first day
    // The end date must fall strictly after the first day of the period, so one day later is the
    // earliest that counts.
    EXPECT_TRUE(ProgettoNelPeriodo(0, start + 1, start, end));
    EXPECT_FALSE(ProgettoNelPeriodo(0, start - 1, start, end));
}

TEST(TableRules, DateWindowOfEachMode) {
    ExportState state;
    state.InizioPeriodo = EncodeDate(2011, 9, 1);
    state.AnnoSolare = 2012;
    state.MeseRif = 2;
    // The window opens at InizioPeriodo, which may lie in the previous year, and closes on the
    // last day of MeseRif in AnnoSolare.
    DateWindow monthly = FinestraDate(state, Mode::Management);
    EXPECT_EQ(monthly.From, EncodeDate(2011, 9, 1));
    EXPECT_EQ(monthly.To, EncodeDate(2012, 2, 29));  // leap year

    // Both ends count whole days, whatever the time of day the host stored.
    const double halfPast10 = EncodeTime(10, 30, 0, 0);
    const struct {
        double date;
        bool counts;
    } cases[] = {
        {EncodeDate(2011, 8, 31), false},
        {EncodeDate(2011, 8, 31) + EncodeTime(23, 59, 59, 999), false},
        {EncodeDate(2011, 9, 1), true},
        {EncodeDate(2011, 9, 1) + halfPast10, true},
        {EncodeDate(2012, 2, 29), true},
        {EncodeDate(2012, 2, 29) + halfPast10, true},
        {EncodeDate(2012, 2, 29) + EncodeTime(23, 59, 59, 999), true},
        {EncodeDate(2012, 3, 1), false},
    };
    for (const auto& c : cases) EXPECT_EQ(monthly.Contains(c.date), c.counts) << platform::DateTimeToStr(c.date);

    // A period start stored with a time still opens the window on its day.
    state.InizioPeriodo = EncodeDate(2011, 9, 1) + halfPast10;
    EXPECT_EQ(FinestraDate(state, Mode::Management).From, EncodeDate(2011, 9, 1));
    // A period without a start date (-1, 29/12/1899) keeps that day.
    state.InizioPeriodo = -1;
    EXPECT_EQ(FinestraDate(state, Mode::Management).From, -1.0);

    state.MeseRif = 12;
    // InizioPeriodo is still -1 here and has no effect: in this mode the window opens on the first
    // day of the half-year that MeseRif closes.
    DateWindow halfYear = FinestraDate(state, Mode::ManagementSixMonth);
    EXPECT_EQ(halfYear.From, EncodeDate(2012, 7, 1));
    EXPECT_EQ(halfYear.To, EncodeDate(2012, 12, 31));
    // Before June there is no six-month period to close: the person is told which months serve.
    state.MeseRif = 5;
    try {
        FinestraDate(state, Mode::ManagementSixMonth);
        // Without this line a call that accepts the month would pass unnoticed, since the text is
        // checked only in the catch block.
        ADD_FAILURE() << "month 5 accepted in mode 3";
    } catch (const platform::AppError& error) {
        EXPECT_STREQ(error.what(), "Esportazione semestrale non possibile: il mese di riferimento (05/2012) deve "
                                   "chiudere un semestre, cio\xC3\xA8 essere giugno o dicembre.");
    }
    // There is no month 13, so no closing day can be worked out and the call throws.
    state.MeseRif = 13;
    EXPECT_THROW(FinestraDate(state, Mode::Management), platform::ConversionError);
}

TEST(TableRules, ErrorListsOpenWithTheirHeading) {
    std::vector<std::string> errors;
    TProg_Att project;
    project.CodProg = "P3";
    project.DescProg = "Laboratorio";
    // The heading is inserted by the first error added to an empty list and not repeated by the
    // second, so two errors make three entries.
    AggiungiErrore(errors, ErroreTipologia(project, "02"));
    AggiungiErrore(errors, "seconda");
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Errori riscontrati:",
                          "P3 Laboratorio. Importo specificato direttamente sulla tipologia 02", "seconda"}));
}

TEST(TableRules, ProjectListFindsTheFirstOfARepeatedKey) {
    ElencoProgetti list;
    TProg_Att first, second;
    first.IdProg = second.IdProg = 7;
    first.CodProg = "P1";
    second.CodProg = "P2";
    // Adding a key that is already present neither fails nor replaces the earlier project.
    list.Add(first);
    list.Add(second);
    ASSERT_NE(list.Find(7), nullptr);
    EXPECT_EQ(list.Find(7)->CodProg, "P1");
    EXPECT_EQ(list.Find(8), nullptr);
}

// The balance check, on tables filled by hand.
class BalanceCheckRule : public ::testing::Test {
protected:
    // Cells go in by column position, so these helpers must follow the column order of their
    // tables. The "S" texts only fill columns that these cases do not depend on.
    void Project(const char* agg, int64_t number, const char* desc) {
        tables.csIPrgAtt.Append({std::string("S"), std::string("S"), std::string(agg), number, std::string(desc)});
    }
    // A row counts as committed when compRes is "C", impMan is "I" and the type is not 99; the
    // tests vary one of these at a time.
    void Commitment(const char* agg, int64_t number, const char* compRes, const char* impMan, const char* tim,
                    double amount) {
        tables.csIdgSpese.Append({std::string("S"), std::string("S"), int64_t{2012}, int64_t{1}, std::string(compRes),
                                  std::string(impMan), std::string(agg), number, std::string(tim), std::string("1"),
                                  amount});
    }
    void Assessed(const char* agg, int64_t number, const char* accRev, double amount) {
        tables.csIdgenTrd.Append({std::string("S"), std::string("S"), int64_t{2012}, int64_t{1}, std::string("C"),
                                  std::string(accRev), std::string(agg), number, int64_t{1}, int64_t{1}, amount});
    }
    // `agg` and `number` name the project that receives the money, while `codAgg` is the aggregate
    // it comes from.
    void Surplus(const char* agg, int64_t number, const char* codAgg, double amount) {
        tables.csISchFin.Append({std::string("S"), std::string("S"), int64_t{2012}, int64_t{1}, std::string(agg), number,
                                 std::string("E"), std::string(codAgg), std::string("1"), amount, int64_t{2012}});
    }

    FlowTables tables;
    test_support::ScriptedUi ui;
};

TEST_F(BalanceCheckRule, PassesWhenCommitmentsAreCovered) {
    Project("P", 1, "Progetto lettura");
    // Exactly 1000 is committed against 600 assessed plus 400 surplus, so equality counts as
    // covered. Counting any of the next three rows would raise the total to 6000 and bring up a
    // question.
    Commitment("P", 1, "C", "I", "01", 1000);
    Commitment("P", 1, "C", "I", "99", 5000);  // type 99 never counts
    Commitment("P", 1, "R", "I", "01", 5000);  // nor residues
    Commitment("P", 1, "C", "M", "01", 5000);  // nor payment orders
    Assessed("P", 1, "A", 600);
    Assessed("P", 1, "V", 5000);
    Surplus("P", 1, "1", 400);
    EXPECT_EQ(ControlloImpegnato(tables, ui), Outcome::Completed);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(BalanceCheckRule, AsksForEachUnbalancedProjectInTableOrder) {
    Project("A", 1, "Funzionamento");
    Project("P", 1, "Progetto lettura");
    Commitment("A", 1, "C", "I", "01", 10);
    // One cent above the 600 plus 400 that cover it is enough to ask.
    Commitment("P", 1, "C", "I", "01", 1000.01);
    Assessed("P", 1, "A", 600);
    Surplus("P", 1, "1", 400);
    Surplus("P", 1, "2", 5000);  // only aggregate 1 is surplus
    // Surplus is also gathered from this table: its 9.5 is all that project A1 has against its
    // commitment of 10.
    tables.csmpasfin.Append({std::string("S"), std::string("S"), int64_t{2012}, int64_t{1}, std::string("A"),
                             std::string("1"), std::string("E"), std::string("1"), std::string("1"), 9.5});
    // Yes moves on to the next unbalanced project and Cancel ends the check, so the two answers
    // give two messages and a stopped outcome.
    ui.Answer(platform::MsgResult::Yes).Answer(platform::MsgResult::Cancel);
    EXPECT_EQ(ControlloImpegnato(tables, ui), Outcome::Stopped);
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[0].text,
              "Progetto: A1 Funzionamento\r\nRisulta uno sbilancio tra il totale impegnato e la somma del totale "
              "accertato col totale dell'avanzo.\r\nImpegnato: 10\r\nAccertato: 0\r\nAvanzo: 9.5\r\n"
              "Vuoi continuare ugualmente?");
    EXPECT_EQ(ui.Messages()[0].kind, platform::MsgKind::Warning);
    EXPECT_EQ(ui.Messages()[0].buttons, platform::MsgButtons::YesNoCancel);
    // Avanzo stays at 400, which shows that the 5000 from aggregate 2 was left out.
    EXPECT_NE(ui.Messages()[1].text.find("Impegnato: 1000.01\r\nAccertato: 600\r\nAvanzo: 400\r\n"),
              std::string::npos);
}

TEST(ModelDocuments, ElementsAreFoundByExactNameUnderTheirOwnParent) {
    XmlDocument document;
    // STATO appears under three parents, and the one under DEBITI comes first in the text. A
    // search by name through the whole document would return "3" where the first check expects
    // "1".
    document.LoadFromText(
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
        "<ROOT_MODELLO_K><DEBITI><RESIDUIPASSIVI><ALTRI Iniziali=\"5\" Variazioni=\"6\"/>"
        "<STATO Iniziali=\"3\" Variazioni=\"4\"/></RESIDUIPASSIVI></DEBITI>"
        "<IMMOBILIZZAZIONI><FINANZIARIE><STATO Iniziali=\"1\" Variazioni=\"2\"/></FINANZIARIE></IMMOBILIZZAZIONI>"
        "<DISPONIBILITA><CREDITI><STATO Iniziali=\"7,5\" Variazioni=\"\"/><stato Iniziali=\"x\"/></CREDITI>"
        "</DISPONIBILITA></ROOT_MODELLO_K>");
    const TXMLROOT_MODELLO_KType k = BindModelloK(document);
    EXPECT_EQ(k.IMMOBILIZZAZIONI().FINANZIARIE().STATO().Iniziali(), "1");
    EXPECT_EQ(k.DEBITI().RESIDUIPASSIVI().STATO().Iniziali(), "3");
    EXPECT_EQ(k.DEBITI().RESIDUIPASSIVI().ALTRI().Variazioni(), "6");
    EXPECT_EQ(k.DISPONIBILITA().CREDITI().STATO().Iniziali(), "7,5");
    {
        platform::ScopedFormatSettings italian(platform::FormatSettings::Italian());
        // The decimal comma is read through the settings in force, unlike the amounts written to
        // the flow, which use a full stop under either setting.
        EXPECT_EQ(ModelAmount(k.DISPONIBILITA().CREDITI().STATO().Iniziali()), 7.5);
        EXPECT_THROW(ModelAmount(k.DISPONIBILITA().CREDITI().STATO().Variazioni()), platform::ConversionError);
    }
    // A missing element or attribute is an error that names it, never a zero.
    try {
        // ALTRI does exist under RESIDUIPASSIVI, so this also shows that the lookup does not stray
        // to another parent. The access itself throws, before an attribute is read.
        k.DISPONIBILITA().CREDITI().ALTRI();
        FAIL();
    } catch (const platform::AppError& error) {
        EXPECT_NE(std::string(error.what()).find("\"ALTRI\""), std::string::npos);
    }
    XmlDocument other;
    other.LoadFromText("<ROOT_MODELLO_K><DEFICIT_PATRIMONIALE Iniziali=\"1\"/></ROOT_MODELLO_K>");
    try {
        // Here the element is present and only the attribute is missing, so the error must name
        // the attribute.
        BindModelloK(other).DEFICIT_PATRIMONIALE().Variazioni();
        FAIL();
    } catch (const platform::AppError& error) {
        EXPECT_NE(std::string(error.what()).find("\"Variazioni\""), std::string::npos);
    }
}

TEST(ModelDocuments, TheTwoCompetenceAccountsOfModelCAreDistinct) {
    XmlDocument document;
    document.LoadFromText(
        "<ROOT_MODELLO_C><CONTO_CASSA><SOMME_RISCOSSE><CONTO_COMPETENZA Somme_Competenza=\"1\"/></SOMME_RISCOSSE>"
        "<PAGAMENTI_ESEGUITI><CONTO_COMPETENZA Pagamento_Competenza=\"2\"/></PAGAMENTI_ESEGUITI></CONTO_CASSA>"
        "</ROOT_MODELLO_C>");
    const TXMLCONTO_CASSAType cassa = BindModelloC(document).CONTO_CASSA();
    EXPECT_EQ(cassa.SOMME_RISCOSSE().CONTO_COMPETENZA().Somme_Competenza(), "1");
    EXPECT_EQ(cassa.PAGAMENTI_ESEGUITI().CONTO_COMPETENZA().Pagamento_Competenza(), "2");
    // The element is found but belongs to the payments side and lacks this attribute; the value
    // from the receipts side must not be returned in its place.
    EXPECT_THROW(cassa.PAGAMENTI_ESEGUITI().CONTO_COMPETENZA().Somme_Competenza(), platform::AppError);
}

TEST(ModelDocuments, WrongRootOrBrokenTextIsAnError) {
    XmlDocument document;
    EXPECT_THROW(document.LoadFromText("<ROOT_DATE><DATA_DIRIGENTE"), platform::AppError);
    // After a failed load the document has no usable root, so binding is refused too.
    EXPECT_THROW(BindDate(document), platform::AppError);
    // The same object can be loaded again after a failure.
    document.LoadFromText("<ROOT_DATE><DATA_DIRIGENTE Data_Predisposizione_dirigente=\"15/11/2011\"/></ROOT_DATE>");
    EXPECT_EQ(BindDate(document).DATA_DIRIGENTE().Data_Predisposizione_dirigente(), "15/11/2011");
    // The text is well formed this time, and the refusal comes from the root being ROOT_DATE where
    // ROOT_MODELLO_C is expected.
    EXPECT_THROW(BindModelloC(document), platform::AppError);
}

}  // namespace
}  // namespace miurexport
