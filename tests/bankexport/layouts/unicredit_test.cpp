// Mode "3" (Unicredit) through the real program: 100-character record groups
// with their 20-character key, the records that depend on the payment-method
// code, the residue flag and year, the project or budget item of the detail
// tables, and the year code of the financial year.
#include <gtest/gtest.h>

#include "bank_test_support.h"

namespace {

using namespace bank_test;

// The count is unsigned, so a caller must not let a subtraction go below zero: it would wrap to a
// huge size and std::string would throw.
std::string Sp(size_t n) { return std::string(n, ' '); }
// Pads on the right, so the text itself stands at the left of the field. The text may be at most n
// characters long, because n - text.size() wraps below zero.
std::string Right(const std::string& text, size_t n) { return text + Sp(n - text.size()); }

// Builds one row that serves both tables, with the name of the id column deciding which type
// column goes with it. The values are left unpadded or unformatted where the record must change
// them: "1500.2" is expected as 150020 cents and postal code "100" as "00100".
Row Order(const std::string& idField, const std::string& id, const std::string& codMov, const std::string& modPagam) {
    return {{idField, id},
            {idField == "ID_MANDATO" ? "TIPO_MAN" : "TIPO_REV", "1"},
            {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", codMov},
            {"IMPORTO", "1500.2"},
            {"MOD_PAGAM", modPagam},
            {"BOLLO", "1"},
            {"RAG_SOC_BEN", "Cartoleria Rossi"},
            {"DATA_SCADENZA", "20240331"},
            {"DATA_VALUTA", "20240315"},
            {"CAUSALE", "Fornitura carta"},
            {"DETTAGLIO_CAUSALE", "riga 1\r\nriga 2"},
            {"ABI_BEN", "3069"},
            {"CAB_BEN", "3200"},
            {"NUM_CC_BEN", "1000123"},
            {"QUIETANZANTE_BEN", "Mario Rossi"},
            {"INDIRIZZO_BEN", "Via Roma 1"},
            {"CAP_BEN", "100"},
            {"COMUNE_BEN", "Roma"},
            {"PROV_BEN", "RM"}};
}

// Positions 1-20: record type, order kind, "0", institute "12", body "7",
// year code of 2023/24, COD_MOV, "000".
std::string Key(char recordType, char kind, const std::string& codMov) {
    // The braces build a string of three single characters, and the adjacent literals join into
    // "012007234" before the addition. Key('1', '1', "41") gives "110" + "012007234" + "00041" +
    // "000", 20 characters. A codMov longer than 5 digits would wrap the padding count.
    return std::string{recordType, kind, '0'} + "012" "007" "234" + std::string(5 - codMov.size(), '0') + codMov +
           "000";
}

// The fields follow one another from 1 to 100 without a gap, so a shifted field shows up at its
// own position. The arguments are the parts that vary between orders; the rest comes from Order,
// except the "3" at 51, which is the translation of BOLLO "1" through the bolli table.
std::vector<FieldExpectation> AmountRecord(char kind, const std::string& codMov, const std::string& residue,
                                           const std::string& classification, const std::string& paymentCode) {
    return {{1, 20, Key('1', kind, codMov)},
            {21, 3, residue},
            {24, 10, classification},
            {34, 15, "000000000150020"},
            {49, 2, paymentCode},
            {51, 1, "3"},
            {52, 40, Right("Cartoleria Rossi", 40)},
            {92, 6, "310324"},
            {98, 3, Sp(3)}};
}

std::vector<FieldExpectation> ReasonRecord(char kind, const std::string& codMov) {
    return {{1, 20, Key('2', kind, codMov)}, {21, 50, Right("Fornitura carta", 50)}, {71, 5, "00000"}, {76, 25, Sp(25)}};
}

// The account appears twice in different forms: 12 digits at 31, and at 49 a 9-digit reference
// that is zeros except for payment code "04". The date at 43 is DATA_VALUTA, while record 1
// carries DATA_SCADENZA.
std::vector<FieldExpectation> BankRecord(char kind, const std::string& codMov, const std::string& reference) {
    return {{1, 20, Key('4', kind, codMov)}, {21, 5, "03069"},   {26, 5, "03200"},
            {31, 12, "000001000123"},       {43, 6, "150324"},  {49, 9, reference},
            {58, 40, Right("Mario Rossi", 40)}, {98, 3, Sp(3)}};
}

// Town and province share one 35-character field, joined by a single space.
std::vector<FieldExpectation> AddressRecord(char kind, const std::string& codMov) {
    return {{1, 20, Key('5', kind, codMov)},
            {21, 40, Right("Via Roma 1", 40)},
            {61, 5, "00100"},
            {66, 35, Right("Roma RM", 35)}};
}

// The line break inside DETTAGLIO_CAUSALE is two characters, and each becomes a space, hence the
// two blanks between "riga 1" and "riga 2". A raw line break here would split the record in the
// file.
std::vector<FieldExpectation> DetailRecord(char kind, const std::string& codMov) {
    return {{1, 20, Key('6', kind, codMov)}, {21, 50, Right("riga 1  riga 2", 50)}, {71, 30, Sp(30)}};
}

// Five mandati and one reversale go through one list, each chosen to take a different path through
// the payment codes, residues and detail tables. The ids differ from the COD_MOV values, so a key
// built from the wrong one would fail.
TEST(Unicredit, WritesTheRecordGroupsOfEveryListedOrder) {
    BankFolder folder;
    // Order gives the reversale a QUIETANZANTE_BEN too, and its record 4 is expected to show that
    // name at 58, so the column is added to the table's definition before the files are written.
    folder.reversali.columns.push_back({"QUIETANZANTE_BEN", "string", 60});
    // The start of the year is given under one column name and the end under the other; the second
    // test swaps them, so both columns are exercised for each end.
    folder.inizioFineAnno.rows = {{{"INIZIO_UTENTE", "20230901"}, {"FINE_KORMA", "20240831"}}};
    // Translations are written with two digits, "2" as "02". Method "77" of mandato 11 has no row
    // here and is expected as "00".
    folder.modPagam.rows = {{{"ID_MPG", "1"}, {"COD_MPG_ALTER", "01"}}, {{"ID_MPG", "2"}, {"COD_MPG_ALTER", "2"}},
                            {{"ID_MPG", "3"}, {"COD_MPG_ALTER", "03"}}, {{"ID_MPG", "4"}, {"COD_MPG_ALTER", "04"}},
                            {{"ID_MPG", "5"}, {"COD_MPG_ALTER", "09"}}};
    folder.bolli.rows = {{{"ID_BOLLO", "1"}, {"COD_BOLLO_ALTER", "3"}}};
    // Mandato 8 differs from its ESERCIZIO_FIN of 2024 and is expected with residue "101"; the
    // mandati whose origin is 2024 get "000".
    folder.esProvenienzaAnn.rows = {{{"ID_MOVIMENTO", "7"}, {"ES_PROVENIENZA", "2024"}},
                                    {{"ID_MOVIMENTO", "8"}, {"ES_PROVENIENZA", "2019"}},
                                    {{"ID_MOVIMENTO", "9"}, {"ES_PROVENIENZA", "2024"}},
                                    {{"ID_MOVIMENTO", "10"}, {"ES_PROVENIENZA", "2024"}},
                                    {{"ID_MOVIMENTO", "11"}, {"ES_PROVENIENZA", "2024"}},
                                    // the reversale's origin year is never read
                                    {{"ID_MOVIMENTO", "4"}, {"ES_PROVENIENZA", "2019"}}};
    // Mandato 7 has two detail rows and the first one counts: 12 gives "0000012" + "000", and 99
    // must not appear.
    folder.dettaglioMandato.rows = {{{"ID_MOVIMENTO", "7"}, {"COD_PROGETTO", "12"}},
                                    {{"ID_MOVIMENTO", "7"}, {"COD_PROGETTO", "99"}},
                                    {{"ID_MOVIMENTO", "10"}, {"COD_PROGETTO", "55"}}};
    // Here both halves of the classification are filled: VOCE 3 takes seven digits and SOTTOVOCE 5
    // takes three, giving "0000003005".
    folder.dettaglioReversale.rows = {{{"ID_MOVIMENTO", "4"}, {"VOCE", "3"}, {"SOTTOVOCE", "5"}}};
    folder.AddList(21, PacketDate(2024, 4, 5), {7, 8, 9, 10, 11}, {4});
    // The last argument is the method's id, not its code: mandato 10 has "5", which translates to
    // "09".
    folder.mandati.rows = {Order("ID_MANDATO", "7", "41", "2"), Order("ID_MANDATO", "8", "42", "4"),
                           Order("ID_MANDATO", "9", "43", "1"), Order("ID_MANDATO", "10", "44", "5"),
                           Order("ID_MANDATO", "11", "45", "77")};
    folder.reversali.rows = {Order("ID_REVERSALE", "4", "17", "3")};

    const auto run = folder.Run("3", {"--lists", "21", "--id", "12", "--id2", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ZipMembers(folder.Dest("unicredit.zip")), std::vector<std::string>{"ReMa0021.txt"});

    const auto records = ReadRecords(folder.Work("ReMa0021.txt"));
    // One term per order, in list order: 41 and 42 have five records, 43 has four, 44 and 45 three
    // each, and the reversale five, 25 in total.
    ASSERT_EQ(records.size(), 5u + 5 + 4 + 3 + 3 + 5);
    const std::vector<std::pair<std::vector<FieldExpectation>, std::string>> expected = {
        // "2" translated: written "02", a transfer: bank and address records.
        {AmountRecord('1', "41", "000", "0000012000", "02"), "mandato 41, record 1"},
        {ReasonRecord('1', "41"), "mandato 41, record 2"},
        {BankRecord('1', "41", "000000000"), "mandato 41, record 4"},
        {AddressRecord('1', "41"), "mandato 41, record 5"},
        {DetailRecord('1', "41"), "mandato 41, record 6"},
        // "04": the account again at 49; origin 2019 on a 2024 order: residue "1" "01".
        // Without a detail record the project is zeros, never another order's.
        {AmountRecord('1', "42", "101", "0000000000", "04"), "mandato 42, record 1"},
        {ReasonRecord('1', "42"), "mandato 42, record 2"},
        {BankRecord('1', "42", "001000123"), "mandato 42, record 4"},
        {AddressRecord('1', "42"), "mandato 42, record 5"},
        {DetailRecord('1', "42"), "mandato 42, record 6"},
        // "01": address only.
        {AmountRecord('1', "43", "000", "0000000000", "01"), "mandato 43, record 1"},
        {ReasonRecord('1', "43"), "mandato 43, record 2"},
        {AddressRecord('1', "43"), "mandato 43, record 5"},
        {DetailRecord('1', "43"), "mandato 43, record 6"},
        // "09" and no translation: records 1, 2 and 6 only.
        {AmountRecord('1', "44", "000", "0000055000", "09"), "mandato 44, record 1"},
        {ReasonRecord('1', "44"), "mandato 44, record 2"},
        {DetailRecord('1', "44"), "mandato 44, record 6"},
        {AmountRecord('1', "45", "000", "0000000000", "00"), "mandato 45, record 1"},
        {ReasonRecord('1', "45"), "mandato 45, record 2"},
        {DetailRecord('1', "45"), "mandato 45, record 6"},
        // Reversale: never on residues; VOCE and SOTTOVOCE of its detail record.
        {AmountRecord('2', "17", "000", "0000003005", "03"), "reversale 17, record 1"},
        {ReasonRecord('2', "17"), "reversale 17, record 2"},
        {BankRecord('2', "17", "000000000"), "reversale 17, record 4"},
        {AddressRecord('2', "17"), "reversale 17, record 5"},
        {DetailRecord('2', "17"), "reversale 17, record 6"},
    };
    // The loop below indexes expected by the record number, so the two sizes must agree before it
    // starts.
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < records.size(); ++i) ExpectRecord(records[i], 100, expected[i].first, expected[i].second);
}

// Two lists in one run give two files, and each order must find its own detail row whichever list
// it belongs to.
TEST(Unicredit, YearCodeOfASolarYearAndDetailIndexOfEveryList) {
    BankFolder folder;
    folder.reversali.columns.push_back({"QUIETANZANTE_BEN", "string", 60});
    // The year code must come from these dates: the orders still say ESERCIZIO_FIN 2024, yet "255"
    // is expected, for a year that both begins and ends in 2025.
    folder.inizioFineAnno.rows = {{{"INIZIO_KORMA", "20250101"}, {"FINE_UTENTE", "20251231"}}};
    folder.esProvenienzaAnn.rows = {{{"ID_MOVIMENTO", "7"}, {"ES_PROVENIENZA", "2024"}},
                                    {{"ID_MOVIMENTO", "8"}, {"ES_PROVENIENZA", "2024"}}};
    folder.dettaglioMandato.rows = {{{"ID_MOVIMENTO", "7"}, {"COD_PROGETTO", "1"}},
                                    {{"ID_MOVIMENTO", "8"}, {"COD_PROGETTO", "2"}}};
    folder.AddList(1, PacketDate(2024, 4, 5), {7}, {});
    folder.AddList(2, PacketDate(2024, 4, 6), {8}, {});
    // Method "1" gets no translation row in this test, so each order has records 1, 2 and 6 only,
    // with "00" as its payment code.
    folder.mandati.rows = {Order("ID_MANDATO", "7", "41", "1"), Order("ID_MANDATO", "8", "42", "1")};

    const auto run = folder.Run("3", {"--lists", "1,2", "--id", "12", "--id2", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& [file, project] : {std::pair{"ReMa0001.txt", "0000001"}, std::pair{"ReMa0002.txt", "0000002"}}) {
        const auto records = ReadRecords(folder.Work(file));
        ASSERT_EQ(records.size(), 3u) << file;
        // Position 10 is the year code inside the key, after three leading characters, three of
        // institute and three of body. Position 24 is the project part alone, without the three
        // digits that follow it.
        ExpectFields(records[0], {{10, 3, "255"}, {24, 7, project}, {49, 2, "00"}}, file);
    }
}

}  // namespace
