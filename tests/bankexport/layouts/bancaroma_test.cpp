// Mode "5" (BancaRoma) through the real program: one 500-character record per
// mandato in "Man" + n + ".txt" and one 400-character record per reversale in
// "Rev" + n + ".txt", the "03" code of transfers to another bank, the account
// field, the fixed stamp amount of code "00", the reason code and text.
#include <gtest/gtest.h>

#include "bank_test_support.h"

namespace {

using namespace bank_test;

std::string Sp(size_t n) { return std::string(n, ' '); }
// The text must not be longer than n: the subtraction is unsigned and would wrap to a huge count,
// making the string constructor throw.
std::string Right(const std::string& text, size_t n) { return text + Sp(n - text.size()); }

// Builds the input row shared by both kinds of order; idField also decides whether the type goes
// into TIPO_MAN or TIPO_REV. Several values are shorter than their fields so that padding is
// tested: CAP_BEN "100" must come out as "00100" and CAB_BEN "3200" as "03200". Tests change or
// erase single entries of the returned row.
Row Order(const std::string& idField, const std::string& id, const std::string& codMov, const std::string& modPagam,
          const std::string& bollo) {
    return {{idField, id},
            {idField == "ID_MANDATO" ? "TIPO_MAN" : "TIPO_REV", "1"},
            {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", codMov},
            {"IMPORTO", "1234.5"},
            {"IMPORTO_BOLLO", "2"},
            {"BOLLO", bollo},
            {"MOD_PAGAM", modPagam},
            {"ID_CAUSALE", "1"},
            {"DETTAGLIO_CAUSALE", "riga 1\r\nriga 2"},
            {"ID_ANAGRAFICA", "55"},
            {"COD_FISC_BEN", "RSSMRA80A01H501U"},
            {"PIVA_BEN", "01234567890"},
            {"RAG_SOC_BEN", "Cartoleria Rossi"},
            {"QUIETANZANTE_BEN", "Mario Rossi"},
            {"INDIRIZZO_BEN", "Via Roma 1"},
            {"COMUNE_BEN", "Roma"},
            {"PROV_BEN", "RM"},
            {"CAP_BEN", "100"},
            {"ABI_BEN", "3069"},
            {"CAB_BEN", "3200"},
            {"NUM_CC_BEN", "1000123"},
            {"ABI_IST", "03069"}};
}

// Each entry is a start position counted from 1, a length and the expected text. The entries
// follow on without gaps, the last one ending at 496 + 5 - 1 = 500, so a changed length moves
// every later start. The parameters are the parts that differ between the orders under test;
// codMov must have two digits to fill its seven places after the five zeros.
std::vector<FieldExpectation> MandatoRecord(const std::string& codMov, const std::string& residue,
                                            const std::string& paymentCode, const std::string& account,
                                            const std::string& abi, const std::string& stampCode,
                                            const std::string& stampAmount) {
    return {{1, 2, "MA"},
            {3, 2, "01"},
            {5, 6, "654321"},
            {11, 4, "2024"},
            {15, 7, "00000" + codMov},
            {22, 4, "0001"},
            {26, 4, residue},
            {30, 6, "000000"},
            {36, 3, "000"},
            {39, 1, " "},
            {40, 15, "000000000123450"},
            {55, 1, "S"},
            {56, 7, Sp(7)},
            {63, 7, "000000 "},
            {70, 1, "N"},
            {71, 1, "N"},
            {72, 4, "0000"},
            {76, 16, "RSSMRA80A01H501U"},
            {92, 70, Right("Cartoleria Rossi", 70)},
            {162, 30, Right("Mario Rossi", 30)},
            {192, 1, " "},
            {193, 40, Right("Via Roma 1", 40)},
            {233, 30, Right("Roma", 30)},
            {263, 2, "RM"},
            {265, 30, Sp(30)},
            {295, 8, "00000000"},
            {303, 5, "00100"},
            {308, 2, paymentCode},
            {310, 7, "0000000"},
            {317, 15, std::string(15, '0')},
            {332, 15, account},
            {347, 5, abi},
            {352, 5, "03200"},
            {357, 8, "00000000"},
            {365, 15, "000000000123450"},
            {380, 2, stampCode},
            {382, 7, stampAmount},
            {389, 2, "00"},
            {391, 7, "0000000"},
            {398, 2, "07"},
            {400, 60, Right("riga 1 riga 2", 60)},
            {460, 4, "2024"},
            {464, 9, Sp(9)},
            {473, 7, "0000000"},
            {480, 15, Sp(15)},
            {495, 1, "E"},
            {496, 5, "12345"}};
}

class BancaRomaTest : public ::testing::Test {
protected:
    // Runs before each test, on a new fixture object, so rows set by one test don't reach the
    // next. Some codes are stored short on purpose: payment code "1" must be written as "01",
    // stamp code "5" as "05" and reason code "7" as "07".
    void SetUp() override {
        folder.modPagam.rows = {{{"ID_MPG", "1"}, {"COD_MPG_ALTER", "02"}}, {{"ID_MPG", "2"}, {"COD_MPG_ALTER", "03"}},
                                {{"ID_MPG", "3"}, {"COD_MPG_ALTER", "1"}}};
        folder.bolli.rows = {{{"ID_BOLLO", "1"}, {"COD_BOLLO_ALTER", "00"}}, {{"ID_BOLLO", "2"}, {"COD_BOLLO_ALTER", "5"}}};
        folder.causali.rows = {{{"ID_CPR", "1"}, {"COD_CPR_ALTER", "7"}}};
        // Order() fills QUIETANZANTE_BEN for both kinds of order, so the reversali need this
        // column too.
        folder.reversali.columns.push_back({"QUIETANZANTE_BEN", "string", 60});
    }

    // The two ids land in different places of each record: --id2 at position 5 and --id in the
    // last five characters.
    test_support::ProgramResult Run(const std::string& lists) {
        return folder.Run("5", {"--lists", lists, "--id", "12345", "--id2", "654321"});
    }

    BankFolder folder;
};

TEST_F(BancaRomaTest, WritesOneRecordPerOrderInItsFile) {
    // The orders have type "1", so their origin year is taken from this annual table. Only order 9
    // has a year other than its own 2024; 2024 - 2022 gives the residue "0002", and the others get
    // "0000".
    folder.esProvenienzaAnn.rows = {{{"ID_MOVIMENTO", "7"}, {"ES_PROVENIENZA", "2024"}},
                                    {{"ID_MOVIMENTO", "8"}, {"ES_PROVENIENZA", "2024"}},
                                    {{"ID_MOVIMENTO", "9"}, {"ES_PROVENIENZA", "2022"}},
                                    {{"ID_MOVIMENTO", "10"}, {"ES_PROVENIENZA", "2024"}},
                                    {{"ID_MOVIMENTO", "4"}, {"ES_PROVENIENZA", "2024"}}};
    // List 9 holds the mandati 7 to 10 and the reversale 4. Its number, padded to four digits,
    // names both output files.
    folder.AddList(9, PacketDate(2024, 4, 5), {7, 8, 9, 10}, {4});
    Row otherBank = Order("ID_MANDATO", "8", "42", "1", "1");
    // Padded, this is "05034", which differs from the "03069" of ABI_IST, so the payment goes to
    // another bank.
    otherBank["ABI_BEN"] = "5034";
    // Payment method 77 has no row in the lookup table, which leaves the order without a
    // translated code.
    Row noAccount = Order("ID_MANDATO", "10", "44", "77", "1");
    noAccount.erase("NUM_CC_BEN");
    folder.mandati.rows = {Order("ID_MANDATO", "7", "41", "1", "2"), otherBank, Order("ID_MANDATO", "9", "43", "3", "2"),
                           noAccount};
    // Has the same payment method and foreign ABI as otherBank, the pair that turns "02" into "03"
    // for a mandato. The record below must still show "02".
    Row collection = Order("ID_REVERSALE", "4", "17", "1", "1");
    collection["ABI_BEN"] = "5034";
    collection["DETTAGLIO_CAUSALE"] = "Contributo volontario";
    folder.reversali.rows = {collection};

    const auto run = Run("9");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The vectors are compared in order, so the reversali file must come first in the archive.
    EXPECT_EQ(ZipMembers(folder.Dest("BancaRoma.zip")), (std::vector<std::string>{"Rev0009.txt", "Man0009.txt"}));

    const auto man = ReadRecords(folder.Work("Man0009.txt"));
    // Must stop the test on a mismatch, because man[0] to man[3] are read next. The records are
    // expected in the order 7, 8, 9, 10.
    ASSERT_EQ(man.size(), 4u);
    // "02" at the treasurer bank itself (ABI_BEN and ABI_IST equal once padded): the account right-aligned with zeros.
    ExpectRecord(man[0], 500, MandatoRecord("41", "0000", "02", "000000001000123", "03069", "05", "0000200"),
                 "same bank");
    // "02" to another bank becomes "03", the account left-aligned; stamp "00" always carries 129.
    ExpectRecord(man[1], 500, MandatoRecord("42", "0000", "03", Right("1000123", 15), "05034", "00", "0000129"),
                 "other bank");
    // Another code: the account left-aligned as for "03"; origin 2022 on a 2024 order gives "02".
    ExpectRecord(man[2], 500, MandatoRecord("43", "0002", "01", Right("1000123", 15), "03069", "05", "0000200"),
                 "other code");
    // No translation and no account: "00" and a blank account of the same width.
    ExpectRecord(man[3], 500, MandatoRecord("44", "0000", "00", Sp(15), "03069", "00", "0000129"), "no account");

    const auto rev = ReadRecords(folder.Work("Rev0009.txt"));
    ASSERT_EQ(rev.size(), 1u);
    // A layout of its own, not a shortened mandato: the three flags are followed directly by the
    // fiscal code at 73, and there is no field for the person signing the receipt, the ABI, the
    // CAB or the account. The entries again follow on without gaps, up to 396 + 5 - 1 = 400.
    ExpectRecord(rev[0], 400,
                 {{1, 2, "RE"},
                  {3, 2, "01"},
                  {5, 6, "654321"},
                  {11, 4, "2024"},
                  {15, 7, "0000017"},
                  {22, 4, "0001"},
                  {26, 4, "0000"},
                  {30, 6, "000000"},
                  {36, 3, "000"},
                  {39, 1, " "},
                  {40, 15, "000000000123450"},
                  {55, 1, "S"},
                  {56, 7, Sp(7)},
                  {63, 7, "000000 "},
                  {70, 3, "NNN"},
                  {73, 16, "RSSMRA80A01H501U"},
                  {89, 70, Right("Cartoleria Rossi", 70)},
                  {159, 1, " "},
                  {160, 40, Right("Via Roma 1", 40)},
                  {200, 30, Right("Roma", 30)},
                  {230, 2, "RM"},
                  {232, 30, Sp(30)},
                  {262, 8, "00000000"},
                  {270, 5, "00100"},
                  {275, 2, "02"},  // no "03" adjustment for reversali
                  {277, 15, "000000000123450"},
                  {292, 2, "00"},
                  {294, 7, "0000129"},
                  {301, 2, "07"},
                  {303, 60, Right("Contributo volontario", 60)},
                  {363, 4, "2024"},
                  {367, 28, Sp(28)},
                  {395, 1, "E"},
                  {396, 5, "12345"}},
                 "reversale");
}

TEST_F(BancaRomaTest, AListWithoutMandatiStillCreatesItsEmptyFile) {
    // The list has a reversale but no mandati, so the mandati file has nothing to hold, yet the
    // run must still succeed.
    folder.AddList(3, PacketDate(2024, 4, 5), {}, {4});
    folder.reversali.rows = {Order("ID_REVERSALE", "4", "17", "1", "2")};

    const auto run = Run("3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Compares the whole content with "", so even a lone line break would fail.
    EXPECT_EQ(folder.Temp().Read("work/Man0003.txt"), "");
    EXPECT_EQ(ReadRecords(folder.Work("Rev0003.txt")).size(), 1u);
    const std::string archive = folder.Dest("BancaRoma.zip");
    EXPECT_EQ(ZipMembers(archive), (std::vector<std::string>{"Rev0003.txt", "Man0003.txt"}));
    // The member list proves only that the name is in the archive; this checks that the stored
    // member is empty too.
    EXPECT_EQ(ZipMember(archive, "Man0003.txt"), "");
}

}  // namespace
