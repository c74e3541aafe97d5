// Mode "7" (CBI credit-transfer flow) through the real program: records by
// code and position, the discard log and the text editor, the trailer counts.
#include <gtest/gtest.h>

#include "bank_test_support.h"
#include "cbi_fixture.h"

namespace {

using namespace bank_test;

// n must not be negative: the cast would turn it into a huge size and the string constructor would
// throw.
std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Covers the three payment methods in one list, with cash in two variants. Reversale id 5 is
// listed but no row is staged for it. Row 99 is outside the list and makes no disposition, yet it
// stands last in the host file, and that position is what the trailer's ABI depends on.
TEST_F(CbiTest, TransferCashAndDiscardedMandati) {
    folder.AddList(3, TodayPacketDate(), {10, 11, 12, 13}, {5});
    Row cashAtCounter = Mandato("12", "503", "3", "08904");
    Row cashElsewhere = Mandato("13", "504", "3");
    // 0.29 times 100 is 28.999999999999996 in binary, so a plain multiply and cut would give 28
    // cents; record 14 must show 29.
    cashElsewhere["IMPORTO"] = "0.29";
    folder.mandati.rows = {Mandato("10", "501", "1"), Mandato("11", "502", "2"), cashAtCounter, cashElsewhere,
                           Mandato("99", "599", "1", "01005")};
    const auto run = Run("3");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const auto records = ReadRecords(folder.Work("ReMa0003.txt"));
    // PC, 7 records of the transfer, none of the discarded one, 6 per cash mandato, EF.
    ASSERT_EQ(records.size(), 1u + 7u + 6u + 6u + 1u);
    for (const std::string& record : records) EXPECT_EQ(record.size(), 120u) << record;

    const std::string today = TodayText("ddmmyy");
    // An expectation is a start position counted from 1, a width and a text. Here the widths
    // 3+5+5+6+20+74+1+6 add up to 120, so the whole header is pinned down.
    ExpectFields(records[0], {{1, 3, " PC"}, {4, 5, "  AB1"}, {9, 5, "03069"}, {14, 6, today},
                              {20, 20, "          SUPPORTO 1"}, {40, 74, Spaces(74)}, {114, 1, "E"},
                              {115, 6, Spaces(6)}},
                 "PC");
    // Positions 48 to 69 carry the ordering side (ABI_IST, CAB_IST, NUM_CC_IST) and 70 to 91 the
    // payee's bank and account, which are repeated in the 17 record.
    ExpectFields(records[1], {{1, 3, " 10"}, {4, 7, "0000001"}, {11, 6, Spaces(6)}, {17, 6, "100324"},
                              {23, 6, "150324"}, {29, 5, "48000"}, {34, 13, "0000000010050"}, {47, 1, "+"},
                              {48, 5, "03069"}, {53, 5, "01234"}, {58, 12, "000000000055"}, {70, 5, "03069"},
                              {75, 5, "03200"}, {80, 12, "000001000123"}, {92, 5, "  AB1"}, {97, 1, "3"},
                              {98, 16, "RSSMRA80A01H501U"}, {114, 1, "2"}, {115, 5, Spaces(5)}, {120, 1, "E"}},
                 "10 transfer");
    ExpectFields(records[2], {{1, 3, " 17"}, {4, 7, "0000001"}, {11, 2, "IT"}, {13, 2, "07"}, {15, 1, "X"},
                              {16, 5, "03069"}, {21, 5, "03200"}, {26, 12, "000001000123"}, {38, 83, Spaces(83)}},
                 "17");
    ExpectFields(records[3], {{1, 3, " 20"}, {4, 7, "0000001"}, {11, 30, "    Istituto Comprensivo Prova"},
                              {41, 60, Spaces(60)}, {101, 16, "     80000000000"}, {117, 4, Spaces(4)}},
                 "20");
    ExpectFields(records[4], {{1, 3, " 30"}, {11, 90, "Mario Rossi" + Spaces(79)}, {101, 16, "RSSMRA80A01H501U"}},
                 "30");
    ExpectFields(records[5], {{1, 3, " 40"}, {11, 30, "Via Verdi 2" + Spaces(19)}, {41, 5, "00100"},
                              {46, 25, "Roma" + Spaces(21)}, {71, 50, Spaces(50)}},
                 "40");
    // The line break inside the detail becomes two spaces here, one for the carriage return and
    // one for the line feed, so the text keeps its length.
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
    EXPECT_EQ(FieldAt(records[9], 1, 3), " 20") << "no 17 record for cash";
    // Without a 17 record, a cash block runs 10, 20, 30, 40, 50, 70, which puts the 40 record
    // three after its 10. This row has ABI_IST 08904 and gets a fixed address; the other cash row
    // has 03069 and keeps the payee's own, as record 17 shows.
    ExpectFields(records[11], {{1, 3, " 40"}, {11, 30, "PER CASSA" + Spaces(21)}, {41, 5, "31015"},
                               {46, 25, "Conegliano" + Spaces(15)}},
                 "40 cash at the counter");
    ExpectFields(records[14], {{1, 3, " 10"}, {4, 7, "0000004"}, {34, 13, "0000000000029"}}, "10 cash elsewhere");
    ExpectFields(records[17], {{1, 3, " 40"}, {11, 30, "Via Verdi 2" + Spaces(19)}}, "40 cash elsewhere");
    // Trailer: ABI of the file's last record, 4 listed ids, every counted amount.
    ExpectFields(records[20], {{1, 3, " EF"}, {4, 5, "  AB1"}, {9, 5, "01005"}, {14, 6, today},
                               {20, 20, "          SUPPORTO 1"}, {40, 6, Spaces(6)}, {46, 7, "0000004"},
                               {53, 15, "000000000000000"}, {68, 15, "000000000030179"}, {83, 7, "0000026"},
                               {90, 24, Spaces(24)}, {114, 1, "E"}, {115, 6, Spaces(6)}},
                 "EF");

    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Mandati Scartati", "Codice: 502 data: 10/03/2024"}));
    // Only the start of the log's name is matched, in the platform's own path notation, since the
    // test does not know how the name ends.
    EXPECT_NE(run.err.find("EDIT: " + test_support::NativePath(folder.LogDir() + "/Zelxba_LogFile_")), std::string::npos) << run.err;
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
    // Same sums as in the mixed list with nothing but discards: 3 x 100.50 gives 30150, and 3 x 6
    // + 2 gives 20 while the file holds two records.
    ExpectFields(records[1], {{1, 3, " EF"}, {46, 7, "0000003"}, {68, 15, "000000000030150"}, {83, 7, "0000020"}},
                 "EF");
    // The title line and one line per discarded mandato.
    EXPECT_EQ(LogLines().size(), 4u);
}

// A list without ids differs from one whose mandati are all discarded: not even header and trailer
// are written. The log is still created, with a sentence in place of the entries, but the editor
// is not opened on it. The staged row only shows that an unlisted mandato does not count.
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
    EXPECT_EQ(FieldAt(records[6], 11, 90), "codice: 77 " + std::string(79, 'x'));
    // The characters that were cut must not spill into the rest of the record.
    EXPECT_EQ(FieldAt(records[6], 101, 20), Spaces(20));
}

// Both lists are handled by one run, so the two log names must differ or the second log would
// replace the first. LogLines cannot be used here, as it expects a single log. The two work files
// share one archive.
TEST_F(CbiTest, TwoListsInOneRunKeepTheirOwnDiscardLogs) {
    folder.AddList(7, TodayPacketDate(), {1}, {});
    folder.AddList(8, TodayPacketDate(), {2}, {});
    folder.mandati.rows = {Mandato("1", "1", "2"), Mandato("2", "2", "2")};
    ASSERT_EQ(Run("7,8").exitCode, 0);
    EXPECT_EQ(folder.LogFiles().size(), 2u);
    EXPECT_EQ(ZipMembers(folder.Dest("CBI.zip")), (std::vector<std::string>{"ReMa0007.txt", "ReMa0008.txt"}));
}

}  // namespace
