// The export driver through the real program in batch mode: identifier and
// selection checks, the default mode, the lists offered, file naming,
// packaging, Banca.ini and the completion.
#include <gtest/gtest.h>

#include "export_driver_fixture.h"
#include "platform/files/file_system.h"
#include "support/file_faults.h"
#include "support/text_forms.h"

namespace {

using namespace bank_test;

// One refused call: `what` names it in failures, and `message` is the text that must directly
// follow "ERROR" and a line break on standard error.
struct CheckCase {
    const char* what;
    const char* mode;
    std::vector<std::string> args;
    const char* message;
};

// All cases share one folder, which works only because none may leave anything behind: identifiers
// saved by one case would be read from Banca.ini by the next and fill its gap. That is why
// ExpectNothingWritten runs after each case and not once at the end.
TEST_F(ExportDriverTest, ChecksStopWithTheirMessageAndWriteNothing) {
    const std::vector<CheckCase> cases = {
        {"mode 2 without the body identifier", "2", {"--lists", "12", "--id", "123"},
         "Attenzione!\r\nI campi identificativi sono obbligatori."},
        {"mode 2 with a blank institute", "2", {"--lists", "12", "--id", "", "--id2", "7"},
         "Attenzione!\r\nI campi identificativi sono obbligatori."},
        {"mode 7 without the medium name", "7", {"--lists", "12", "--id", "AB1"},
         "Attenzione!\r\nI campi identificativi sono obbligatori."},
        {"mode 1 without the school identifier", "1", {"--lists", "12"},
         "Attenzione!\r\nNon è stato specificato nessun identificativo scuola di riferimento per la banca."},
        // Blanks are the export's empty identifiers, not characters the edit refuses.
        {"mode 2 with a blank body identifier", "2", {"--lists", "12", "--id", "123", "--id2", "  "},
         "Attenzione!\r\nI campi identificativi sono obbligatori."},
        {"mode 2 with a blank institute and letters beside it", "2", {"--lists", "12", "--id", " ", "--id2", "x"},
         "Attenzione!\r\nI campi identificativi sono obbligatori."},
        {"mode 5 with a blank branch", "5", {"--lists", "12", "--id", " ", "--id2", "1"},
         "Attenzione!\r\nI campi identificativi sono obbligatori."},
        {"mode 1 with a blank school identifier", "1", {"--lists", "12", "--id", " "},
         "Attenzione!\r\nNon è stato specificato nessun identificativo scuola di riferimento per la banca."},
        {"mode 10 with a blank school identifier", "10", {"--lists", "12", "--id", "   "},
         "Attenzione!\r\nNon è stato specificato nessun identificativo scuola di riferimento per la banca."},
        {"no list selected", "2", {"--id", "1", "--id2", "2"},
         "Attenzione!\r\nNessuna distinta selezionata. Si prega di selezionare almeno una distinta da cui "
         "estrarre i movimenti da trasmettere alla banca."},
    };
    for (const CheckCase& c : cases) {
        const auto run = folder.Run(c.mode, c.args);
        // Exit code 1 stands for a check that stopped the export with its message. Arguments or
        // files that cannot be used give 2 in the tests below.
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.err;
        EXPECT_TRUE(Contains(run.err, std::string("ERROR\n") + c.message)) << c.what << "\n" << run.err;
        EXPECT_FALSE(Contains(run.err, "completata")) << c.what;
        ExpectNothingWritten();
    }
}

// Uses its own folder because the fixture's list 12 is dated today and would be offered. Without
// --lists the message must still be the one about missing data, not the one about a missing
// selection.
TEST_F(ExportDriverTest, WithoutListsOfferedTheExportEndsWithItsMessage) {
    BankFolder future;
    future.AddList(3, PacketDateFromToday(1), {1}, {});
    const auto run = future.Run("2", {"--id", "1", "--id2", "2"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "Attenzione!\r\nNon ci sono dati estrarre.")) << run.err;
    EXPECT_TRUE(future.DestFiles().empty());
}

// Modes are compared as text, so "02" is not mode "2". The eight-digit identifier, too long for
// mode 2, raises no complaint, and the run ends with code 1 but without an error message.
TEST_F(ExportDriverTest, TheDefaultModeExportsNothing) {
    for (const char* mode : {"", "16", "02"}) {
        const auto run = folder.Run(mode, {"--lists", "12", "--id", "12345678"});
        EXPECT_EQ(run.exitCode, 1) << mode << "\n" << run.err;
        EXPECT_FALSE(Contains(run.err, "ERROR")) << mode << "\n" << run.err;
        ExpectNothingWritten();
    }
}

// Today itself still counts: list 12 is dated today and is offered, list 13 of tomorrow is not.
TEST_F(ExportDriverTest, ListsDatedAfterTodayAreNotOffered) {
    folder.AddList(13, PacketDateFromToday(1), {1}, {});
    folder.AddList(14, PacketDateFromToday(-30), {1}, {});
    auto run = folder.Run("2", {"--lists", "13", "--id", "1", "--id2", "2"});
    // Naming a list that is not offered is a wrong argument, hence 2 and not 1.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_TRUE(Contains(run.err, "la distinta 13 non è tra quelle proposte")) << run.err;
    ExpectNothingWritten();

    // "all" means all lists offered, so 13 is passed over without an error.
    run = folder.Run("2", {"--lists", "all", "--id", "1", "--id2", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ZipMembers(folder.Dest("intesa.zip")), (std::vector<std::string>{"ReMa0012.txt", "ReMa0014.txt"}));
}

TEST_F(ExportDriverTest, IdentifiersTheWindowWouldNotTakeAreRefused) {
    // In mode 2 the first identifier holds up to five digits and the second up to seven. Length is
    // checked even for blanks: two blanks count as an empty identifier and end with code 1, while
    // eight blanks are refused with code 2.
    const std::vector<std::vector<std::string>> refused = {
        {"--id", "12a", "--id2", "1"},     // letters in mode "2"
        {"--id", "123456", "--id2", "1"},  // six characters for five
        {"--id", "1", "--id2", "12345678"},
        {"--id", "1", "--id2", "        "},  // blanks beyond the edit's length
    };
    for (const auto& ids : refused) {
        std::vector<std::string> args = {"--lists", "12"};
        args.insert(args.end(), ids.begin(), ids.end());
        const auto run = folder.Run("2", args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        ExpectNothingWritten();
    }
    // Mode "7" takes any character.
    EXPECT_EQ(folder.Run("7", {"--lists", "12", "--id", "A-b.", "--id2", "Nome supporto ok"}).exitCode, 0);
}

// Three runs on one folder, whose order matters: the first saves the identifiers, the second must
// find them without --id, and the third shows that they are not shared between modes.
TEST_F(ExportDriverTest, CompletesSavesTheIdentifiersAndOpensTheFolder) {
    auto run = folder.Run("2", {"--lists", "12", "--id", "123", "--id2", "4567"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "INFO\nEsportazione completata con successo")) << run.err;
    EXPECT_TRUE(Contains(run.err, "OPEN: " + test_support::NativePath(folder.Temp().File("dest") + "/"))) << run.err;
    EXPECT_TRUE(Contains(run.err, "STATUS: Creazione pacchetto \"intesa.zip\" in corso...")) << run.err;
    EXPECT_TRUE(Contains(run.err, "STATUS: Salvataggio files \"\" e \"\" in corso...")) << run.err;
    // The section name is "Dati" followed by the mode, here [Dati2].
    const std::string settings = folder.Temp().Read("install/usr/zel/xba/Banca.ini");
    EXPECT_TRUE(Contains(settings, "[Dati2]")) << settings;
    EXPECT_TRUE(Contains(settings, "Identificativo=123")) << settings;
    EXPECT_TRUE(Contains(settings, "IdentificativoEnte=4567")) << settings;

    // The next run takes them from Banca.ini, and replaces the archive.
    folder.AddList(20, TodayPacketDate(), {1}, {});
    run = folder.Run("2", {"--lists", "20"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto records = ReadRecords(folder.Work("ReMa0020.txt"));
    ASSERT_EQ(records.size(), 2u);
    // The saved values are zero-filled to their fields: 123 to five digits and 4567 to seven,
    // which gives 00123 and 0004567.
    EXPECT_EQ(FieldAt(records[0], 1, 12), "001230004567");
    // The file of list 12 is still in the working folder, but the new archive holds only this
    // run's list.
    EXPECT_EQ(ZipMembers(folder.Dest("intesa.zip")), std::vector<std::string>{"ReMa0020.txt"});

    // Another mode has its own section.
    run = folder.Run("7", {"--lists", "20"});
    // No section [Dati7] exists yet, so mode 7 finds its identifiers empty and stops.
    EXPECT_EQ(run.exitCode, 1) << run.err;
}

// Banca.ini saved by an editor in any form gives its identifiers, and after the
// export it is again as the host's programs write it: Windows-1252 without a
// mark, CR LF, every other line as it was.
TEST_F(ExportDriverTest, BancaIniInEveryFormGivesItsIdentifiersAndIsSavedInTheHostsForm) {
    // "à" and "€" are there to expose a wrong encoding, as plain letters look the same in UTF-8
    // and Windows-1252. They sit in the section of mode 7, which a run in mode 2 must carry over
    // untouched.
    const std::string text = "; Banca\r\n[Dati2]\r\nIdentificativo=123\r\nIdentificativoEnte=4567\r\n"
                             "[Dati7]\r\nIdentificativoEnte=Supporto città €\r\n";
    for (const test_support::TextForm& form : test_support::TextForms(text, platform::TextEncoding::Windows1252)) {
        SCOPED_TRACE(form.name);
        // Written anew for each form, because the run before has already saved the file in the
        // host's form. Run rewrites only the working folder's tables, so this file stays in place
        // until the program reads it.
        folder.Temp().Write("install/usr/zel/xba/Banca.ini", form.bytes);
        const auto run = folder.Run("2", {"--lists", "12"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto records = ReadRecords(folder.Work("ReMa0012.txt"));
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(FieldAt(records[0], 1, 12), "001230004567");
        // The whole file is compared, so a lost comment, a moved line or a leftover byte order
        // mark fails. In Windows-1252 "à" is the byte E0 and "€" is 80.
        EXPECT_EQ(folder.Temp().Read("install/usr/zel/xba/Banca.ini"),
                  "; Banca\r\n[Dati2]\r\nIdentificativo=123\r\nIdentificativoEnte=4567\r\n"
                  "[Dati7]\r\nIdentificativoEnte=Supporto citt\xE0 \x80\r\n");
    }
    // One that says nothing, as the host may leave it, is a file without identifiers.
    folder.Temp().Write("install/usr/zel/xba/Banca.ini", "; vuoto\r\n");
    // Here the identifiers must come from the command line. The new section is added at the end,
    // after a blank line.
    ASSERT_EQ(folder.Run("2", {"--lists", "12", "--id", "1", "--id2", "2"}).exitCode, 0);
    EXPECT_EQ(folder.Temp().Read("install/usr/zel/xba/Banca.ini"),
              "; vuoto\r\n\r\n[Dati2]\r\nIdentificativo=1\r\nIdentificativoEnte=2\r\n");
}

// Banca.ini unreadable, or unable to hold the identifiers typed, stops the
// export before anything is delivered, and the file stays as it was.
TEST_F(ExportDriverTest, ABancaIniThatCannotServeStopsTheExportNamingIt) {
    // Each case breaks at a different point: decoding the bytes, finding a section, and writing
    // the new value back.
    const struct Case {
        const char* what;
        // The UTF-16 case gives its length explicitly, since a plain literal would end at the zero
        // byte. Its five bytes are the mark FF FE, a complete "[" and only the first half of "D".
        std::string bytes;
        // The unencodable letter needs mode 7, because mode 2 refuses letters before Banca.ini
        // comes into play.
        const char* mode;
        std::vector<std::string> ids;
        // Starts at the file name, as the folder before it differs from run to run.
        std::string message;
    } cases[] = {
        {"UTF-16 cut short", std::string("\xFF\xFE[\0D", 5), "2", {"--id", "1", "--id2", "2"},
         "Banca.ini\": testo UTF-16 con un numero dispari di byte"},
        {"text without a section", "Identificativo=1\r\n", "2", {"--id", "1", "--id2", "2"},
         "Banca.ini\": nessuna sezione \"[...]\" (la riga 1 non è un commento)"},
        {"an identifier Windows-1252 lacks", "[Dati7]\r\n", "7", {"--id", "AB1", "--id2", "Supporto λ"},
         "Banca.ini\": la riga \"IdentificativoEnte=Supporto λ\" contiene caratteri che la codifica Windows-1252 non ha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Temp().Write("install/usr/zel/xba/Banca.ini", c.bytes);
        std::vector<std::string> args = {"--lists", "12"};
        args.insert(args.end(), c.ids.begin(), c.ids.end());
        const auto run = folder.Run(c.mode, args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_TRUE(Contains(run.err, "ERROR\nImpossibile")) << run.err;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_TRUE(folder.DestFiles().empty());
        // ExpectNothingWritten cannot be used here: it wants the settings folder empty, and
        // Banca.ini is there on purpose.
        for (const std::string& name : BankFolder::FilesIn(folder.Temp().File("work")))
            EXPECT_EQ(name.find("ReMa"), std::string::npos) << name;
        EXPECT_EQ(folder.Temp().Read("install/usr/zel/xba/Banca.ini"), c.bytes);
    }
}

// File names use the first four digits of the list number, so 12345 and 12346 both become
// ReMa1234.txt.
TEST_F(ExportDriverTest, ListNumbersOfFiveDigitsShareTheirFirstFour) {
    folder.AddList(12345, TodayPacketDate(), {1}, {});
    folder.AddList(12346, TodayPacketDate(), {2}, {});
    folder.mandati.rows.push_back(Mandato("2", "42"));
    const auto run = folder.Run("2", {"--lists", "12345,12346", "--id", "1", "--id2", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The second list overwrote the first's file; the archive holds it once.
    const auto records = ReadRecords(folder.Work("ReMa1234.txt"));
    ASSERT_EQ(records.size(), 2u);
    // Positions 17 to 23 hold the list number and 24 to 30 COD_MOV, each zero-filled to seven
    // digits: 0012346 and 0000042 belong to the second list, which shows whose content survived.
    EXPECT_EQ(FieldAt(records[0], 17, 14), "00123460000042");
    EXPECT_EQ(ZipMembers(folder.Dest("intesa.zip")), std::vector<std::string>{"ReMa1234.txt"});
}

// The list names the order as "007" while the table has "7", so a comparison as text would miss
// it.
TEST_F(ExportDriverTest, IdsWrittenWithLeadingZerosMatchTheirOrders) {
    BankFolder zeros;
    zeros.AddListWithMovements(9, TodayPacketDate(), MovementsXml({{"007"}}, {}));
    zeros.mandati.rows = {Mandato("7", "70")};
    const auto run = zeros.Run("2", {"--lists", "9", "--id", "1", "--id2", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadRecords(zeros.Work("ReMa0009.txt")).size(), 2u);
}

// List 12 is sound and comes first, so the failure strikes when part of the work may already be
// done. The archive of an earlier delivery must survive it unchanged.
TEST_F(ExportDriverTest, ABrokenListStopsTheExportWithoutADelivery) {
    folder.AddListWithMovements(30, TodayPacketDate(), "<MOVIMENTI><MANDATI>");
    folder.Temp().Write("dest/intesa.zip", "old archive");
    const auto run = folder.Run("2", {"--lists", "12,30", "--id", "1", "--id2", "2"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_TRUE(Contains(run.err, "Distinta 30")) << run.err;
    EXPECT_EQ(folder.Temp().Read("dest/intesa.zip"), "old archive");
    // The identifiers are not saved either, although they were valid.
    EXPECT_TRUE(BankFolder::FilesIn(folder.InstallDir() + "usr/zel/xba").empty());
}

TEST_F(ExportDriverTest, AMissingOrderFieldLeavesNoHalfWrittenFile) {
    // Takes away the column itself, not just its value. Mandato() never sets CAB_BEN, and the
    // other tests show that a null there is accepted.
    folder.mandati.columns.erase(std::remove_if(folder.mandati.columns.begin(), folder.mandati.columns.end(),
                                                [](const Column& c) { return c.name == "CAB_BEN"; }),
                                 folder.mandati.columns.end());
    const auto run = folder.Run("2", {"--lists", "12", "--id", "1", "--id2", "2"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_TRUE(Contains(run.err, "CAB_BEN")) << run.err;
    ExpectNothingWritten();
}

// An amount that is no number never reaches the bank's file, however the
// host spelt it: the dataset layer refuses it on load, naming file, field and value.
TEST_F(ExportDriverTest, ANonFiniteAmountStopsTheExport) {
    // Three spellings, each in a folder of its own, so nothing from one run can hide or cause a
    // failure in the next.
    for (const char* amount : {"NaN", "INF", "-Infinity"}) {
        SCOPED_TRACE(amount);
        BankFolder nan;
        nan.AddList(12, TodayPacketDate(), {1}, {});
        nan.mandati.rows = {Mandato("1", "41")};
        nan.mandati.rows[0]["IMPORTO"] = amount;
        const auto run = nan.Run("2", {"--lists", "12", "--id", "1", "--id2", "2"});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_TRUE(Contains(run.err, "MANDATI.xml")) << run.err;
        // The message must quote the value exactly as the file spells it, so that it can be found
        // there.
        EXPECT_TRUE(Contains(run.err, std::string("valore \"") + amount + "\" non valido per il campo \"IMPORTO\""))
            << run.err;
        EXPECT_FALSE(Contains(run.err, "completata")) << run.err;
        for (const std::string& name : BankFolder::FilesIn(nan.Temp().File("work")))
            EXPECT_EQ(name.find("ReMa"), std::string::npos) << name;
        EXPECT_TRUE(nan.DestFiles().empty());
    }
}

TEST_F(ExportDriverTest, WithoutADestinationBatchModeStops) {
    const auto run = folder.RunWithoutDest("2", {"--lists", "12", "--id", "1", "--id2", "2"});
    // In batch mode nobody answers the folder browser, so a missing --dest ends the run with code
    // 2 instead of waiting.
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_TRUE(folder.DestFiles().empty());
}

TEST_F(ExportDriverTest, AMissingInputFileIsAnError) {
    // Leaves the file out of the working folder altogether, which differs from a table without
    // rows.
    folder.datiIstituto.write = false;
    const auto run = folder.Run("2", {"--lists", "12", "--id", "1", "--id2", "2"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_TRUE(Contains(run.err, "DATI_ISTITUTO.xml")) << run.err;
    ExpectNothingWritten();
}

// Windows' old MAX_PATH is no limit: the copies and the archive reach a
// destination of more than 300 characters.
TEST(ExportDriverLongFolder, ADestinationPastTheOldPathLimitTakesTheDelivery) {
    BankFolder folder;
    folder.AddList(12, TodayPacketDate(), {1}, {});
    folder.mandati.rows = {Mandato("1", "41")};
    const std::string part(100, 'p');
    // Three parts of 100 characters pass 300 whatever the temporary folder is called, while each
    // single name stays within the usual limit of 255.
    const std::string deep = folder.Temp().MakeDir("lontana/" + part + "/" + part + "/" + part);
    ASSERT_GT(deep.size(), 300u);
    // RunWithoutDest is used because Run would add its own --dest. Mode 8 gets by with one
    // identifier.
    auto run = folder.RunWithoutDest("8", {"--dest", deep, "--lists", "12", "--id", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = folder.RunWithoutDest("2", {"--dest", deep, "--lists", "12", "--id", "123", "--id2", "4567"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both runs deliver to the same folder and neither may remove what the other left. "R" stands
    // before "i" because capitals come first in byte order.
    EXPECT_EQ(test_support::NamesIn(deep), (std::vector<std::string>{"ReMa0012.txt", "intesa.zip"}));
    // This path is longer than 300 characters too, so it goes through SystemPath before the test
    // opens the archive.
    EXPECT_EQ(ZipMembers(platform::SystemPath(deep + "/intesa.zip")), std::vector<std::string>{"ReMa0012.txt"});
}

}  // namespace
