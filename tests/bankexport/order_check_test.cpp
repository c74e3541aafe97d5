// The order check: through the real program in batch mode (--check), a list
// whose orders trip each check once gives its CSV report and exit 1, a clean
// list exit 0, and nothing is written; in process, an export run after a
// check writes the same bytes as one run alone.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "bank_test_support.h"
#include "bankexport/export_driver.h"
#include "platform/text/datetime.h"
#include "platform/files/textfile.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

using namespace bank_test;

// The faulty IBAN used below differs only in its last digit, 7 instead of 6. The check digits work
// modulo 97, which catches any change of a single digit.
const std::string kGoodIban = "IT60X0542811101000000123456";

// A mandato the ministry layouts (mode "8") write without a fault.
Row CleanMandato(int id) {
    // The id gives both the key that the lists refer to and, with 100 added, the number that the
    // report shows: mandato 2 is reported as 102. CININT and CIN repeat the "60" and "X" found
    // inside the IBAN, so a change to that part of the IBAN has to be made in all three.
    return {{"ID_MANDATO", std::to_string(id)}, {"TIPO_MAN", "1"},          {"TIPO_RECORD", "01"},
            {"TIPOFILE", "MA"},                 {"ABI_IST", "3069"},        {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", std::to_string(100 + id)}, {"DATA_EMISSIONE", "20240311"}, {"IMPORTO", "10"},
            {"IMPORTO_BOLLO", "0"},             {"CAUSALE", "Fornitura"},   {"ID_ANAGRAFICA", "5"},
            {"COD_FISC_BEN", "RSSMRA85T10A562S"}, {"PIVA_BEN", "12345678903"}, {"RAG_SOC_BEN", "Mario Rossi"},
            {"INDIRIZZO_BEN", "Via Roma 1"},    {"COMUNE_BEN", "Roma"},     {"CAP_BEN", "00185"},
            {"PROV_BEN", "RM"},                 {"STATO", "IT"},            {"CININT", "60"},
            {"CIN", "X"},                       {"IBAN", kGoodIban},        {"ESTERA", "0"},
            {"MOD_PAGAMENTO", "1"}};
}

Row CleanReversale(int id) {
    // Reversali are numbered from 200, so that reversale 1 is reported as 201 and cannot be
    // mistaken for a mandato. ID_ANAGRAFICA is empty here, and the VAT number has a correct check
    // digit: its first ten digits add up to 43, which calls for a 7.
    return {{"ID_REVERSALE", std::to_string(id)}, {"TIPO_REV", "1"},      {"TIPO_RECORD", "02"},
            {"TIPOFILE", "RE"},                   {"ABI_IST", "3069"},    {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", std::to_string(200 + id)}, {"DATA_EMISSIONE", "20240312"}, {"IMPORTO", "5.5"},
            {"CAUSALE", "Contributo"},            {"ID_ANAGRAFICA", ""},  {"PIVA_BEN", "01234567897"},
            {"RAG_SOC_BEN", "Famiglia Bianchi"},  {"CAP_BEN", "00185"}};
}

// The row is taken by value, so the caller's row stays as it was and the changed copy is returned.
// A field that is not there yet is added.
Row With(Row row, const std::string& field, const std::string& value) {
    row[field] = value;
    return row;
}

// The round brackets matter: they ask for 55 copies of the letter, while braces would make a
// string of two characters. Against the limit of 50 characters the report must count 5 as lost.
const std::string kLongAddress(55, 'V');

// List 12: one clean mandato, then one mandato per fault, and a reversale
// with a postal code that is not five digits. List 13: clean orders only.
void FillLists(BankFolder& folder) {
    // The numbers in braces are the ids of the mandati and then of the reversali. Mandato 1 is
    // clean, and 2 to 8 carry one fault each; with reversale 1 that makes the 8 problems expected
    // from this list.
    folder.AddList(12, TodayPacketDate(), {1, 2, 3, 4, 5, 6, 7, 8}, {1});
    folder.AddList(13, TodayPacketDate(), {9}, {2});
    // With ID_ANAGRAFICA empty, the report names the VAT number for this order, although the tax
    // code is still filled in; mandato 3, which keeps its ID_ANAGRAFICA, is reported by its tax
    // code. The VAT number ends in 0 where its digits call for 7.
    Row noRegistry = With(CleanMandato(4), "ID_ANAGRAFICA", "");
    noRegistry["PIVA_BEN"] = "01234567890";
    Row noName = CleanMandato(6);
    // The field is removed, not emptied, so the check meets a record without it; the report then
    // shows an empty value between two semicolons.
    noName.erase("RAG_SOC_BEN");
    folder.mandati.rows = {
        CleanMandato(1),
        With(CleanMandato(2), "IBAN", "IT60X0542811101000000123457"),
        With(CleanMandato(3), "COD_FISC_BEN", "RSSMRA85T10A562T"),
        noRegistry,
        With(CleanMandato(5), "CAP_BEN", "3510"),
        noName,
        With(CleanMandato(7), "IMPORTO", "0"),
        With(CleanMandato(8), "INDIRIZZO_BEN", kLongAddress),
        CleanMandato(9),
    };
    // Five characters that are not digits, where mandato 5 has digits but only four of them: the
    // postal code check has to catch both.
    folder.reversali.rows = {With(CleanReversale(1), "CAP_BEN", "ABCDE"), CleanReversale(2)};
}

// Splits at CR LF only. A final CR LF adds no empty line, text after the last one is kept as a
// line, and empty text gives no lines: "a\r\nb\r\n" gives "a" and "b". Output ending its lines
// with a bare LF would stay in one piece and fail the comparisons.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class OrderCheckTest : public ::testing::Test {
protected:
    void SetUp() override { FillLists(folder); }

    // Nothing was written: no order file, no delivery, no log, no saved identifiers.
    void ExpectNothingWritten() {
        for (const std::string& name : BankFolder::FilesIn(folder.Temp().File("work"))) {
            // The name is searched for ".txt" at any position, so a name with something added
            // after the extension is caught too.
            EXPECT_EQ(name.find(".txt"), std::string::npos) << name;
        }
        EXPECT_TRUE(folder.DestFiles().empty());
        EXPECT_TRUE(folder.LogFiles().empty());
        EXPECT_FALSE(std::filesystem::exists(folder.SettingsFile()));
    }

    BankFolder folder;
};

TEST_F(OrderCheckTest, EveryFaultIsReportedOnceAsCsvAndNothingIsWritten) {
    const auto run = folder.Run("8", {"--check", "--lists", "12", "--id", "123"});
    // Exit code 1 is also what a check that was stopped before its report returns, so the code
    // alone does not prove that faults were found; the lines below do.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    // The test stops here on empty output, since front() and erase() need at least one line.
    ASSERT_FALSE(lines.empty()) << run.err;
    EXPECT_EQ(lines.front(), "Distinta;Tipo;Numero;Campo;Valore;Problema");
    // The header is taken off before sorting, or it would end up among the rows. Sorting frees the
    // test from the order in which the check visits the orders, but the expected rows must then be
    // kept in sorted order too.
    lines.erase(lines.begin());
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected = {
        "12;Mandato;102;IBAN;IT60X0542811101000000123457;IBAN con cifre di controllo errate",
        "12;Mandato;103;Cod_Fisc_PIVA_Ben;RSSMRA85T10A562T;codice fiscale con carattere di controllo errato",
        "12;Mandato;104;Cod_Fisc_PIVA_Ben;01234567890;partita IVA con cifra di controllo errata",
        "12;Mandato;105;Cap_Ben;3510;CAP non formato da cinque cifre",
        "12;Mandato;106;Rag_Sociale;;nome del beneficiario mancante",
        "12;Mandato;107;Importo_Netto;0,00;importo non superiore a zero",
        "12;Mandato;108;Indirizzo_Ben;" + kLongAddress +
            ";testo più lungo del campo (50 caratteri): 5 caratteri persi",
        "12;Reversale;201;Cap_Ben;ABCDE;CAP non formato da cinque cifre",
    };
    EXPECT_EQ(lines, expected);
    // The closing status goes to the error stream, so the standard output holds the CSV and
    // nothing else.
    EXPECT_NE(run.err.find("STATUS: Controllo completato: 8 problemi trovati."), std::string::npos) << run.err;
    ExpectNothingWritten();
}

TEST_F(OrderCheckTest, CleanListsExitZeroWithTheHeaderOnly) {
    const auto run = folder.Run("8", {"--check", "--lists", "13", "--id", "123"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared, so one row for a clean order, or any message mixed into the
    // CSV, fails the test.
    EXPECT_EQ(run.out, "Distinta;Tipo;Numero;Campo;Valore;Problema\r\n");
    ExpectNothingWritten();
}

TEST_F(OrderCheckTest, TheExportsOwnStopsComeFirstWithoutAReport) {
    const auto run = folder.Run("8", {"--check", "--lists", "12"});  // no school identifier
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // Not even the header is written when the check stops early, which sets this case apart from a
    // clean result.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Non è stato specificato nessun identificativo scuola"), std::string::npos) << run.err;
    ExpectNothingWritten();
}

// The check renders every record of the export: run first, it must leave
// nothing behind that changes the export's bytes (staged orders, totals, the
// cached host files, the discard log of mode "7").
TEST(OrderCheckAndExport, AnExportAfterACheckWritesTheSameBytes) {
    // One mode to try: the two identifiers handed to both the check and the export, and the files
    // the export must leave in the work folder.
    struct ModeCase {
        const char* mode;
        const char* id;
        const char* id2;
        std::vector<std::string> files;
    };
    const std::vector<ModeCase> cases = {
        {"2", "123", "4567", {"ReMa0012.txt", "ReMa0013.txt"}},
        {"7", "AB1", "SUPPORTO", {"ReMa0012.txt", "ReMa0013.txt"}},
        {"8", "123", "", {"ReMa0012.txt", "ReMa0013.txt"}},
        {"13", "123", "4567", {"Man0012.txt", "Rev0012.txt", "Man0013.txt", "Rev0013.txt"}},
    };
    for (const ModeCase& c : cases) {
        // Each mode gets a folder of its own, so what one mode writes cannot reach the next.
        BankFolder folder;
        FillLists(folder);
        folder.WriteFiles();
        const test_support::ScopedCurrentDir cwd(folder.Temp().File("work"));
        const bankexport::SessionPaths paths{folder.InstallDir(), folder.Temp().File("bin") + "/"};
        // Each call makes a new ui and a new exporter, so the two runs share only the folder on
        // disk. With checkFirst, the check and the export go through the same exporter, which is
        // where leftovers would show.
        const auto exportFiles = [&](bool checkFirst) {
            test_support::ScriptedUi ui;
            // The destination is queued before Export runs, as there is nobody to answer a folder
            // dialog.
            ui.Folder(folder.Temp().File("dest"));
            bankexport::BankExporter exporter(c.mode, ui, paths);
            exporter.Open(platform::Today());
            if (checkFirst) {
                // The numbers 0 and 1 are positions, not list numbers: they stand for lists 12 and
                // 13. A value here means that the check ran to its end, not that the orders are
                // clean; list 12 still has its faults, and the export below must complete all the
                // same.
                const auto findings = exporter.CheckOrders({0, 1}, c.id, c.id2);
                EXPECT_TRUE(findings.has_value()) << c.mode;
                EXPECT_TRUE(ui.OpenedInEditor().empty()) << c.mode;  // no discard log
            }
            EXPECT_EQ(exporter.Export({0, 1}, c.id, c.id2), bankexport::ExportOutcome::Completed) << c.mode;
            std::vector<std::string> bytes;
            for (const std::string& name : c.files) {
                bytes.push_back(platform::ReadFileBytes(folder.Work(name)));
                // Each file is deleted once read, so the second run has to write it again;
                // otherwise the comparison could pass on bytes left by the first.
                std::filesystem::remove(folder.Work(name));
            }
            return bytes;
        };
        const std::vector<std::string> alone = exportFiles(false);
        const std::vector<std::string> afterCheck = exportFiles(true);
        EXPECT_EQ(afterCheck, alone) << "mode " << c.mode;
        // Two runs that both gave empty files would compare equal, so the bytes must also be
        // there. Checking one run is enough, as the other has just been compared with it.
        for (const std::string& bytes : alone) EXPECT_FALSE(bytes.empty()) << "mode " << c.mode;
    }
}

}  // namespace
