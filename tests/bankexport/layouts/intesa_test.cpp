// Mode "2" (Intesa) through the real program: two 400-character records per
// order, mandati then reversali, in the order of the host's files.
#include <gtest/gtest.h>

#include "bank_test_support.h"

namespace {

using namespace bank_test;

// A complete row from which the test removes or replaces single fields. Numbers are given
// unpadded, and CAUSALE ends with a space although the record must show just one space before the
// detail.
Row Mandato(const std::string& id, const std::string& codMov) {
    return {{"ID_MANDATO", id},
            {"TIPO_MAN", "1"},
            {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", codMov},
            {"DATA_EMISSIONE", "20240310"},
            {"DATA_VALUTA", "20240315"},
            {"IMPORTO", "1234.56"},
            {"IMPORTO_BOLLO", "2"},
            {"BOLLO", "3"},
            {"MOD_PAGAM", "1"},
            {"CAUSALE", "Fornitura "},
            {"DETTAGLIO_CAUSALE", "carta\r\ntoner"},
            {"ID_ANAGRAFICA", "55"},
            {"COD_FISC_BEN", "RSSMRA80A01H501U"},
            {"PIVA_BEN", "01234567890"},
            {"RAG_SOC_BEN", "Cartoleria Rossi"},
            {"INDIRIZZO_BEN", "Via Roma 1"},
            {"CAP_BEN", "100"},
            {"COMUNE_BEN", "Città di Prova"},
            {"ABI_BEN", "3069"},
            {"CAB_BEN", "3200"},
            {"NUM_CC_BEN", "1000123"},
            {"CIN_BEN", "X"}};
}

// The blank ID_ANAGRAFICA marks a payer without registry entry, which makes the VAT number take
// the place of COD_FISC_BEN. BOLLO 9 is missing from the stamp table on purpose, and the negative
// amount shows where the sign goes.
Row Reversale(const std::string& id, const std::string& codMov) {
    return {{"ID_REVERSALE", id},  {"TIPO_REV", "1"},       {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", codMov},   {"IMPORTO", "-5.5"},     {"IMPORTO_BOLLO", "0"},
            {"BOLLO", "9"},        {"CAUSALE", "Contributo"}, {"ID_ANAGRAFICA", " "},
            {"COD_FISC_BEN", "X"}, {"PIVA_BEN", "98765432109"}, {"RAG_SOC_BEN", "Famiglia Bianchi"}};
}

class IntesaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stamp 3 is listed twice with different translations, so the test can tell that the first
        // match wins: 007, not 008.
        folder.bolli.rows = {{{"ID_BOLLO", "3"}, {"COD_BOLLO_ALTER", "7"}}, {{"ID_BOLLO", "3"}, {"COD_BOLLO_ALTER", "8"}}};
    }
    BankFolder folder;
};

TEST_F(IntesaTest, WritesSummaryAndDetailOfEveryListedOrder) {
    folder.AddList(12, PacketDate(2024, 3, 20), {7, 9}, {4});
    // MOD_PAGAM 4 and the removed value date give this mandato the special values, while mandato 7
    // keeps the defaults; the pair shows that nothing carries over from one to the next.
    Row second = Mandato("9", "42");
    second["MOD_PAGAM"] = "4";
    second.erase("DATA_VALUTA");
    // The list names 7 before 9 and the host file has them the other way round, so the order of
    // the records tells which of the two is followed.
    folder.mandati.rows = {Mandato("8", "99"), second, Mandato("7", "41")};  // 8 is not in the list
    folder.reversali.rows = {Reversale("4", "17")};

    const auto run = folder.Run("2", {"--lists", "12", "--id", "123", "--id2", "4567"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto records = ReadRecords(folder.Work("ReMa0012.txt"));
    // Three orders of two records each.
    ASSERT_EQ(records.size(), 6u);
    // File order of MANDATI.xml: 9 before 7.
    ExpectRecord(records[0], 400,
                 {{1, 5, "00123"},
                  {6, 7, "0004567"},
                  {13, 4, "2024"},
                  {17, 7, "0000012"},
                  {24, 7, "0000042"},
                  {31, 7, "0000000"},
                  {38, 1, "0"},
                  {39, 8, "20032024"},
                  {47, 15, "000000000123456"},
                  {62, 7, "9999999"},
                  {69, 3, "000"},
                  {72, 4, "0000"},
                  {76, 3, "000"},
                  {79, 7, "0000000"},
                  {86, 7, "0000000"},
                  {93, 307, std::string(307, ' ')},
                  {400, 1, "M"}},
                 "mandato 9, record 0");
    // The detail record opens with the same 30 characters as the summary: 00123, 0004567, 2024,
    // 0000012 and 0000042. After them 0000001 and 1 replace the summary's 0000000 and 0. The text
    // at 39 is written in pieces of 7+3+4+3+7 = 24 characters to show its parts. The accented
    // letter is one byte here, though the UTF-8 source row has two, so the fields after the town
    // stay in position.
    ExpectRecord(records[1], 400,
                 {{1, 30, "001230004567202400000120000042"},
                  {31, 7, "0000001"},
                  {38, 1, "1"},
                  {39, 24, "9999999" "000" "0000" "000" "0000000"},
                  {63, 15, "000000000123456"},
                  {78, 3, "EUR"},
                  {81, 2, "58"},  // MOD_PAGAM 4
                  {83, 8, "00000000"},
                  {91, 8, "00000000"},  // null value date
                  {99, 3, "007"},       // the first translation of stamp 3
                  {102, 9, "000000200"},
                  {111, 3, "000"},
                  {114, 9, "000000000"},
                  {123, 2, "02"},
                  {125, 7, "0000000"},
                  {132, 1, " "},
                  {133, 16, "RSSMRA80A01H501U"},
                  {149, 7, "0000000"},
                  {156, 1, "0"},
                  {157, 30, "Cartoleria Rossi              "},
                  {187, 30, "Via Roma 1                    "},
                  {217, 5, "00100"},
                  {222, 30, "Citt\xE0 di Prova                "},
                  {252, 5, "03069"},
                  {257, 5, "03200"},
                  {262, 12, "000001000123"},
                  {274, 1, "X"},
                  {275, 3, "000"},
                  {278, 90, "Fornitura carta toner" + std::string(69, ' ')},
                  {368, 32, std::string(32, ' ')},
                  {400, 1, "M"}},
                 "mandato 9, record 1");
    ExpectFields(records[2], {{24, 7, "0000041"}, {38, 1, "0"}, {400, 1, "M"}}, "mandato 7, record 0");
    // Payment method 1 gives 00 at 81 where method 4 gave 58, and the value date is back.
    ExpectFields(records[3], {{81, 2, "00"}, {91, 8, "15032024"}, {400, 1, "M"}}, "mandato 7, record 1");
    // Zeros are put to the left of the finished text "-550", so the minus sign ends up inside the
    // field: eleven zeros and then four characters.
    ExpectRecord(records[4], 400, {{24, 7, "0000017"}, {47, 15, "00000000000-550"}, {400, 1, "R"}},
                 "reversale 4, record 0");
    // A reversale has 01 at 81 without any MOD_PAGAM in its row, and its missing value date is
    // written as zeros.
    ExpectRecord(records[5], 400,
                 {{63, 15, "00000000000-550"},
                  {81, 2, "01"},
                  {91, 8, "00000000"},
                  {99, 3, "000"},  // stamp 9 has no translation
                  {102, 9, "000000000"},
                  {133, 16, "98765432109     "},  // no registry entry: the VAT number
                  {278, 90, "Contributo" + std::string(80, ' ')},
                  {400, 1, "R"}},
                 "reversale 4, record 1");

    EXPECT_EQ(ZipMembers(folder.Dest("intesa.zip")), std::vector<std::string>{"ReMa0012.txt"});
    // The archive must hold the work file byte for byte, not a second rendering of it.
    EXPECT_EQ(ZipMember(folder.Dest("intesa.zip"), "ReMa0012.txt"), folder.Temp().Read("work/ReMa0012.txt"));
}

}  // namespace
