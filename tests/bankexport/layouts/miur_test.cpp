// The ministry-standard layout (modes "1", "8", "9", "10", "11", "14") through
// the real program: 800-character header, mandato, reversale and trailer
// records, each bank's tail of the mandato record, the reason with the
// procurement codes, and the delivery of each mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "bank_test_support.h"
#include "bankexport/bank_modes.h"
#include "miur_record_text.h"

namespace {

using namespace bank_test;

// The first one exactly fills the 27-character field of modes 10 and 11; the second overflows that
// field but fits the 34-character one of the other modes that write an IBAN.
const char* const kIban = "IT12X0306903200100000001234";          // 27 characters
const char* const kLongIban = "MT84MALT011000012345MTLCAST001S";   // 31 characters

// The row with everything filled in. TIPO_MAN 2 selects the table its year of origin is read from.
// The amount has a third decimal so that cutting and rounding give different cents: 111 against
// 112.
Row Mandato9() {
    return {{"ID_MANDATO", "9"},
            {"TIPO_MAN", "2"},
            {"TIPO_RECORD", "01"},
            {"TIPOFILE", "MA"},
            {"ABI_IST", "3069"},
            {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", "42"},
            {"DATA_EMISSIONE", "20240310"},
            {"DATA_VALUTA", "20240315"},
            {"IMPORTO", "1.119"},
            {"IMPORTO_BOLLO", "2"},
            {"CAUSALE", "Fornitura"},
            {"DETTAGLIO_CAUSALE", "carta\r\ntoner"},
            {"ID_ANAGRAFICA", "55"},
            {"COD_FISC_BEN", "RSSMRA80A01H501U"},
            {"PIVA_BEN", "01234567890"},
            {"RAG_SOC_BEN", "Cartoleria Rossi"},
            {"DATA_NASCITA_BEN", "19800101"},
            {"INDIRIZZO_BEN", "Via Roma 1"},
            {"COMUNE_BEN", "Città di Prova"},
            {"CAP_BEN", "00100"},
            {"PROV_BEN", "RM"},
            {"QUIETANZANTE_BEN", "Mario Rossi"},
            {"NUM_CC_BEN", "1000123"},
            {"ABI_BEN", "3069"},
            {"CAB_BEN", "3200"},
            {"STATO", "IT"},
            {"CININT", "12"},
            {"CIN", "X"},
            {"IBAN", kIban},
            {"ESTERA", "0"},
            {"INPDAP", "INP1"},
            {"CIG", "CIG123"},
            {"CUP", "CUP456"},
            {"DURC", "DURC789"}};
}

// No detail record, no value or birth date, no registry entry, no bank account.
Row Mandato7() {
    // The counterpart of Mandato9: whatever is left out here must come out as zeros or spaces.
    // CININT has one digit to show how a mode pads it, and 2.119 is chosen to work with 1.119 in
    // the trailer's total.
    return {{"ID_MANDATO", "7"},         {"TIPO_MAN", "1"},         {"TIPO_RECORD", "01"},
            {"TIPOFILE", "MA"},          {"ABI_IST", "3069"},       {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", "41"},           {"DATA_EMISSIONE", "20240311"}, {"IMPORTO", "2.119"},
            {"IMPORTO_BOLLO", "0"},      {"CAUSALE", "Fornitura"},  {"ID_ANAGRAFICA", " "},
            {"COD_FISC_BEN", "XXX"},     {"PIVA_BEN", "01234567890"}, {"RAG_SOC_BEN", "Ditta Verdi"},
            {"STATO", "IT"},             {"CININT", "7"}};
}

Row Reversale4() {
    // ID_ANAGRAFICA is empty here and a blank in Mandato7; both must count as no registry entry.
    // CUP is the only procurement code of the row.
    return {{"ID_REVERSALE", "4"},     {"TIPO_REV", "1"},          {"TIPO_RECORD", "02"},
            {"TIPOFILE", "RE"},        {"ABI_IST", "3069"},        {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", "17"},         {"DATA_EMISSIONE", "20240312"}, {"IMPORTO", "5.5"},
            {"CAUSALE", "Contributo"}, {"ID_ANAGRAFICA", ""},      {"COD_FISC_BEN", "X"},
            {"PIVA_BEN", "98765432109"}, {"RAG_SOC_BEN", "Famiglia Bianchi"}, {"INDIRIZZO_BEN", "Via Verdi 2"},
            {"COMUNE_BEN", "Roma"},    {"CAP_BEN", "00185"},       {"PROV_BEN", "RM"},
            {"CUP", "CUPREV"}};
}

// List 12: mandati 9 and 7 in the order of MANDATI.xml (8 is not in the list,
// 5 is in the list but not in the file), reversale 4.
void FillCompleteList(BankFolder& folder) {
    // The ids are given in an order unlike that of the host file, so the order of the records
    // shows which one is followed.
    folder.AddList(12, PacketDate(2024, 3, 20), {7, 5, 9}, {4});
    // The unlisted row stands between the two listed ones, so skipping it must not end the search
    // early.
    Row notListed = Mandato7();
    notListed["ID_MANDATO"] = "8";
    notListed["COD_MOV"] = "99";
    folder.mandati.rows = {Mandato9(), notListed, Mandato7()};
    folder.reversali.rows = {Reversale4()};
    // Only mandato 9 has a detail record. As mandato 7 is written after it, codes left behind from
    // 9 would show up in 7.
    folder.dettaglioMandato.rows = {{{"ID_MOVIMENTO", "9"}, {"COD_TIPO", "1"}, {"COD_CONTO", "12"}}};
    folder.dettaglioReversale.rows = {{{"ID_MOVIMENTO", "4"}, {"COD_AGGREGATO", "2"}, {"COD_VOCE", "1"}}};
    // Each order's year of origin is put in one of the two tables only, with a different year for
    // each, so the year in a record tells where it was read.
    folder.esProvenienza.rows = {{{"ID_MOVIMENTO", "9"}, {"ES_PROVENIENZA", "2023"}}};
    folder.esProvenienzaAnn.rows = {{{"ID_MOVIMENTO", "7"}, {"ES_PROVENIENZA", "2022"}},
                                    {{"ID_MOVIMENTO", "4"}, {"ES_PROVENIENZA", "2021"}}};
}

// What varies from bank to bank; the rest of the expected record is shared by all the modes. The
// reasons are stored unpadded and are filled up to 150 characters where they are compared.
struct ModeCase {
    std::string mode;
    std::string archive;  // "" for the modes that copy the file into the folder
    std::vector<FieldExpectation> tail9;  // positions 629-800 of mandato 9
    std::vector<FieldExpectation> tail7;  // and of mandato 7
    std::string reason9;
    std::string reason7;
    std::string reversaleReason;
};

// Lets the test framework name the mode when a case fails, where it would otherwise print the raw
// bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << "mode " << c.mode; }

const std::string kReason9 = "Fornitura carta toner";
// The reason and its empty detail are joined by one space.
const std::string kReason7 = "Fornitura ";
// Same trailing space as in the reason above: the reversale row has no detail either.
const std::string kReversaleReason = "Contributo ";

// The parts add up to the 172 characters from 629 to 800: 2+2+1+34+133.
std::vector<FieldExpectation> IbanCoordinatesTail9() {
    return {{629, 2, "IT"}, {631, 2, "12"}, {633, 1, "X"}, {634, 34, Left(kIban, 34)}, {668, 133, Sp(133)}};
}
// The single digit of CININT is padded with a space in the modes that use this tail, while mode 9
// pads it with a zero. The missing CIN and IBAN leave spaces.
std::vector<FieldExpectation> IbanCoordinatesTail7() {
    return {{629, 2, "IT"}, {631, 2, " 7"}, {633, 1, " "}, {634, 34, Sp(34)}, {668, 133, Sp(133)}};
}

// Mode 9 adds INPDAP, aligned to the right in 10 characters. Modes 10 and 11 differ only in the
// archive's name and write nothing but the IBAN, 27 + 145 = 172. Mode 14 puts the codes before the
// reason; mandato 7 has none, so its reason stays as in the other modes, and the reversale gets
// its CUP.
std::vector<ModeCase> ModeCases() {
    return {
        // Mode "1" stages no bank coordinates, whatever the host gives.
        {"1", "tesmiur.zip", {{629, 172, Sp(172)}}, {{629, 172, Sp(172)}}, kReason9, kReason7, kReversaleReason},
        {"8", "", IbanCoordinatesTail9(), IbanCoordinatesTail7(), kReason9, kReason7, kReversaleReason},
        {"9", "",
         {{629, 2, "IT"}, {631, 2, "12"}, {633, 1, "X"}, {634, 34, Left(kIban, 34)}, {668, 10, "      INP1"},
          {678, 123, Sp(123)}},
         {{629, 2, "IT"}, {631, 2, "07"}, {633, 1, " "}, {634, 34, Sp(34)}, {668, 10, Sp(10)}, {678, 123, Sp(123)}},
         kReason9, kReason7, kReversaleReason},
        {"10", "BCCEuganea.zip", {{629, 27, kIban}, {656, 145, Sp(145)}}, {{629, 27, Sp(27)}, {656, 145, Sp(145)}},
         kReason9, kReason7, kReversaleReason},
        {"11", "BCCTerraOntrato.zip", {{629, 27, kIban}, {656, 145, Sp(145)}},
         {{629, 27, Sp(27)}, {656, 145, Sp(145)}}, kReason9, kReason7, kReversaleReason},
        {"14", "", IbanCoordinatesTail9(), IbanCoordinatesTail7(),
         "CIG: CIG123 - CUP: CUP456 - DURC: DURC789 - Fornitura carta toner", kReason7,
         "CUP: CUPREV - Contributo "},
    };
}

class MiurLayoutModes : public ::testing::TestWithParam<ModeCase> {};

// One set of host data goes through each mode, so a difference between the modes can only come
// from the layout. The records are checked in file order, then the delivery.
TEST_P(MiurLayoutModes, WritesTheCompleteListRecordByRecord) {
    const ModeCase& c = GetParam();
    BankFolder folder;
    FillCompleteList(folder);
    const auto run = folder.Run(c.mode, {"--lists", "12", "--id", "1234"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto records = ReadRecords(folder.Work("ReMa0012.txt"));
    ASSERT_EQ(records.size(), 5u);  // header, mandati 9 and 7 (5 is not in MANDATI.xml), reversale 4, trailer
    const std::string today = TodayText("yyyymmdd");

    // The header's ABI comes from ABI_IST of the orders, 3069 padded to five digits. School name
    // and code are the ones BankFolder starts with, since this test sets none.
    ExpectRecord(records[0], 800,
                 {{1, 4, "AASC"},
                  {5, 5, "03069"},
                  {10, 8, "00001234"},
                  {18, 8, today},
                  {26, 4, "0012"},
                  {30, 60, Left("Istituto Comprensivo Prova", 60)},
                  {90, 711, Sp(711)}},
                 "header");

    // Positions 1 to 628 are common to the modes. The year at 36 is the year of origin, not
    // ESERCIZIO_FIN, which stands at 28. The stamp amount 2 becomes 200 cents in 9 digits. The
    // accented town name takes 14 bytes, so 16 spaces complete its 30.
    std::vector<FieldExpectation> mandato9 = {
        {1, 2, "01"},
        {3, 2, "MA"},
        {5, 8, "00001234"},
        {13, 5, "03069"},
        {18, 10, "RMIC00000X"},
        {28, 4, "2024"},
        {32, 4, "0042"},
        {36, 4, "2023"},  // order type 2: ES_PROVENIENZA.xml
        {40, 8, "20240310"},
        {48, 3, "001"},
        {51, 3, "012"},
        {54, 8, "20240315"},
        {62, 15, "000000000000111"},  // 1.119 cut to 1.11
        {77, 9, "000000200"},
        {86, 150, Left(c.reason9, 150)},
        {236, 1, "N"},
        {237, 18, Zeros(18)},
        {255, 60, Left("Cartoleria Rossi", 60)},
        {315, 8, "19800101"},
        {323, 30, Sp(30)},
        {353, 2, Sp(2)},
        {355, 1, " "},
        {356, 50, Left("Via Roma 1", 50)},
        {406, 30, "Citt\xE0 di Prova" + Sp(16)},
        {436, 5, "00100"},
        {441, 2, "RM"},
        {443, 16, "RSSMRA80A01H501U"},
        {459, 60, Left("Mario Rossi", 60)},
        {519, 8, Zeros(8)},
        {527, 30, Sp(30)},
        {557, 2, Sp(2)},
        {559, 16, Sp(16)},
        {575, 30, Sp(30)},
        {605, 2, "02"},  // the beneficiary has a bank
        {607, 12, "000001000123"},
        {619, 5, "03069"},
        {624, 5, "03200"},
    };
    // The mode's own tail takes over at 629 and completes the 800 characters.
    mandato9.insert(mandato9.end(), c.tail9.begin(), c.tail9.end());
    ExpectRecord(records[1], 800, mandato9, "mandato 9");

    // The first text joins six fields of 2+2+8+5+10+4 = 31 characters that are checked one by one
    // on mandato 9. The rest concentrates on what a missing value turns into: zeros for dates,
    // codes and bank numbers, spaces for texts.
    std::vector<FieldExpectation> mandato7 = {
        {1, 31, "01MA0000123403069RMIC00000X2024"},
        {32, 4, "0041"},
        {36, 4, "2022"},  // order type 1: ES_PROVENIENZA_ANN.xml
        {40, 8, "20240311"},
        {48, 3, "000"},  // no detail record: empty codes, not the previous mandato's
        {51, 3, "000"},
        {54, 8, "00000000"},  // null value date
        {62, 15, "000000000000211"},
        {77, 9, "000000000"},
        {86, 150, Left(c.reason7, 150)},
        {255, 60, Left("Ditta Verdi", 60)},
        {315, 8, "00000000"},  // null birth date
        {356, 50, Sp(50)},
        {436, 5, Sp(5)},
        {443, 16, "01234567890     "},  // no registry entry: the VAT number
        {459, 60, Sp(60)},
        {605, 2, "01"},  // no bank
        {607, 12, Zeros(12)},
        {619, 5, "00000"},
        {624, 5, "00000"},
    };
    // The tail is added here as well, because a payee without bank still has country and CININT in
    // some modes.
    mandato7.insert(mandato7.end(), c.tail7.begin(), c.tail7.end());
    ExpectRecord(records[2], 800, mandato7, "mandato 7");

    // A reversale has no value date and no stamp amount. These take 8 and 9 characters in a
    // mandato, so the reason starts at 69 and not at 86, and the name and address fields that
    // follow are 17 positions earlier too. The codes at 48 and 51 are COD_AGGREGATO and COD_VOCE
    // of its detail record.
    ExpectRecord(records[3], 800,
                 {{1, 2, "02"},
                  {3, 2, "RE"},
                  {5, 8, "00001234"},
                  {13, 5, "03069"},
                  {18, 10, "RMIC00000X"},
                  {28, 4, "2024"},
                  {32, 4, "0017"},
                  {36, 4, "2021"},
                  {40, 8, "20240312"},
                  {48, 3, "002"},
                  {51, 3, "001"},
                  {54, 15, "000000000000550"},
                  {69, 150, Left(c.reversaleReason, 150)},
                  {219, 1, "N"},
                  {220, 18, Zeros(18)},
                  {238, 60, Left("Famiglia Bianchi", 60)},
                  {298, 8, "00000000"},
                  {306, 30, Sp(30)},
                  {336, 2, Sp(2)},
                  {338, 1, " "},
                  {339, 50, Left("Via Verdi 2", 50)},
                  {389, 30, Left("Roma", 30)},
                  {419, 5, "00185"},
                  {424, 2, "RM"},
                  {426, 16, "98765432109     "},
                  {442, 359, Sp(359)}},
                 "reversale 4");

    // The amounts are added first and cut afterwards: cutting each one first would give 1.11 +
    // 2.11 = 3.22. The count is 2 although the list names three mandati, because id 5 has no row.
    // Mandati and reversali have separate counts and totals.
    ExpectRecord(records[4], 800,
                 {{1, 4, "ZZSC"},
                  {5, 5, "03069"},
                  {10, 8, "00001234"},
                  {18, 8, today},
                  {26, 4, "0002"},
                  {30, 15, "000000000000323"},  // 1.119 + 2.119 = 3.238, cut to 3.23
                  {45, 4, "0001"},
                  {49, 15, "000000000000550"},
                  {64, 737, Sp(737)}},
                 "trailer");

    // The work file is the reference for both ways of delivery, so copy and archive member are
    // compared with its bytes. The exact list of files also shows that a mode does not deliver in
    // both ways.
    const std::string written = folder.Temp().Read("work/ReMa0012.txt");
    if (c.archive.empty()) {
        EXPECT_EQ(folder.DestFiles(), std::vector<std::string>{"ReMa0012.txt"});
        EXPECT_EQ(folder.Temp().Read("dest/ReMa0012.txt"), written);
    } else {
        EXPECT_EQ(folder.DestFiles(), std::vector<std::string>{c.archive});
        EXPECT_EQ(ZipMembers(folder.Dest(c.archive)), std::vector<std::string>{"ReMa0012.txt"});
        EXPECT_EQ(ZipMember(folder.Dest(c.archive), "ReMa0012.txt"), written);
    }
}

// The mode number makes the name of each case unique and readable in the test list.
INSTANTIATE_TEST_SUITE_P(EveryMode, MiurLayoutModes, ::testing::ValuesIn(ModeCases()),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return "Mode" + info.param.mode; });

// Here header and trailer are written even for an empty list. No listed order can supply an ABI,
// so both show zeros; the staged mandato 9 has one, but it is not in the list and must not be
// used.
TEST(MiurLayout, ListWithoutOrdersHasHeaderAndTrailerOnly) {
    BankFolder folder;
    folder.AddList(3, PacketDate(2024, 3, 20), {}, {});
    folder.mandati.rows = {Mandato9()};
    const auto run = folder.Run("1", {"--lists", "3", "--id", "77"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto records = ReadRecords(folder.Work("ReMa0003.txt"));
    ASSERT_EQ(records.size(), 2u);
    ExpectRecord(records[0], 800, {{1, 4, "AASC"}, {5, 5, "00000"}, {10, 8, "00000077"}, {26, 4, "0003"}}, "header");
    ExpectRecord(records[1], 800,
                 {{1, 4, "ZZSC"}, {5, 5, "00000"}, {26, 4, "0000"}, {30, 15, Zeros(15)}, {45, 4, "0000"},
                  {49, 15, Zeros(15)}},
                 "trailer");
}

// With mandati in the list, theirs is the ABI seen in the other tests. The reversale gets its own
// value, 5428, so that its use as the second choice can be recognised in header and trailer.
TEST(MiurLayout, HeaderTakesTheReversaleAbiWhenTheListHasNoMandato) {
    BankFolder folder;
    folder.AddList(3, PacketDate(2024, 3, 20), {}, {4});
    Row reversale = Reversale4();
    reversale["ABI_IST"] = "5428";
    folder.reversali.rows = {reversale};
    const auto run = folder.Run("1", {"--lists", "3", "--id", "77"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto records = ReadRecords(folder.Work("ReMa0003.txt"));
    ASSERT_EQ(records.size(), 3u);
    ExpectFields(records[0], {{5, 5, "05428"}}, "header");
    ExpectFields(records[2], {{5, 5, "05428"}, {26, 4, "0000"}, {45, 4, "0001"}}, "trailer");
}

// The field takes the first 27 of the 31 characters. The 145 spaces after it show that the rest
// does not run over into the positions behind.
TEST(MiurLayout, IbanLongerThanAnItalianOneIsCutInTheBccModes) {
    for (const std::string mode : {"10", "11"}) {
        BankFolder folder;
        folder.AddList(12, PacketDate(2024, 3, 20), {9}, {});
        Row mandato = Mandato9();
        mandato["IBAN"] = kLongIban;
        folder.mandati.rows = {mandato};
        const auto run = folder.Run(mode, {"--lists", "12", "--id", "1"});
        ASSERT_EQ(run.exitCode, 0) << mode << ": " << run.err;
        const auto records = ReadRecords(folder.Work("ReMa0012.txt"));
        ASSERT_EQ(records.size(), 3u) << mode;
        ExpectRecord(records[1], 800, {{629, 27, std::string(kLongIban, 27)}, {656, 145, Sp(145)}}, "mode " + mode);
    }
    // The modes with a 34-character field keep it whole.
    BankFolder folder;
    // Same mandato in mode 8: the 31 characters are followed by 3 spaces.
    folder.AddList(12, PacketDate(2024, 3, 20), {9}, {});
    Row mandato = Mandato9();
    mandato["IBAN"] = kLongIban;
    folder.mandati.rows = {mandato};
    ASSERT_EQ(folder.Run("8", {"--lists", "12", "--id", "1"}).exitCode, 0);
    ExpectFields(ReadRecords(folder.Work("ReMa0012.txt"))[1], {{634, 34, Left(kLongIban, 34)}}, "mode 8");
}

// Erasing a field from the row stands for a value the host does not give. A missing CUP must leave
// no label and no second dash. The reason keeps its trailing space because an empty detail is
// joined to it all the same.
TEST(MiurLayout, ProcurementReasonLeavesOutTheMissingCodes) {
    BankFolder folder;
    folder.AddList(12, PacketDate(2024, 3, 20), {9}, {4});
    Row mandato = Mandato9();
    mandato["CIG"] = "A";
    mandato.erase("CUP");
    mandato["DURC"] = "B";
    mandato["CAUSALE"] = "R";
    mandato.erase("DETTAGLIO_CAUSALE");
    Row reversale = Reversale4();
    // Longer than the 20 characters csReversali_MIUR keeps of a CUP.
    reversale["CUP"] = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    folder.mandati.rows = {mandato};
    folder.reversali.rows = {reversale};
    const auto run = folder.Run("14", {"--lists", "12", "--id", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto records = ReadRecords(folder.Work("ReMa0012.txt"));
    ASSERT_EQ(records.size(), 4u);
    ExpectFields(records[1], {{86, 150, Left("CIG: A - DURC: B - R ", 150)}}, "mandato");
    // T is the twentieth letter, so the last five of the 25 given are dropped before the reason is
    // built.
    ExpectFields(records[2], {{69, 150, Left("CUP: ABCDEFGHIJKLMNOPQRST - Contributo ", 150)}}, "reversale");
}

// The codes come first and are therefore kept whole. The prefix takes 44 of the 150 characters,
// which leaves 106 for the reason: 34 of the 140 c and the whole detail are lost. The N at 236
// shows that the following field has not moved.
TEST(MiurLayout, LongReasonIsCutAfterTheCodes) {
    BankFolder folder;
    folder.AddList(12, PacketDate(2024, 3, 20), {9}, {});
    Row mandato = Mandato9();
    mandato["CAUSALE"] = std::string(140, 'c');
    mandato["DETTAGLIO_CAUSALE"] = std::string(40, 'd');
    folder.mandati.rows = {mandato};
    ASSERT_EQ(folder.Run("14", {"--lists", "12", "--id", "1"}).exitCode, 0);
    const std::string prefix = "CIG: CIG123 - CUP: CUP456 - DURC: DURC789 - ";
    ExpectFields(ReadRecords(folder.Work("ReMa0012.txt"))[1],
                 {{86, 150, prefix + std::string(150 - prefix.size(), 'c')}, {236, 1, "N"}}, "mandato");
}

// Orders are picked by list, and counts and totals start again for each one: 2.11 for list 12 and
// 1.11 for list 13, with no reversale left over in the second trailer. In mode 8 each list is
// delivered as a file of its own.
TEST(MiurLayout, EachListWritesOnlyItsOwnOrders) {
    BankFolder folder;
    folder.AddList(12, PacketDate(2024, 3, 20), {7}, {4});
    folder.AddList(13, PacketDate(2024, 3, 21), {9}, {});
    folder.mandati.rows = {Mandato9(), Mandato7()};
    folder.reversali.rows = {Reversale4()};
    const auto run = folder.Run("8", {"--lists", "12,13", "--id", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto first = ReadRecords(folder.Work("ReMa0012.txt"));
    ASSERT_EQ(first.size(), 4u);
    ExpectFields(first[1], {{32, 4, "0041"}}, "list 12, mandato");
    ExpectFields(first[3], {{26, 4, "0001"}, {30, 15, "000000000000211"}, {45, 4, "0001"}}, "list 12, trailer");

    const auto second = ReadRecords(folder.Work("ReMa0013.txt"));
    ASSERT_EQ(second.size(), 3u);
    ExpectFields(second[1], {{32, 4, "0042"}}, "list 13, mandato");
    ExpectFields(second[2], {{26, 4, "0001"}, {30, 15, "000000000000111"}, {45, 4, "0000"}, {49, 15, Zeros(15)}},
                 "list 13, trailer");
    EXPECT_EQ(folder.DestFiles(), (std::vector<std::string>{"ReMa0012.txt", "ReMa0013.txt"}));
}

// The run must end before it leaves anything behind, in the work folder or at the destination, and
// the message must quote the identifier as it was found.
TEST(MiurLayout, IdentifierThatIsNotANumberStopsTheExport) {
    BankFolder folder;
    FillCompleteList(folder);
    // The window lets only digits be typed, but the settings file gives the
    // identifier as it holds it.
    folder.Temp().Write("install/usr/zel/xba/Banca.ini", "[Dati1]\r\nIdentificativo=12a4\r\n");
    // Without --id the program takes the identifier from the settings file written above; giving
    // the option would bypass the case under test.
    const auto run = folder.Run("1", {"--lists", "12"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("L'identificativo scuola \"12a4\" non è un numero intero valido."), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Work("ReMa0012.txt")));
    EXPECT_TRUE(folder.DestFiles().empty());
}

// Looks at the tables directly, without running the program. A mode reports the whole family of
// records and not only the mandato record of its own bank, so the number is the same for the six
// modes.
TEST(MiurLayout, EveryModeDeclaresItsRecordTables) {
    for (const std::string mode : {"1", "8", "9", "10", "11", "14"}) {
        const auto shapes = bankexport::FindBankMode(mode)->layoutShapes();
        // Header, reversale, trailer and the mandato record of each of the six banks.
        EXPECT_EQ(shapes.size(), 9u) << mode;
        for (const auto& shape : shapes) EXPECT_EQ(shape.length, 800) << shape.name;
    }
}

}  // namespace
