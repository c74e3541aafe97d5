// Mode "7" (CBI credit-transfer flow) through the real program: records by
// code and position, the discard log and the text editor, the trailer counts.
#include <gtest/gtest.h>

#include <filesystem>

#include "bank_test_support.h"

namespace {

using namespace bank_test;

// A full MANDATI row that tests change field by field. Codes and amounts are deliberately written
// short, so the expected records prove the padding: CAB_IST "1234" comes out as "01234", CAP_BEN
// "100" as "00100" and IMPORTO "100.5" as 10050 cents. `modPagam` is an ID_MPG of the table filled
// in SetUp, not the bank's own code. `abiIst` decides how a cash order is addressed and what the
// trailer shows.
Row Mandato(const std::string& id, const std::string& codMov, const std::string& modPagam,
            const std::string& abiIst = "03069") {
    return {{"ID_MANDATO", id},
            {"ABI_IST", abiIst},
            {"CAB_IST", "1234"},
            {"NUM_CC_IST", "55"},
            {"COD_MOV", codMov},
            {"DATA_EMISSIONE", "20240310"},
            {"DATA_VALUTA", "20240315"},
            {"IMPORTO", "100.5"},
            {"MOD_PAGAM", modPagam},
            {"ID_ANAGRAFICA", "1"},
            {"COD_FISC_BEN", "RSSMRA80A01H501U"},
            {"PIVA_BEN", "01234567890"},
            {"RAG_SOC_BEN", "Mario Rossi"},
            {"INDIRIZZO_BEN", "Via Verdi 2"},
            {"CAP_BEN", "100"},
            {"COMUNE_BEN", "Roma"},
            {"ABI_BEN", "3069"},
            {"CAB_BEN", "3200"},
            {"NUM_CC_BEN", "1000123"},
            {"CIN_BEN", "X"},
            {"CIN_INT_BEN", "7"},
            {"SPR_STATO_BEN", "IT"},
            {"CAUSALE", "Rimborso"},
            {"DETTAGLIO_CAUSALE", "gita\r\nscolastica"}};
}

// `n` must not be negative: the cast would turn it into a huge size and the string constructor
// would throw.
std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

// GoogleTest builds a new fixture for each test, so every test starts with its own folders and no
// logs. A test fills the tables, calls Run, which writes them out and starts the program, and only
// then reads the results.
class CbiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name and tax code come back in record 20, both right-aligned: 26 characters in a
        // field of 30, and 11 in a field of 16.
        folder.SetSchool("RMIC00000X", "Istituto Comprensivo Prova", "80000000000");
        // Payment methods as the bank codes them: 1 transfer, 2 discarded, 3 cash.
        folder.modPagam.rows = {{{"ID_MPG", "1"}, {"COD_MPG_ALTER", "2"}},
                                {{"ID_MPG", "2"}, {"COD_MPG_ALTER", "5"}},
                                {{"ID_MPG", "3"}, {"COD_MPG_ALTER", "6"}}};
    }

    // Meant for runs that leave exactly one log. The count is an EXPECT because ASSERT cannot be
    // used in a function that returns a value, so the empty case needs its own return before
    // `front()`.
    std::vector<std::string> LogLines() {
        const std::vector<std::string> logs = folder.LogFiles();
        EXPECT_EQ(logs.size(), 1u);
        if (logs.empty()) return {};
        return ReadRecords(folder.LogDir() + "/" + logs.front());
    }

    // Both identifiers are shorter than their fields, which shows the right alignment: "AB1"
    // becomes "  AB1" in five characters, and "SUPPORTO 1" gets ten blanks before it in twenty.
    test_support::ProgramResult Run(const std::string& lists) {
        return folder.Run("7", {"--lists", lists, "--id", "AB1", "--id2", "SUPPORTO 1"});
    }

    BankFolder folder;
};

// One list covers the three payment outcomes and both kinds of cash order. It also names reversale
// 5, for which the record count leaves no room.
TEST_F(CbiTest, TransferCashAndDiscardedMandati) {
    folder.AddList(3, TodayPacketDate(), {10, 11, 12, 13}, {5});
    Row cashAtCounter = Mandato("12", "503", "3", "08904");
    Row cashElsewhere = Mandato("13", "504", "3");
    // In binary floating point 0.29 * 100 is slightly below 29, so cutting off the decimals would
    // give 28 cents. The expected 29 requires rounding.
    cashElsewhere["IMPORTO"] = "0.29";
    // Mandato 99 is not in the list and gets no records, yet as the table's last row it supplies
    // the 01005 expected in the trailer.
    folder.mandati.rows = {Mandato("10", "501", "1"), Mandato("11", "502", "2"), cashAtCounter, cashElsewhere,
                           Mandato("99", "599", "1", "01005")};
    const auto run = Run("3");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto records = ReadRecords(folder.Work("ReMa0003.txt"));
    // PC, 7 records of the transfer, none of the discarded one, 6 per cash mandato, EF.
    ASSERT_EQ(records.size(), 1u + 7u + 6u + 6u + 1u);
    for (const std::string& record : records) EXPECT_EQ(record.size(), 120u) << record;

    const std::string today = TodayText("ddmmyy");
    ExpectFields(records[0], {{1, 3, " PC"}, {4, 5, "  AB1"}, {9, 5, "03069"}, {14, 6, today},
                              {20, 20, "          SUPPORTO 1"}, {40, 74, Spaces(74)}, {114, 1, "E"},
                              {115, 6, Spaces(6)}},
                 "PC");
    // The fields cover all 120 positions without a gap. The dates turn from yyyymmdd to ddmmyy
    // (20240310 becomes 100324), and the amount is in cents, zero-filled to 13 digits.
    ExpectFields(records[1], {{1, 3, " 10"}, {4, 7, "0000001"}, {11, 6, Spaces(6)}, {17, 6, "100324"},
                              {23, 6, "150324"}, {29, 5, "48000"}, {34, 13, "0000000010050"}, {47, 1, "+"},
                              {48, 5, "03069"}, {53, 5, "01234"}, {58, 12, "000000000055"}, {70, 5, "03069"},
                              {75, 5, "03200"}, {80, 12, "000001000123"}, {92, 5, "  AB1"}, {97, 1, "3"},
                              {98, 16, "RSSMRA80A01H501U"}, {114, 1, "2"}, {115, 5, Spaces(5)}, {120, 1, "E"}},
                 "10 transfer");
    // Positions 11 to 37 hold the parts of an Italian IBAN in order: country 2, check digits 2,
    // CIN 1, ABI 5, CAB 5, account 12, together 27 characters. The check digits "7" are filled to
    // "07".
    ExpectFields(records[2], {{1, 3, " 17"}, {4, 7, "0000001"}, {11, 2, "IT"}, {13, 2, "07"}, {15, 1, "X"},
                              {16, 5, "03069"}, {21, 5, "03200"}, {26, 12, "000001000123"}, {38, 83, Spaces(83)}},
                 "17");
    ExpectFields(records[3], {{1, 3, " 20"}, {4, 7, "0000001"}, {11, 30, "    Istituto Comprensivo Prova"},
                              {41, 60, Spaces(60)}, {101, 16, "     80000000000"}, {117, 4, Spaces(4)}},
                 "20");
    // The beneficiary's texts are left-aligned, unlike the school's in record 20: 11 characters of
    // name and 79 blanks fill the 90.
    ExpectFields(records[4], {{1, 3, " 30"}, {11, 90, "Mario Rossi" + Spaces(79)}, {101, 16, "RSSMRA80A01H501U"}},
                 "30");
    ExpectFields(records[5], {{1, 3, " 40"}, {11, 30, "Via Verdi 2" + Spaces(19)}, {41, 5, "00100"},
                              {46, 25, "Roma" + Spaces(21)}, {71, 50, Spaces(50)}},
                 "40");
    // The number is COD_MOV, not ID_MANDATO. CR and LF each become one blank, hence the two blanks
    // between "gita" and "scolastica"; a raw line break would split the record.
    const std::string reason = "codice: 501 Rimborso gita  scolastica";
    ExpectFields(records[6], {{1, 3, " 50"}, {11, 90, reason + Spaces(90 - static_cast<int>(reason.size()))}},
                 "50");
    ExpectFields(records[7], {{1, 3, " 70"}, {4, 7, "0000001"}, {11, 100, Spaces(100)}, {111, 1, "X"},
                              {112, 9, Spaces(9)}},
                 "70");
    // Mandato 11 is discarded but keeps its number: the cash one at the counter is disposition 3.
    ExpectFields(records[8], {{1, 3, " 10"}, {4, 7, "0000003"}, {70, 5, "08904"}, {75, 5, "01234"},
                              {80, 12, "999999999999"}, {114, 1, "1"}},
                 "10 cash");
    // Records 8 to 13 belong to the first cash order and 14 to 19 to the second. Each has the
    // codes 10, 20, 30, 40, 50 and 70, so 20 directly follows 10.
    EXPECT_EQ(FieldAt(records[9], 1, 3), " 20") << "no 17 record for cash";
    // With ABI_IST 08904 the beneficiary's street, postcode and town give way to fixed texts;
    // nothing of "Via Verdi 2" or "Roma" remains.
    ExpectFields(records[11], {{1, 3, " 40"}, {11, 30, "PER CASSA" + Spaces(21)}, {41, 5, "31015"},
                               {46, 25, "Conegliano" + Spaces(15)}},
                 "40 cash at the counter");
    ExpectFields(records[14], {{1, 3, " 10"}, {4, 7, "0000004"}, {34, 13, "0000000000029"}}, "10 cash elsewhere");
    // The same payment method under ABI_IST 03069 keeps the beneficiary's address, so the
    // institute and not the method makes the difference.
    ExpectFields(records[17], {{1, 3, " 40"}, {11, 30, "Via Verdi 2" + Spaces(19)}}, "40 cash elsewhere");
    // Trailer: ABI of the file's last record, 4 listed ids, every counted amount.
    ExpectFields(records[20], {{1, 3, " EF"}, {4, 5, "  AB1"}, {9, 5, "01005"}, {14, 6, today},
                               {20, 20, "          SUPPORTO 1"}, {40, 6, Spaces(6)}, {46, 7, "0000004"},
                               {53, 15, "000000000000000"}, {68, 15, "000000000030179"}, {83, 7, "0000026"},
                               {90, 24, Spaces(24)}, {114, 1, "E"}, {115, 6, Spaces(6)}},
                 "EF");

    // The discarded order is named by its COD_MOV 502, not by its id 11, with DATA_EMISSIONE
    // turned into dd/mm/yyyy.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Mandati Scartati", "Codice: 502 data: 10/03/2024"}));
    // In batch mode the opening of the text editor shows up as an EDIT line on standard error.
    // Only the start of the log's name is compared.
    EXPECT_NE(run.err.find("EDIT: " + folder.LogDir() + "/Zelxba_LogFile_"), std::string::npos) << run.err;
    EXPECT_EQ(ZipMembers(folder.Dest("CBI.zip")), std::vector<std::string>{"ReMa0003.txt"});
}

TEST_F(CbiTest, EveryMandatoDiscardedLeavesHeaderAndTrailerCountingThemAll) {
    folder.AddList(4, TodayPacketDate(), {1, 2, 3}, {});
    folder.mandati.rows = {Mandato("1", "1", "2"), Mandato("2", "2", "2"), Mandato("3", "3", "2")};
    const auto run = Run("4");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto records = ReadRecords(folder.Work("ReMa0004.txt"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(FieldAt(records[0], 1, 3), " PC");
    // The trailer counts listed orders, not written ones: 3 x 10050 = 30150 cents. The record
    // count follows 2 + 6 per listed order, here 20 although the file has two lines. In the test
    // above the same sum gives 2 + 4 x 6 = 26 for a file of 21 lines.
    ExpectFields(records[1], {{1, 3, " EF"}, {46, 7, "0000003"}, {68, 15, "000000000030150"}, {83, 7, "0000020"}},
                 "EF");
    // The heading and one line for each of the three discarded orders.
    EXPECT_EQ(LogLines().size(), 4u);
}

// The table does hold an order, but the list names none. That must give a file of zero bytes,
// without even header and trailer, and a log that says so instead of a missing log.
TEST_F(CbiTest, AnEmptyListWritesAnEmptyFileAndSaysNothingWasDiscarded) {
    folder.AddList(5, TodayPacketDate(), {}, {});
    folder.mandati.rows = {Mandato("1", "1", "1")};
    const auto run = Run("5");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Temp().Read("work/ReMa0005.txt"), "");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Mandati Scartati", "<nessun Mandato scartato>"}));
    EXPECT_EQ(run.err.find("EDIT:"), std::string::npos) << run.err;
}

TEST_F(CbiTest, ALongReasonIsCutAtNinetyCharacters) {
    folder.AddList(6, TodayPacketDate(), {1}, {});
    Row mandato = Mandato("1", "77", "1");
    mandato["CAUSALE"] = std::string(100, 'x');
    folder.mandati.rows = {mandato};
    ASSERT_EQ(Run("6").exitCode, 0);
    const auto records = ReadRecords(folder.Work("ReMa0006.txt"));
    ASSERT_EQ(records.size(), 9u);
    // "codice: 77 " takes 11 of the 90 characters, which leaves room for 79 of the 100 x.
    // DETTAGLIO_CAUSALE no longer fits at all.
    EXPECT_EQ(FieldAt(records[6], 11, 90), "codice: 77 " + std::string(79, 'x'));
    // The cut text must not run on into the rest of the record.
    EXPECT_EQ(FieldAt(records[6], 101, 20), Spaces(20));
}

// Both logs are written to the same folder within one run, so their names must differ or the
// second would replace the first.
TEST_F(CbiTest, TwoListsInOneRunKeepTheirOwnDiscardLogs) {
    folder.AddList(7, TodayPacketDate(), {1}, {});
    folder.AddList(8, TodayPacketDate(), {2}, {});
    folder.mandati.rows = {Mandato("1", "1", "2"), Mandato("2", "2", "2")};
    ASSERT_EQ(Run("7,8").exitCode, 0);
    EXPECT_EQ(folder.LogFiles().size(), 2u);
    EXPECT_EQ(ZipMembers(folder.Dest("CBI.zip")), (std::vector<std::string>{"ReMa0007.txt", "ReMa0008.txt"}));
}

// An installed program lives in a folder nobody may write: the log folder then
// goes under the user's state folder. The program's folder is made unusable in
// a way that holds for root too: "var" beside the program is a regular file.
TEST_F(CbiTest, TheLogFolderFallsBackToTheUserStateFolderWhenTheProgramFolderIsReadOnly) {
    namespace fs = std::filesystem;
    const std::string state = folder.Temp().MakeDir("state");
    const std::string home = folder.Temp().MakeDir("home");
    const std::string blockedHome = folder.Temp().MakeDir("blocked-home");
    // A regular file in place of ".local" keeps ".local/state" from being created, for root as
    // well.
    folder.Temp().Write("blocked-home/.local", "");
    const std::string sub = "/var/log/Zel/Zelxba";
    const std::string inProgram = " (nella cartella del programma)";
    const std::string inState = " (nella cartella dello stato dell'utente: quella del programma non è scrivibile)";
    struct Case {
        bool readOnlyProgram;
        std::string xdgStateHome, home;
        std::string logDir;  // "" when no folder can be used
        std::string where;
    };
    // The rows follow the order of the fallback: the program's folder, then an absolute
    // XDG_STATE_HOME, then HOME/.local/state when that variable is empty or relative, and finally
    // the failure when none of them can be used.
    const std::vector<Case> cases{
        {false, state, home, folder.LogDir(), inProgram},
        {true, state, home, state + sub, inState},
        {true, "", home, home + "/.local/state" + sub, inState},
        {true, "relativa", home, home + "/.local/state" + sub, inState},  // only an absolute path counts
        {true, "", blockedHome, "", ""},
    };
    folder.AddList(3, TodayPacketDate(), {10, 11}, {});
    folder.mandati.rows = {Mandato("10", "501", "1"), Mandato("11", "502", "2")};
    const fs::path programDir = folder.ProgramDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logDir);
        // What the previous case left must go first: a "var" folder would be in the way of the
        // file written below, and an old log or archive would be taken for this run's.
        // `remove_all` accepts paths that do not exist.
        fs::remove_all(programDir / "var");
        fs::remove_all(state + "/var");
        fs::remove_all(home + "/.local");
        fs::remove_all(folder.Dest(""));
        fs::create_directory(folder.Dest(""));
        // Written before the permissions change, since afterwards the folder takes no new files.
        if (c.readOnlyProgram) folder.Temp().Write("bin/var", "");
        fs::permissions(programDir, c.readOnlyProgram ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
        // Replaces the whole list, including the HOME and XDG_STATE_HOME set by the BankFolder
        // constructor.
        folder.environment = {{"XDG_STATE_HOME", c.xdgStateHome}, {"HOME", c.home}};
        const auto run = Run("3");
        // Restored before any check, because a failing ASSERT leaves the test at once, and both
        // the next case and the removal of the temporary folder need write access.
        fs::permissions(programDir, fs::perms::owner_all);

        if (c.logDir.empty()) {
            EXPECT_EQ(run.exitCode, 1) << run.err;
            EXPECT_NE(run.err.find("ERROR\nCartella non creata!!"), std::string::npos) << run.err;
            EXPECT_TRUE(folder.DestFiles().empty());
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // LogFiles() looks only beside the program, so the folder expected by this case is listed
        // directly.
        const std::vector<std::string> logs = BankFolder::FilesIn(c.logDir);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(ReadRecords(c.logDir + "/" + logs.front()),
                  (std::vector<std::string>{"Mandati Scartati", "Codice: 502 data: 10/03/2024"}));
        const std::string log = c.logDir + "/" + logs.front();
        // The line break closes the searched text, so nothing may follow the note on where the log
        // lies.
        EXPECT_NE(run.err.find("STATUS: Mandati scartati: il registro è " + log + c.where + "\n"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("EDIT: " + log), std::string::npos) << run.err;
        EXPECT_EQ(folder.DestFiles(), std::vector<std::string>{"CBI.zip"});
    }
}

}  // namespace
