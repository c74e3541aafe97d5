// Mode "4" (MPS) through the real program: the list header "01", the "02" and
// "03" records of every order with their line numbers, the bank block chosen
// by the payment method, and the trailer "09" with counts and sums.
#include <gtest/gtest.h>

#include <tuple>

#include "bank_test_support.h"

namespace {

using namespace bank_test;

std::string Sp(size_t n) { return std::string(n, ' '); }
std::string Zeros(size_t n) { return std::string(n, '0'); }
// n must be at least text.size(): the subtraction is unsigned, so a longer text would ask for a
// huge run of spaces and throw. The count is in bytes, so accented text has to be given in its
// one-byte form.
std::string Right(const std::string& text, size_t n) { return text + Sp(n - text.size()); }
// Pads with zeros on the left: "41" in 7 places becomes "0000041". The same limit on n holds as
// for Right.
std::string Left(const std::string& text, size_t n) { return Zeros(n - text.size()) + text; }

// Builds one row for either table; the name of the id field decides between TIPO_MAN and TIPO_REV.
// The values are left raw on purpose for the comparison: lower case, an accent and short codes, so
// the expected records show the upper case and the padding ("100" becomes "00100").
Row Order(const std::string& idField, const std::string& id, const std::string& codMov, const std::string& modPagam,
          const std::string& amount) {
    return {{idField, id},
            {idField == "ID_MANDATO" ? "TIPO_MAN" : "TIPO_REV", "1"},
            {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", codMov},
            {"DATA_EMISSIONE", "20240310"},
            {"DATA_SCADENZA", "20240331"},
            {"DATA_VALUTA", "20240315"},
            {"IMPORTO", amount},
            {"MOD_PAGAM", modPagam},
            {"BOLLO", "1"},
            {"ID_ANAGRAFICA", "55"},
            {"COD_FISC_BEN", "rssmra80a01h501u"},
            {"PIVA_BEN", "01234567890"},
            {"RAG_SOC_BEN", "Cartoleria Rossi"},
            {"INDIRIZZO_BEN", "Via Roma 1"},
            {"COMUNE_BEN", "Città"},
            {"CAP_BEN", "100"},
            {"CAUSALE", "Fornitura carta"},
            {"ABI_BEN", "3069"},
            {"CAB_BEN", "3200"},
            {"NUM_CC_BEN", "1000123"},
            {"CIN_INT_BEN", "60"},
            {"CIN_BEN", "x"},
            {"SPR_STATO_BEN", "it"}};
}

// Each entry is a start position counted from 1, a width and the text. The fields follow each
// other without a gap and fill 600 characters: the blank run at 55 takes 545, up to 599, and the
// closing "0" sits at 600.
std::vector<FieldExpectation> OrderRecord(int line, const std::string& codMov, bool mandato, const std::string& residue,
                                          const std::string& cents) {
    return {{1, 2, "02"},         {3, 5, Left(std::to_string(line), 5)}, {8, 7, Left(codMov, 7)},
            {15, 4, "2024"},      {19, 1, mandato ? "1" : "0"},          {20, 8, "20240310"},
            {28, 7, Zeros(7)},    {35, 3, "000"},                        {38, 1, residue},
            {39, 1, "0"},         {40, 15, Left(cents, 15)},             {55, 545, Sp(545)},
            {600, 1, "0"}};
}

// Expects the "03" record that follows an order's "02", so line is one higher than the one given
// to OrderRecord. The accented letter is the single byte C0, which keeps the town at 35 bytes.
// DATA_VALUTA appears twice, at 43 and 51, and the "2" at 450 is BOLLO "1" translated through the
// bolli table.
std::vector<FieldExpectation> BeneficiaryRecord(int line, const std::string& codMov, const std::string& cents,
                                                const std::string& method, const std::string& bankBlock,
                                                const std::string& withholdings) {
    return {{1, 2, "03"},
            {3, 5, Left(std::to_string(line), 5)},
            {8, 7, Left(codMov, 7)},
            {15, 5, "00001"},
            {20, 8, "20240331"},
            {28, 15, Left(cents, 15)},
            {43, 8, "20240315"},
            {51, 8, "20240315"},
            {59, 60, Right("CARTOLERIA ROSSI", 60)},
            {119, 60, Right("VIA ROMA 1", 60)},
            {179, 35, Right("CITT\xC0", 35)},
            {214, 5, "00100"},
            {219, 16, "RSSMRA80A01H501U"},
            {235, 150, Right("FORNITURA CARTA", 150)},
            {385, 1, method},
            {386, 50, bankBlock},
            {436, 7, Sp(7)},
            {443, 7, Zeros(7)},
            {450, 1, "2"},
            {451, 15, Left(withholdings, 15)},
            {466, 22, Zeros(22)},
            {488, 1, "C"},
            {489, 111, Sp(111)},
            {600, 1, "0"}};
}

class MpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loop goes through pointers and references so that the folder's own tables change,
        // not copies. The longest account used here has 14 digits, so 20 places hold it.
        for (auto* table : {&folder.mandati, &folder.reversali}) {
            for (Column& column : table->columns) {
                if (column.name == "NUM_CC_BEN") column.width = 20;
            }
        }
        // Order fills these two fields for a reversale too, so that table needs the columns.
        folder.reversali.columns.push_back({"CIN_INT_BEN", "string", 2});
        folder.reversali.columns.push_back({"SPR_STATO_BEN", "string", 2});
        folder.SetSchool("RMIC00000X", "Istituto Comprensivo Città", "80000000000");
    }

    // Both codes are shorter than their fields: "123" is expected as "00123" and "45" as "045", in
    // the header and in the trailer.
    test_support::ProgramResult Run(const std::string& lists) {
        return folder.Run("4", {"--lists", lists, "--id", "123", "--id2", "45"});
    }

    BankFolder folder;
};

TEST_F(MpsTest, WritesHeaderOrdersAndTrailerWithLineNumbers) {
    // The first letter of COD_MPG_ALTER is the character expected at position 385 of the "03"
    // record. Method "77", used by mandato 11, is left out here to test a method without a
    // translation.
    folder.modPagam.rows = {{{"ID_MPG", "1"}, {"COD_MPG_ALTER", "B01"}}, {{"ID_MPG", "2"}, {"COD_MPG_ALTER", "O02"}},
                            {{"ID_MPG", "3"}, {"COD_MPG_ALTER", "P03"}}, {{"ID_MPG", "4"}, {"COD_MPG_ALTER", "R04"}},
                            {{"ID_MPG", "5"}, {"COD_MPG_ALTER", "C05"}}};
    folder.bolli.rows = {{{"ID_BOLLO", "1"}, {"COD_BOLLO_ALTER", "2"}}};
    // Movement 7 comes from 2023 while its order belongs to 2024, so its residue flag is "1". The
    // others come from 2024 and give "0".
    folder.esProvenienzaAnn.rows = {{{"ID_MOVIMENTO", "7"}, {"ES_PROVENIENZA", "2023"}}};
    for (const char* id : {"8", "9", "10", "11", "4"}) {
        folder.esProvenienzaAnn.rows.push_back({{"ID_MOVIMENTO", id}, {"ES_PROVENIENZA", "2024"}});
    }
    folder.AddList(7, PacketDate(2024, 4, 5), {7, 8, 9, 10, 11}, {4});

    Row bank = Order("ID_MANDATO", "7", "41", "1", "1234.56");
    // Three decimals show that withholdings are cut to cents, not rounded: 100.559 gives 10055,
    // where rounding would give 10056.
    bank["SOMMA_RITENUTE"] = "100.559";
    Row postal = Order("ID_MANDATO", "8", "42", "2", "0.1");
    // Fourteen digits for a ten-place field: the last ten are expected, "3456789012".
    postal["NUM_CC_BEN"] = "12345678901234";
    folder.mandati.rows = {bank, postal, Order("ID_MANDATO", "9", "43", "4", "0.2"),
                           Order("ID_MANDATO", "10", "44", "5", "1000"), Order("ID_MANDATO", "11", "45", "77", "0.07")};
    Row collection = Order("ID_REVERSALE", "4", "17", "3", "50");
    // Twelve digits again keep the last ten, "0123456789", so one of the leading zeros stays.
    collection["NUM_CC_BEN"] = "000123456789";
    folder.reversali.rows = {collection};

    const auto run = Run("7");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ZipMembers(folder.Dest("MPS.zip")), std::vector<std::string>{"ReMa0007.txt"});

    const auto records = ReadRecords(folder.Work("ReMa0007.txt"));
    // One header, two records for each of the five mandati and the one reversale, one trailer: 1 +
    // 12 + 1. The assertion also guards the fixed indexes used below.
    ASSERT_EQ(records.size(), 14u);
    const std::string today = TodayText("yyyymmdd");
    ExpectRecord(records[0], 600,
                 {{1, 2, "01"},
                  {3, 5, "00001"},
                  {8, 3, "001"},
                  {11, 8, today},
                  {19, 1, "0"},
                  {20, 5, "00123"},
                  {25, 3, "045"},
                  {28, 35, Right("ISTITUTO COMPRENSIVO CITT\xC0", 35)},
                  {63, 5, "00007"},
                  {68, 532, Sp(532)},
                  {600, 1, "0"}},
                 "header 01");

    const std::string none = Sp(50);
    // Every bank block is 50 characters. For "B" the parts are 5 + 5 + 12 + 2 + 1 + 2 and 23
    // blanks; for "O" ten digits and 40 blanks; for "R" seven zeros and 43 blanks.
    const std::vector<std::tuple<std::string, std::string, std::string, std::string, std::string, std::string>>
        orders = {
            // COD_MOV, residue, cents, first character, bank block, withholdings
            {"41", "1", "123456", "B", "03069" "03200" "000001000123" "60" "X" "IT" + Sp(23), "10055"},
            {"42", "0", "10", "O", "3456789012" + Sp(40), "0"},
            {"43", "0", "20", "R", "0000000" + Sp(43), "0"},
            {"44", "0", "100000", "C", none, "0"},
            {"45", "0", "7", " ", none, "0"},  // no translation: blank code and block, the record keeps its width
        };
    int line = 2;
    for (const auto& [codMov, residue, cents, method, block, withholdings] : orders) {
        ExpectRecord(records[line - 1], 600, OrderRecord(line, codMov, true, residue, cents), "mandato 02 " + codMov);
        ++line;
        ExpectRecord(records[line - 1], 600, BeneficiaryRecord(line, codMov, cents, method, block, withholdings),
                     "mandato 03 " + codMov);
        ++line;
    }
    ExpectRecord(records[11], 600, OrderRecord(12, "17", false, "0", "5000"), "reversale 02");
    ExpectRecord(records[12], 600, BeneficiaryRecord(13, "17", "5000", "P", "0123456789" + Sp(40), "0"),
                 "reversale 03");

    // The reversali total comes first, one order of 5000 cents, then the five mandati: 123456 + 10
    // + 20 + 100000 + 7 = 223493. The trailer counts itself in its line number, 14.
    ExpectRecord(records[13], 600,
                 {{1, 2, "09"},
                  {3, 5, "00014"},
                  {8, 8, today},
                  {16, 1, "0"},
                  {17, 5, "00123"},
                  {22, 3, "045"},
                  {25, 5, "00001"},
                  {30, 15, Left("5000", 15)},
                  {45, 5, "00005"},
                  {50, 15, Left("223493", 15)},
                  {65, 535, Sp(535)},
                  {600, 1, "0"}},
                 "trailer 09");
}

TEST_F(MpsTest, ListIndexOfTenOrMoreWritesItsFirstDigit) {
    std::string lists;
    // Eleven lists are the fewest that give an index of two digits, since the index starts from 0:
    // list 1 has index 0 and list 11 has index 10, of which the one-character field takes the "1".
    for (int number = 1; number <= 11; ++number) {
        folder.AddList(number, PacketDate(2024, 4, 5), {}, {});
        lists += (lists.empty() ? "" : ",") + std::to_string(number);
    }
    const auto run = Run(lists);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto first = ReadRecords(folder.Work("ReMa0001.txt"));
    const auto eleventh = ReadRecords(folder.Work("ReMa0011.txt"));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(eleventh.size(), 2u);
    ExpectFields(first[0], {{19, 1, "0"}, {63, 5, "00001"}}, "list 1 header");
    ExpectFields(eleventh[0], {{19, 1, "1"}, {63, 5, "00011"}}, "list 11 header");
    ExpectFields(eleventh[1], {{3, 5, "00002"}, {16, 1, "1"}, {25, 5, "00000"}, {30, 15, Zeros(15)},
                               {45, 5, "00000"}, {50, 15, Zeros(15)}},
                 "list 11 trailer");
}

}  // namespace
