// Veneto Banca (mode "12") and CARICA (mode "13") through the real program:
// 400-character summary, detail and IBAN records in "Man" + n + ".txt", one
// detail per settlement of LIQUIDAZIONI.xml, reversali in "Rev" + n + ".txt",
// and the positions where CARICA differs.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "bank_test_support.h"
#include "bankexport/bank_modes.h"
#include "miur_record_text.h"

namespace {

using namespace bank_test;

// Three different values, so an IBAN record attached to the wrong order or settlement fails. Each
// has 27 characters and is padded to the 34 of its field.
const char* const kIban7 = "IT12X0306903200100000001234";
const char* const kIbanS1 = "IT60X0542811101000000123456";
const char* const kIbanS3 = "IT02A0301503200000003517230";

// Common base of the three mandati: FillList overwrites single fields through the map's
// operator[], so whatever it leaves alone keeps the value given here. Mandato 9, for example,
// still has this COD_FISC_BEN.
Row Mandato(const std::string& id, const std::string& codMov) {
    return {{"ID_MANDATO", id},
            {"TIPO_MAN", "1"},
            {"ABI_IST", "3069"},
            {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", codMov},
            {"DATA_EMISSIONE", "20240310"},
            {"IMPORTO", "10"},
            {"CAUSALE", "Fornitura"},
            {"DETTAGLIO_CAUSALE", "carta\r\ntoner"},
            {"ID_ANAGRAFICA", "55"},
            {"COD_FISC_BEN", "RSSMRA80A01H501U"},
            {"RAG_SOC_BEN", "Cartoleria Rossi"},
            {"INDIRIZZO_BEN", "Via Roma 1"},
            {"COMUNE_BEN", "Treviso"},
            {"CAP_BEN", "3610"}};
}

// Mandato 7: an IBAN, no settlements. Mandato 9: a bank account, no IBAN, no
// settlements. Mandato 11: three settlements (with IBAN; without; with IBAN
// and the cash-like payment code "01"); a settlement of another mandato sits
// between them.
void FillList(BankFolder& folder) {
    // Id 5 has no row in the mandati table and must be passed over without an error. The date of
    // the list, not the orders' DATA_EMISSIONE, is expected in the summaries as "20032024".
    folder.AddList(12, PacketDate(2024, 3, 20), {7, 9, 5, 11}, {4});

    // The bank codes, account and CIN are filled next to the IBAN on purpose: the detail record
    // must leave those positions at zeros or blanks when an IBAN is present.
    Row m7 = Mandato("7", "41");
    m7["IMPORTO"] = "1234.56";
    // The stamp amount is written in cents in nine digits, "2" as "000000200", and stamp id "3" is
    // translated through the bolli table to "007".
    m7["IMPORTO_BOLLO"] = "2";
    m7["BOLLO"] = "3";
    m7["MOD_PAGAMENTO"] = "2";
    m7["IBAN"] = kIban7;
    m7["CIN"] = "X";
    m7["ABI_BEN"] = "3069";
    m7["CAB_BEN"] = "3200";
    m7["NUM_CC_BEN"] = "1000123";
    // With both codes present Veneto puts "CIG: CIG1 - CUP: CUP2 - " before the reason text;
    // CARICA writes the reason alone.
    m7["CIG"] = "CIG1";
    m7["CUP"] = "CUP2";

    Row m9 = Mandato("9", "42");
    m9["IMPORTO"] = "20.5";
    m9["MOD_PAGAMENTO"] = "3";
    // Blanks inside a bank code become zeros and the code is filled on the left, so " 306" is
    // expected as "00306".
    m9["ABI_BEN"] = " 306";
    m9["CAB_BEN"] = "3200";
    m9["NUM_CC_BEN"] = "1000123";
    m9["CIN"] = "K";
    // An empty ID_ANAGRAFICA makes the export take PIVA_BEN instead of COD_FISC_BEN for the field
    // at 133, although both are filled.
    m9["ID_ANAGRAFICA"] = "";
    m9["PIVA_BEN"] = "01234567890";

    // The amount equals the sum of its three settlements, 100.5 + 50 + 25.25. Its own payment
    // method "1" must not reach the detail records, which take the method of each settlement.
    Row m11 = Mandato("11", "43");
    m11["IMPORTO"] = "175.75";
    m11["MOD_PAGAMENTO"] = "1";
    folder.mandati.rows = {m7, m9, m11};

    // The reversale has no DETTAGLIO_CAUSALE, IBAN or payment method, and carries a CUP without a
    // CIG, so Veneto's text begins with "CUP: " directly.
    folder.reversali.rows = {{{"ID_REVERSALE", "4"},
                              {"TIPO_REV", "1"},
                              {"ABI_IST", "3069"},
                              {"ESERCIZIO_FIN", "2024"},
                              {"COD_MOV", "17"},
                              {"DATA_EMISSIONE", "20240312"},
                              {"IMPORTO", "5.5"},
                              {"CAUSALE", "Contributo"},
                              {"ID_ANAGRAFICA", "8"},
                              {"COD_FISC_BEN", "BNCLRA85M41H501X"},
                              {"RAG_SOC_BEN", "Famiglia Bianchi"},
                              {"INDIRIZZO_BEN", "Via Verdi 2"},
                              {"COMUNE_BEN", "Roma"},
                              {"CAP_BEN", " 3610"},
                              {"CUP", "CUPREV"}}};

    // Settlements are matched by ID_MANDATO and keep their order in the table. The row of mandato
    // 99 must neither produce a record nor use up a number: the settlements around it are numbered
    // 0000001 and 0000002.
    folder.liquidazioni.rows = {
        {{"ID_MANDATO", "11"},
         {"Importo", "100.5"},
         {"Importo_Bollo", "2"},
         {"ID_BOLLO", "3"},
         {"IBAN", kIbanS1},
         {"CF_DESTINATARIO", "BNCLRA85M41H501X"},
         {"DESC_DESTINATARIO", "Laura Bianchi"},
         {"IND_DESTINATARIO", "Via Po 3"},
         {"CAP_DESTINATARIO", " 3610"},
         {"COM_DESTINATARIO", "Treviso"},
         {"OPERAZIONE", "Rimborso spese"},
         {"MOD_PAGAMENTO", "2"}},
        {{"ID_MANDATO", "99"}, {"Importo", "1"}, {"DESC_DESTINATARIO", "Altro mandato"}},
        {{"ID_MANDATO", "11"},
         {"Importo", "50"},
         {"ABI_DESTINATARIO", "5428"},
         {"CAB_DESTINATARIO", "11101"},
         {"CCP_DESTINATARIO", "123456"},
         {"CIN", "K"},
         {"CF_DESTINATARIO", "VRDGPP70A01L736X"},
         {"DESC_DESTINATARIO", "Giuseppe Verdi"},
         {"CAP_DESTINATARIO", "31100"},
         {"OPERAZIONE", "Compenso"},
         {"MOD_PAGAMENTO", "3"}},
        {{"ID_MANDATO", "11"},
         {"Importo", "25.25"},
         {"IBAN", kIbanS3},
         {"DESC_DESTINATARIO", "Anna Neri"},
         {"OPERAZIONE", "Saldo"},
         {"MOD_PAGAMENTO", "1"}},
    };
    // Used by mandato 7 and by the first settlement of mandato 11, whose codes come from
    // differently named columns, BOLLO and ID_BOLLO.
    folder.bolli.rows = {{{"ID_BOLLO", "3"}, {"COD_BOLLO_ALTER", "7"}}};
    // The translated codes come with and without a leading zero; CARICA writes both forms with two
    // digits, "5" as "05" and "03" unchanged.
    folder.modPagam.rows = {{{"ID_MPG", "1"}, {"COD_MPG_ALTER", "1"}},
                            {{"ID_MPG", "2"}, {"COD_MPG_ALTER", "5"}},
                            {{"ID_MPG", "3"}, {"COD_MPG_ALTER", "03"}}};
}

// Positions 1-30 of an order's records: institute 123, body 4567, year, list 12, order number.
std::string Key(const std::string& orderNumber) { return "00123" "0004567" "2024" "0000012" + orderNumber; }

// One run of the shared test: mode is passed to the program, and carica selects the expected
// values.
struct BankCase {
    std::string mode;
    bool carica;
};

// GoogleTest finds this overload through the type's namespace and uses it in failure messages;
// without it the parameter would be printed as raw bytes.
void PrintTo(const BankCase& c, std::ostream* out) { *out << "mode " << c.mode; }

class VenetoCaricaModes : public ::testing::TestWithParam<BankCase> {};

// Both banks run on the same data and are checked by the same expectations, so each difference
// between them has to be spelled out through carica. The records are read once and then compared
// by index, which makes their order in the file part of the check.
TEST_P(VenetoCaricaModes, WritesEveryMandatoSettlementAndReversale) {
    const BankCase& c = GetParam();
    const bool carica = c.carica;
    BankFolder folder;
    FillList(folder);
    // The identifiers are given without padding; the key holds them as "00123" and "0004567".
    const auto run = folder.Run(c.mode, {"--lists", "12", "--id", "123", "--id2", "4567"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The values where CARICA differs.
    const std::string filler = carica ? "000" : "   ";
    // Single character just before the payee's name, in the detail records of mandati and
    // reversali alike.
    const std::string payeeFlag = carica ? " " : "0";
    // Position 400 closes each record. CARICA marks there which kind of order the record belongs
    // to, while Veneto leaves a blank, which keeps the length at 400.
    const std::string m = carica ? "M" : " ";
    const std::string r = carica ? "R" : " ";

    const auto mandati = ReadRecords(folder.Work("Man0012.txt"));
    // Mandato 5 of the list is not in MANDATI.xml; CARICA writes no IBAN
    // record for the third settlement (its payment code is "01").
    ASSERT_EQ(mandati.size(), carica ? 10u : 11u);

    // Covers positions 1 to 400 without a gap. The key takes 5 + 7 + 4 + 7 + 7 characters, and the
    // zeros at 31 set the summary apart from the details, whose numbers start at 0000001.
    auto summary = [&](const std::string& number, const std::string& cents) {
        return std::vector<FieldExpectation>{{1, 30, Key(number)},   {31, 7, "0000000"},      {38, 1, "0"},
                                             {39, 8, "20032024"},    {47, 15, cents},          {62, 14, Zeros(14)},
                                             {76, 3, filler},        {79, 14, Zeros(14)},      {93, 1, " "},
                                             {94, 7, "0000000"},     {101, 299, Sp(299)},      {400, 1, m}};
    };
    // The number at 31 must repeat the one of the detail record just before it, since that is what
    // ties the IBAN to its detail.
    auto iban = [&](const std::string& number, const std::string& sub, const std::string& text) {
        return std::vector<FieldExpectation>{{1, 30, Key(number)}, {31, 7, sub},          {38, 1, "4"},
                                             {39, 1, "I"},         {40, 34, Left(text, 34)}, {74, 326, Sp(326)},
                                             {400, 1, m}};
    };

    // Mandato 7: with IBAN, from the staged mandato.
    ExpectRecord(mandati[0], 400, summary("0000041", "000000000123456"), "mandato 7, summary");
    // Full map of a detail record, with no position left unchecked; the later mandato details list
    // just the fields that matter for their case. Postal code "3610" is filled on the right to
    // "36100". Here the line break in the reason becomes one space, "carta toner".
    ExpectRecord(mandati[1], 400,
                 {{1, 30, Key("0000041")},
                  {31, 7, "0000001"},
                  {38, 1, "1"},
                  {39, 14, Zeros(14)},
                  {53, 3, filler},
                  {56, 7, "0000000"},
                  {63, 15, "000000000123456"},
                  {78, 3, Sp(3)},
                  {81, 2, carica ? "05" : "01"},
                  {83, 16, Zeros(16)},
                  {99, 3, "007"},
                  {102, 9, "000000200"},
                  {111, 21, Zeros(21)},
                  {132, 1, " "},
                  {133, 16, "RSSMRA80A01H501U"},
                  {149, 7, "0000000"},
                  {156, 1, payeeFlag},
                  {157, 30, Left("Cartoleria Rossi", 30)},
                  {187, 30, Left("Via Roma 1", 30)},
                  {217, 5, "36100"},
                  {222, 30, Left("Treviso", 30)},
                  {252, 5, "00000"},
                  {257, 5, "00000"},
                  {262, 12, Sp(12)},
                  {274, 1, " "},
                  {275, 3, "000"},
                  {278, 90,
                   Left(carica ? "Fornitura carta toner" : "CIG: CIG1 - CUP: CUP2 - Fornitura carta toner", 90)},
                  {368, 20, Sp(20)},
                  {388, 12, Zeros(12)},
                  {400, 1, m}},
                 "mandato 7, detail");
    ExpectRecord(mandati[2], 400, iban("0000041", "0000001", kIban7), "mandato 7, IBAN");

    // Mandato 9: without IBAN, its bank codes and account.
    ExpectRecord(mandati[3], 400, summary("0000042", "000000000002050"), "mandato 9, summary");
    // Without an IBAN the bank codes, account and CIN are filled, and no IBAN record follows. The
    // account is aligned right in both banks, but CARICA fills it with blanks and Veneto with
    // zeros.
    ExpectRecord(mandati[4], 400,
                 {{31, 7, "0000001"},
                  {56, 7, "0000000"},
                  {63, 15, "000000000002050"},
                  {81, 2, carica ? "03" : "01"},
                  {99, 3, "000"},
                  {102, 9, Zeros(9)},
                  {133, 16, "01234567890     "},
                  {252, 5, "00306"},
                  {257, 5, "03200"},
                  {262, 12, carica ? "     1000123" : "000001000123"},
                  {274, 1, "K"},
                  {278, 90, Left("Fornitura carta toner", 90)},  // no procurement codes
                  {400, 1, m}},
                 "mandato 9, detail");

    // Mandato 11: the whole amount in the summary, one detail per settlement.
    ExpectRecord(mandati[5], 400, summary("0000043", "000000000017575"), "mandato 11, summary");
    // Payee, address, stamp and reason come from the settlement, not from the mandato, whose own
    // payee is "Cartoleria Rossi". The postal code " 3610" already has five characters, so its
    // blank turns into a zero: "03610".
    ExpectRecord(mandati[6], 400,
                 {{1, 30, Key("0000043")},
                  {31, 7, "0000001"},
                  {38, 1, "1"},
                  {53, 3, filler},
                  {56, 7, "0000000"},
                  {63, 15, "000000000010050"},
                  {81, 2, carica ? "05" : "01"},
                  {99, 3, "007"},
                  {102, 9, "000000200"},
                  {133, 16, "BNCLRA85M41H501X"},
                  {156, 1, payeeFlag},
                  {157, 30, Left("Laura Bianchi", 30)},
                  {187, 30, Left("Via Po 3", 30)},
                  {217, 5, "03610"},
                  {222, 30, Left("Treviso", 30)},
                  {252, 5, "00000"},
                  {257, 5, "00000"},
                  {262, 12, Sp(12)},
                  {274, 1, " "},
                  {278, 90, Left("Rimborso spese", 90)},
                  {400, 1, m}},
                 "mandato 11, settlement 1");
    ExpectRecord(mandati[7], 400, iban("0000043", "0000001", kIbanS1), "mandato 11, IBAN 1");
    // A settlement without an IBAN is where CARICA leaves 56 to 62 blank; mandato 9, also without
    // an IBAN but without settlements, has zeros there in both banks. The missing address gives 30
    // blanks rather than the address of the mandato.
    ExpectRecord(mandati[8], 400,
                 {{1, 30, Key("0000043")},
                  {31, 7, "0000002"},
                  {56, 7, carica ? Sp(7) : "0000000"},
                  {63, 15, "000000000005000"},
                  {81, 2, carica ? "03" : "01"},
                  {99, 3, "000"},
                  {102, 9, Zeros(9)},
                  {133, 16, "VRDGPP70A01L736X"},
                  {157, 30, Left("Giuseppe Verdi", 30)},
                  {187, 30, Sp(30)},
                  {217, 5, "31100"},
                  {252, 5, "05428"},
                  {257, 5, "11101"},
                  {262, 12, carica ? "      123456" : "000000123456"},
                  {274, 1, "K"},
                  {278, 90, Left("Compenso", 90)},
                  {400, 1, m}},
                 "mandato 11, settlement 2");
    // Follows the second detail directly, as that settlement has an account and therefore no IBAN
    // record. Its IBAN still empties the bank fields in CARICA, even though no IBAN record is
    // written for it there.
    ExpectRecord(mandati[9], 400,
                 {{31, 7, "0000003"},
                  {56, 7, "0000000"},
                  {63, 15, "000000000002525"},
                  {81, 2, "01"},
                  {217, 5, "00000"},  // no postal code
                  {252, 5, "00000"},
                  {262, 12, Sp(12)},
                  {278, 90, Left("Saldo", 90)},
                  {400, 1, m}},
                 "mandato 11, settlement 3");
    // CARICA's file ends at index 9, so index 10 may be read for Veneto alone.
    if (!carica) ExpectRecord(mandati[10], 400, iban("0000043", "0000003", kIbanS3), "mandato 11, IBAN 3");

    const auto reversali = ReadRecords(folder.Work("Rev0012.txt"));
    // One summary and one detail. The records below are taken by index, so a wrong count has to
    // stop the test here.
    ASSERT_EQ(reversali.size(), 2u);
    // The lambda for mandati does not fit: a reversale has zeros from 93 to 99 and blanks from
    // 100, where a mandato has a blank at 93 and zeros from 94 to 100.
    ExpectRecord(reversali[0], 400,
                 {{1, 30, Key("0000017")}, {31, 7, "0000000"}, {38, 1, "0"}, {39, 8, "20032024"},
                  {47, 15, "000000000000550"}, {62, 14, Zeros(14)}, {76, 3, filler}, {79, 14, Zeros(14)},
                  {93, 7, "0000000"}, {100, 300, Sp(300)}, {400, 1, r}},
                 "reversale 4, summary");
    // Same start as a mandato's detail up to position 80, then a different map: the tax code
    // stands at 116 instead of 133 and the reason at 261 instead of 278. The whole record is
    // checked because the mandato tables say nothing about these positions.
    ExpectRecord(reversali[1], 400,
                 {{1, 30, Key("0000017")},
                  {31, 7, "0000001"},
                  {38, 1, "1"},
                  {39, 14, Zeros(14)},
                  {53, 3, filler},
                  {56, 7, "0000000"},
                  {63, 15, "000000000000550"},
                  {78, 3, Sp(3)},
                  {81, 8, Zeros(8)},
                  {89, 3, "025"},
                  {92, 23, Zeros(23)},
                  {115, 1, " "},
                  {116, 16, "BNCLRA85M41H501X"},
                  {132, 7, "0000000"},
                  {139, 1, payeeFlag},
                  {140, 30, Left("Famiglia Bianchi", 30)},
                  {170, 30, Left("Via Verdi 2", 30)},
                  {200, 5, "03610"},
                  {205, 30, Left("Roma", 30)},
                  {235, 10, Zeros(10)},
                  {245, 12, Sp(12)},
                  {257, 1, " "},
                  {258, 3, "000"},
                  {261, 90, Left(carica ? "Contributo " : "CUP: CUPREV - Contributo ", 90)},
                  {351, 20, Sp(20)},
                  {371, 7, "0000000"},
                  {378, 2, "01"},
                  {380, 20, Sp(20)},
                  {400, 1, r}},
                 "reversale 4, detail");

    // Both files are copied into the destination folder.
    EXPECT_EQ(folder.DestFiles(), (std::vector<std::string>{"Man0012.txt", "Rev0012.txt"}));
    // Compared as whole files, so line ends and anything after the last record count too.
    EXPECT_EQ(folder.Temp().Read("dest/Man0012.txt"), folder.Temp().Read("work/Man0012.txt"));
    EXPECT_EQ(folder.Temp().Read("dest/Rev0012.txt"), folder.Temp().Read("work/Rev0012.txt"));
}

// The function builds the test names from the mode, "Mode12" and "Mode13". GoogleTest accepts
// letters, digits and underscores there, so a mode with other characters would need converting.
INSTANTIATE_TEST_SUITE_P(BothBanks, VenetoCaricaModes,
                         ::testing::Values(BankCase{"12", false}, BankCase{"13", true}),
                         [](const ::testing::TestParamInfo<BankCase>& info) { return "Mode" + info.param.mode; });

// A list without orders is still a successful export. Both files have to be delivered although
// they are empty, which the list of destination files shows.
TEST(VenetoCaricaLayout, ListWithoutOrdersWritesTwoEmptyFiles) {
    for (const std::string mode : {"12", "13"}) {
        BankFolder folder;
        folder.AddList(3, PacketDate(2024, 3, 20), {}, {});
        const auto run = folder.Run(mode, {"--lists", "3", "--id", "1", "--id2", "2"});
        ASSERT_EQ(run.exitCode, 0) << mode << ": " << run.err;
        EXPECT_EQ(folder.Temp().Read("work/Man0003.txt"), "") << mode;
        EXPECT_EQ(folder.Temp().Read("work/Rev0003.txt"), "") << mode;
        EXPECT_EQ(folder.DestFiles(), (std::vector<std::string>{"Man0003.txt", "Rev0003.txt"})) << mode;
    }
}

// CARICA writes the translated payment code at 81, so it cannot complete the record without one.
// Veneto is expected to have "01" there whatever the method.
TEST(VenetoCaricaLayout, CaricaMandatoWithoutPaymentMethodStopsTheExport) {
    BankFolder folder;
    FillList(folder);
    // Row 1 is mandato 9, the second to be written. The key is removed altogether, not set to an
    // empty text.
    folder.mandati.rows[1].erase("MOD_PAGAMENTO");
    const auto run = folder.Run("13", {"--lists", "12", "--id", "123", "--id2", "4567"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // The message names the order by its COD_MOV, 42, not by its id, 9.
    EXPECT_NE(run.err.find("Il mandato numero 42"), std::string::npos) << run.err;
    // Nothing half-written is left or delivered (mandato 7 was already written).
    EXPECT_FALSE(std::filesystem::exists(folder.Work("Man0012.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder.Work("Rev0012.txt")));
    // Delivery has to wait until the whole export succeeds: one failing order leaves the
    // destination folder empty.
    EXPECT_TRUE(folder.DestFiles().empty());
}

// Reads the declared record tables directly, without running the program, so a table of the wrong
// length is found even if no test order uses it.
TEST(VenetoCaricaLayout, BothBanksDeclareTheirRecordTables) {
    for (const std::string mode : {"12", "13"}) {
        const auto shapes = bankexport::FindBankMode(mode)->layoutShapes();
        // Summary, detail, IBAN, reversale summary and reversale detail of the mode's bank.
        EXPECT_EQ(shapes.size(), 5u) << mode;
        // The same length that the export tests require of the records read back from the files.
        for (const auto& shape : shapes) EXPECT_EQ(shape.length, 400) << shape.name;
    }
}

}  // namespace
