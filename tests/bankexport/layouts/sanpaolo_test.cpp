// Mode "6" (SanPaolo) through the real program: the "H" header and the "R"
// record groups of both files, the payment codes and bank blocks of bank and
// postal payments, the IBAN and detail records, the stamp code of reversali,
// and the postal checks that stop the export without delivering anything.
#include <gtest/gtest.h>

#include "bank_test_support.h"

namespace {

using namespace bank_test;

std::string Sp(size_t n) { return std::string(n, ' '); }
std::string Zeros(size_t n) { return std::string(n, '0'); }
std::string Right(const std::string& text, size_t n) { return text + Sp(n - text.size()); }
std::string Left(const std::string& text, size_t n, char pad = '0') { return std::string(n - text.size(), pad) + text; }

const char* const kSchool = "1234";  // typed identifier, "0001234" in the files
const char* const kSenderAbi = "06025";

Row Mandato(const std::string& id, const std::string& codMov, const std::string& modPagam) {
    return {{"ID_MANDATO", id},
            {"TIPO_MAN", "1"},
            {"ABI_IST", "6025"},
            {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", codMov},
            {"DATA_EMISSIONE", "20240310"},
            {"DATA_VALUTA", "20240315"},
            {"DATA_SCADENZA", "20240331"},
            {"IMPORTO", "1234.567"},
            {"BOLLO", "1"},
            {"MOD_PAGAM", modPagam},
            {"CAUSALE", "Fornitura carta"},
            {"ID_ANAGRAFICA", "55"},
            {"COD_FISC_BEN", "RSSMRA80A01H501U"},
            {"PIVA_BEN", "01234567890"},
            {"RAG_SOC_BEN", "Cartoleria Rossi"},
            {"INDIRIZZO_BEN", "Via Roma 1"},
            {"CAP_BEN", "100"},
            {"COMUNE_BEN", "Roma"},
            {"QUIETANZANTE_BEN", "Mario Rossi"},
            {"ABI_BEN", "3069"},
            {"CAB_BEN", "3200"},
            {"NUM_CC_BEN", "1000123"},
            {"CIN_BEN", "X"},
            {"IBAN_BEN", "IT60X0306903200000001000123"}};
}

Row Reversale(const std::string& id, const std::string& codMov, const std::string& bollo) {
    return {{"ID_REVERSALE", id},        {"TIPO_REV", "1"},
            {"ESERCIZIO_FIN", "2024"},   {"COD_MOV", codMov},
            {"DATA_EMISSIONE", "20240402"}, {"IMPORTO", "50"},
            {"BOLLO", bollo},            {"MOD_PAGAM", "1"},
            {"CAUSALE", "Contributo"},   {"ID_ANAGRAFICA", ""},
            {"COD_FISC_BEN", "BNCLRA90B41H501X"}, {"PIVA_BEN", "98765432109"},
            {"RAG_SOC_BEN", "Famiglia Bianchi"}, {"QUIETANZANTE_BEN", "Laura Bianchi"},
            {"ABI_BEN", "5034"},         {"CAB_BEN", "11111"},
            {"NUM_CC_BEN", "778899"},    {"CIN_BEN", "k"}};
}

// Positions 1-68 of an "R" record.
std::string Key(const std::string& kind, const std::string& codMov, const std::string& recordKind) {
    return "R" + std::string(kSenderAbi) + Left(kSchool, 7) + Zeros(18) + "2024" + kind + Left(codMov, 10) +
           (recordKind == "000" ? "0000000" : "0000001") + "INS" + recordKind + Zeros(7);
}

// The expected fields of each record kind, for one order.
struct Expected {
    std::string kind;  // "MAN" / "REV"
    std::string codMov;
    std::string issueDate;  // ddmmyyyy
    std::string cents;
    std::string name, street, postcode, town, taxCode, bankBlock, payee;
    std::string reason, stamp, paymentCode, valueDate, dueDate;
};

std::vector<FieldExpectation> OrderRecord(const Expected& e) {
    return {{1, 68, Key(e.kind, e.codMov, "000")},
            {69, 8, e.issueDate},
            {77, 15, Zeros(15)},
            {92, 120, Sp(120)},
            {212, 15, Left(e.cents, 15)},
            {227, 37, Zeros(37)},
            {264, 1, " "},
            {265, 7, Zeros(7)},
            {272, 121, Sp(121)},
            {393, 5, e.kind == "MAN" ? "00000" : Sp(5)},
            {398, 403, Sp(403)}};
}

std::vector<FieldExpectation> BeneficiaryRecord(const Expected& e) {
    return {{1, 68, Key(e.kind, e.codMov, "001")},
            {69, 20, Sp(20)},
            {89, 30, Right(e.name, 30)},
            {119, 30, Right(e.street, 30)},
            {149, 5, Left(e.postcode, 5)},
            {154, 30, Right(e.town, 30)},
            {184, 2, Sp(2)},
            {186, 16, Right(e.taxCode, 16)},
            {202, 8, Zeros(8)},
            {210, 32, Sp(32)},
            {242, 23, e.bankBlock},
            {265, 99, Sp(99)},
            {364, 5, Zeros(5)},
            {369, 62, Sp(62)},
            {431, 30, Right(e.payee, 30)},
            {461, 30, Sp(30)},
            {491, 5, Zeros(5)},
            {496, 48, Sp(48)},
            {544, 8, Zeros(8)},
            {552, 249, Sp(249)}};
}

std::vector<FieldExpectation> AmountRecord(const Expected& e) {
    return {{1, 68, Key(e.kind, e.codMov, "002")},
            {69, 120, Sp(120)},
            {189, 15, Left(e.cents, 15)},
            {204, 3, "EUR"},
            {207, 10, Zeros(10)},
            {217, 1, "N"},
            {218, 3, "000"},
            {221, 90, Right(e.reason, 90)},
            {311, 3, e.stamp},
            {314, 9, Zeros(9)},
            {323, 60, Sp(60)},
            {383, 12, Zeros(12)},
            {395, 3, e.paymentCode},
            {398, 8, Zeros(8)},
            {406, 8, e.valueDate},
            {414, 19, Zeros(19)},
            {433, 50, Sp(50)},
            {483, 17, Zeros(17)},
            {500, 1, " "},
            {501, 8, e.dueDate},
            {509, 292, Sp(292)}};
}

std::vector<FieldExpectation> DetailRecord(const Expected& e, const std::string& detail) {
    return {{1, 68, Key(e.kind, e.codMov, "005")}, {69, 1, "C"}, {70, 420, Right(detail, 420)}, {490, 378, Sp(378)}};
}

std::vector<FieldExpectation> IbanRecord(const Expected& e, const std::string& iban, const std::string& inpdap) {
    return {{1, 68, Key(e.kind, e.codMov, "005")},
            {69, 1, "I"},
            {70, 34, Right(iban, 34)},
            {104, 309, Sp(309)},
            {413, 10, inpdap},
            {423, 378, Sp(378)}};
}

std::vector<FieldExpectation> HeaderRecord(const std::string& kind, const std::string& count) {
    return {{1, 1, "H"},      {2, 5, kSenderAbi}, {7, 7, Left(kSchool, 7)}, {14, 18, Zeros(18)},
            {32, 4, "0000"},  {36, 3, kind},      {39, 7, count},           {46, 729, Sp(729)},
            {775, 1, "0"},    {776, 23, Sp(23)},  {799, 2, "08"}};
}

Expected BankMandato(const std::string& codMov, const std::string& paymentCode) {
    Expected e{"MAN", codMov, "10032024", "123456", "Cartoleria Rossi", "Via Roma 1", "00100", "Roma",
               "RSSMRA80A01H501U", "", "Mario Rossi", "Fornitura carta", "001", paymentCode, "15032024",
               "31032024"};
    e.bankBlock = "03069" "03200" "     1000123" "X";
    return e;
}

class SanPaoloTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.modPagam.rows = {{{"ID_MPG", "1"}, {"COD_MPG_ALTER", "052"}}, {{"ID_MPG", "2"}, {"COD_MPG_ALTER", "010"}},
                                {{"ID_MPG", "3"}, {"COD_MPG_ALTER", "011"}}, {{"ID_MPG", "4"}, {"COD_MPG_ALTER", "099"}},
                                {{"ID_MPG", "5"}, {"COD_MPG_ALTER", "053"}}};
        folder.bolli.rows = {{{"ID_BOLLO", "1"}, {"COD_BOLLO_ALTER", "001"}},
                             {{"ID_BOLLO", "2"}, {"COD_BOLLO_ALTER", "003"}}};
        folder.reversali.columns.push_back({"QUIETANZANTE_BEN", "string", 60});
    }

    test_support::ProgramResult Run(const std::string& lists) {
        return folder.Run("6", {"--lists", lists, "--id", kSchool});
    }

    BankFolder folder;
};

TEST_F(SanPaoloTest, WritesTheHeaderAndTheRecordGroupsOfBothFiles) {
    folder.AddListWithMovements(
        3, PacketDate(2024, 4, 5),
        MovementsXml({{"7"}, {"8"}, {"9"}, {"10"}, {"11"}, {"12", "-1", "0"}}, {{"4"}, {"5", "0", "-2"}}));

    Row bankTransfer = Mandato("7", "41", "1");  // "052" to another bank: "055"
    bankTransfer["DETTAGLIO_CAUSALE"] = "riga 1\r\nriga 2";
    Row treasury = Mandato("8", "42", "5");  // "053" to the public treasury with a reference: "054"
    treasury["ABI_BEN"] = "01000";
    treasury["INPDAP"] = "AB12";
    treasury["ID_ANAGRAFICA"] = " ";
    Row postal = Mandato("9", "43", "2");  // "010": postal account, left-aligned
    postal["NUM_CC_BEN"] = "12345678";
    postal.erase("DATA_VALUTA");
    Row other = Mandato("10", "44", "4");  // "099": no coordinates
    Row treasuryWithoutReference = Mandato("11", "45", "1");  // "052" to "01000" without INPDAP: "055"
    treasuryWithoutReference["ABI_BEN"] = "01000";
    Row negative = Mandato("12", "46", "1");  // a negative amount is left out of the list
    folder.mandati.rows = {bankTransfer, treasury, postal, other, treasuryWithoutReference, negative};
    Row collection = Reversale("4", "17", "2");  // stamp "003" becomes "004"
    collection["DETTAGLIO_CAUSALE"] = "quota gita";
    folder.reversali.rows = {collection, Reversale("5", "18", "1")};

    const auto run = Run("3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.DestFiles(), (std::vector<std::string>{"Man0003.txt", "Rev0003.txt"}));
    EXPECT_EQ(folder.Temp().Read("dest/Man0003.txt"), folder.Temp().Read("work/Man0003.txt"));

    const auto man = ReadRecords(folder.Work("Man0003.txt"));
    ASSERT_EQ(man.size(), 1u + 5 + 4 + 3 + 3 + 4);
    ExpectRecord(man[0], 800, HeaderRecord("MAN", "0000020"), "mandati header");

    size_t r = 1;
    auto group = [&](const Expected& e, const std::string& what) {
        ExpectRecord(man[r++], 800, OrderRecord(e), what + " 000");
        ExpectRecord(man[r++], 800, BeneficiaryRecord(e), what + " 001");
        ExpectRecord(man[r++], 800, AmountRecord(e), what + " 002");
    };

    const Expected transfer = BankMandato("41", "055");
    group(transfer, "bank transfer");
    ExpectRecord(man[r++], 867, DetailRecord(transfer, "riga 1  riga 2"), "bank transfer C");
    ExpectRecord(man[r++], 800, IbanRecord(transfer, "IT60X0306903200000001000123", Sp(10)), "bank transfer I");

    Expected toTreasury = BankMandato("42", "054");
    toTreasury.taxCode = "01234567890";  // no registry entry: the VAT number
    toTreasury.bankBlock = "01000" "03200" "     1000123" "X";
    group(toTreasury, "treasury");
    ExpectRecord(man[r++], 800, IbanRecord(toTreasury, "IT60X0306903200000001000123", "      AB12"), "treasury I");

    Expected postalPayment = BankMandato("43", "010");
    postalPayment.bankBlock = "00000" "00000" "12345678    " " ";
    postalPayment.valueDate = "00000000";
    group(postalPayment, "postal");

    Expected otherPayment = BankMandato("44", "099");
    otherPayment.bankBlock = "00000" "00000" + Sp(13);
    group(otherPayment, "other");

    Expected withoutReference = BankMandato("45", "055");
    withoutReference.bankBlock = "01000" "03200" "     1000123" "X";
    group(withoutReference, "treasury without reference");
    ExpectRecord(man[r++], 800, IbanRecord(withoutReference, "IT60X0306903200000001000123", Sp(10)),
                 "treasury without reference I");

    const auto rev = ReadRecords(folder.Work("Rev0003.txt"));
    ASSERT_EQ(rev.size(), 1u + 4);
    ExpectRecord(rev[0], 800, HeaderRecord("REV", "0000004"), "reversali header");
    Expected e{"REV", "17", "02042024", "5000", "Famiglia Bianchi", "", "00000", "", "98765432109",
               "05034" "11111" "778899      " "k", "Laura Bianchi", "Contributo", "004", "001", "00000000",
               "00000000"};
    ExpectRecord(rev[1], 800, OrderRecord(e), "reversale 000");
    ExpectRecord(rev[2], 800, BeneficiaryRecord(e), "reversale 001");
    ExpectRecord(rev[3], 800, AmountRecord(e), "reversale 002");
    ExpectRecord(rev[4], 867, DetailRecord(e, "quota gita"), "reversale C");
}

TEST_F(SanPaoloTest, AListWithoutReversaliDeliversOnlyItsMandatiFile) {
    folder.AddList(8, PacketDate(2024, 4, 5), {7}, {});
    folder.mandati.rows = {Mandato("7", "41", "4")};

    const auto run = Run("8");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.DestFiles(), std::vector<std::string>{"Man0008.txt"});
    EXPECT_EQ(ReadRecords(folder.Dest("Man0008.txt")).size(), 4u);
}

// A postal payment the bank would refuse: the files are written in full, the
// faults are listed, and nothing reaches the destination.
struct PostalCase {
    const char* what;
    const char* paymentMethod;
    Row changes;
    const char* expectedMessage;
};

TEST_F(SanPaoloTest, PostalChecksStopTheExportWithoutDelivering) {
    const std::vector<PostalCase> cases = {
        {"no postcode", "2", {{"CAP_BEN", ""}},
         "Comune e il CAP del beneficiario. Inserire tali dati nel programma Contabilità e rieseguire "
         "l'esportazione dati\r\nMandato num.: 43; Beneficiario: Cartoleria Rossi"},
        {"blank town", "3", {{"COMUNE_BEN", "  "}}, "\r\nMandato num.: 43; Beneficiario: Cartoleria Rossi"},
        {"postal slip account of 9 digits", "3", {{"NUM_CC_BEN", "123456789"}},
         "Attenzione!!\r\n\r\nMandato num.: 43; Bollettino C/C postale non coretto: 123456789   \r\n"
         "Correggere tali dati nel programma Contabilità e rieseguire l'esportazione dati"},
    };
    for (const PostalCase& c : cases) {
        SCOPED_TRACE(c.what);
        folder.distinte.rows.clear();
        folder.AddList(5, PacketDate(2024, 4, 5), {7, 9}, {4});
        Row postal = Mandato("9", "43", c.paymentMethod);
        for (const auto& [name, value] : c.changes) postal[name] = value;
        folder.mandati.rows = {Mandato("7", "41", "1"), postal};
        folder.reversali.rows = {Reversale("4", "17", "1")};

        const auto run = Run("5");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("WARNING"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.expectedMessage), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Esportazione completata con successo"), std::string::npos) << run.err;
        EXPECT_TRUE(folder.DestFiles().empty());
        // Written in full all the same, and the identifier is not kept.
        EXPECT_EQ(ReadRecords(folder.Work("Man0005.txt")).size(), 1u + 4 + 3);
        EXPECT_EQ(ReadRecords(folder.Work("Rev0005.txt")).size(), 1u + 3);
        if (folder.Temp().Exists("install/usr/zel/xba/Banca.ini")) {
            EXPECT_EQ(folder.Temp().Read("install/usr/zel/xba/Banca.ini").find(kSchool), std::string::npos);
        }
    }
}

TEST_F(SanPaoloTest, PostalSlipAccountOfEightDigitsAndFullAddressPass) {
    folder.AddList(5, PacketDate(2024, 4, 5), {9}, {});
    Row postal = Mandato("9", "43", "3");
    postal["NUM_CC_BEN"] = "12345678";
    folder.mandati.rows = {postal};

    const auto run = Run("5");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto man = ReadRecords(folder.Dest("Man0005.txt"));
    ASSERT_EQ(man.size(), 4u);
    ExpectFields(man[2], {{242, 23, "00000" "00000" "12345678    " " "}});
    ExpectFields(man[3], {{395, 3, "011"}});
}

}  // namespace
