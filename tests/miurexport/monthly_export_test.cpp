// The monthly export (modes "1" and "3") through the real program in batch
// mode, on small working folders.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "work_folder.h"

namespace {

using mx_test::ArchiveMember;
using mx_test::ArchiveMembers;
using mx_test::MonthlyFolder;
using mx_test::RunExporter;

// Leading fields shared by most of the flow records. iprgatt.txt carries only the two codes, and
// itsdcont.txt puts the month between the year and the 1, so those two spell out their own start.
const std::string kLead = "ZZIC81500X|ZZIC81500X|2012|1|";

// Gives each test a fresh working folder and a fresh destination, since GoogleTest builds a new
// fixture object per test. Inputs and the text flow files live in `folder`, archives and logs in
// `dest`. A test changes the default inputs first, runs the program, then reads both places.
class MonthlyExport : public ::testing::Test {
protected:
    // The list must hold at least the mode, because --dest is inserted right after the first
    // element. {"1", "--vipro", "yes"} becomes {"1", "--dest", path, "--vipro", "yes"}, so the
    // mode stays first and the caller's options keep their order.
    test_support::ProgramResult Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 1, {"--dest", dest.Path()});
        return RunExporter(folder.Path(), arguments);
    }
    std::string Dest(const std::string& name) const { return dest.File(name); }

    MonthlyFolder folder;
    test_support::TempDir dest;
};

// Runs on the folder's default month, January, which gives GENNAIO in the archive name. The exit
// code is asserted rather than expected, so that a failed run ends here instead of reading
// archives that were never made.
TEST_F(MonthlyExport, BuildsBothArchivesWithTheirMembersInOrder) {
    const auto run = Run({"1", "--vipro", "yes"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("INFO\nEsportazione completata con successo"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("OPEN: " + test_support::NativePath(dest.Path() + "/")), std::string::npos);

    // Comparing whole vectors checks order and count as well as names. testata.txt comes first in
    // viproann but seventh in vidgest, and it is packed in both along with iprgatt.txt.
    EXPECT_EQ(ArchiveMembers(Dest("viproann2012.zip")),
              (std::vector<std::string>{"testata.txt", "itsprgan.txt", "iprgatt.txt", "ischfin.txt", "ipcon.txt",
                                        "isitamm.txt", "ischfinz.txt"}));
    EXPECT_EQ(ArchiveMembers(Dest("vidgest.GENNAIO2012.zip")),
              (std::vector<std::string>{"idgentr.txt", "idgentrd.txt", "idgsitam.txt", "idgspese.txt",
                                        "itsdcont.txt", "iprgatt.txt", "testata.txt", "mpasfin.txt", "mpasfinz.txt",
                                        "mpaent.txt"}));
    // Each package carries its own header; the working folder keeps the last one.
    const std::string programmeHeader = ArchiveMember(Dest("viproann2012.zip"), "testata.txt");
    const std::string managementHeader = ArchiveMember(Dest("vidgest.GENNAIO2012.zip"), "testata.txt");
    EXPECT_NE(programmeHeader.find("\r\nVISTA: PROGRAMMA ANNUALE\r\n"), std::string::npos);
    EXPECT_TRUE(programmeHeader.ends_with("\r\n|\r\nFireBird 1.5;viproan\r\n"));
    EXPECT_NE(managementHeader.find("\r\nVISTA: SINTESI DATI GESTIONALI/MODIFICA  PROGRAMMA ANNUALE\r\n"),
              std::string::npos);
    // The prefix stops just before the export date, which changes with the day of the run. The
    // lines after the date are checked by separate searches and by the ending.
    EXPECT_TRUE(managementHeader.starts_with("SCUOLA: ZZIC81500X\r\nCODICE FORNITORE: VELT\r\n"
                                             "VERSIONE SW: 24092007 - Tessavia Gestione Finanziaria Win\r\n"
                                             "DATA DI ESPORTAZIONE: "));
    EXPECT_NE(managementHeader.find("\r\nAREA: BILANCIO\r\n"), std::string::npos);
    EXPECT_TRUE(managementHeader.ends_with("\r\nCONDIZIONI UTENTE: ZZIC81500X 2012\r\nNOTE:\r\n|\r\n"
                                           "FireBird 1.5;vidgest\r\n"));
    // Both packages write the same testata.txt, so each must be packed before the other overwrites
    // it. Equality with the vidgest header shows that this package is built second.
    EXPECT_EQ(folder.Read("testata.txt"), managementHeader);
    EXPECT_FALSE(dest.Exists("viproann.log.txt"));
    EXPECT_FALSE(dest.Exists("vidgest.log.txt"));
}

// With the programme option off, the flow files that belong to viproann are still written to the
// working folder. Only their packing is left out, which is why their contents can be checked here
// too.
TEST_F(MonthlyExport, WritesTheRecordsOfEveryFlowFile) {
    const auto run = Run({"1", "--vipro", "no"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Files marked without a final line end: itsdcont, mpasfinz, ischfinz.
    const std::map<std::string, std::string> expected = {
        {"itsprgan.txt", kLead + "15/11/2011|\r\n"},
        {"iprgatt.txt", "ZZIC81500X|ZZIC81500X|A|1|Funzionamento amministrativo|||\r\n"
                        "ZZIC81500X|ZZIC81500X|P|1|Progetto lettura|||\r\n"},
        {"ischfin.txt", kLead + "A|1|E|1|1|500.00|2012|\r\n" + kLead + "P|1|E|1|1|300.00|2012|\r\n" + kLead +
                            "A|1|U|1|3|200.00|2012|\r\n" + kLead + "P|1|U|2|1|100.00|2012|\r\n"},
        {"ipcon.txt", kLead + "1|1|1000.00|\r\n"},
        {"isitamm.txt", kLead + "1234.50|2.00|3.00|4.00|5.00|6.00|7.00|8.00|9.00|10.00|11.00|12.00|13.00|14.00|"
                                "15.00|16.00|17.00|-18.13|\r\n"},
        {"ischfinz.txt", kLead + "150.50|"},
        {"mpasfin.txt", kLead + "A|1|E|2|1|40.00|\r\n" + kLead + "A|1|U|1|2|40.00|\r\n"},
        {"mpasfinz.txt", kLead + "0.00|"},
        {"mpaent.txt", kLead + "1|1|25.00|\r\n"},
        {"idgsitam.txt", kLead + "1000.00|100.00|\r\n"},
        {"itsdcont.txt", "ZZIC81500X|ZZIC81500X|2012|01|1|"},
        {"idgentr.txt", kLead + "C|A|02|01|100.00|0.00|0.00|\r\n" + kLead + "C|V|02|01|60.00|0.00|0.00|\r\n"},
        {"idgentrd.txt", kLead + "C|A|P|1|2|1|50.00|0.00|0.00|\r\n"},
        {"idgspese.txt", kLead + "C|I|A|1|1|3|120.00|0.00|0.00|\r\n" + kLead + "C|M|A|1|1|3|80.00|0.00|0.00|\r\n"},
    };
    // Streaming the file name tells which entry failed. The map runs in alphabetical order, not in
    // the order in which the program writes the files.
    for (const auto& [file, content] : expected) EXPECT_EQ(folder.Read(file), content) << file;
    // 11 + 11 + 5 + 3 + 2 characters make 32. A final CR LF would make it 34.
    EXPECT_EQ(folder.Read("itsdcont.txt").size(), 32u);
    // Without the annual-programme option no viproann archive is made.
    EXPECT_FALSE(dest.Exists("viproann2012.zip"));
    EXPECT_TRUE(dest.Exists("vidgest.GENNAIO2012.zip"));
}

// No --vipro option is given, so the month decides: January makes the annual programme archive,
// February does not.
TEST_F(MonthlyExport, ProposesTheAnnualProgrammeWithTheJanuaryExportOnly) {
    ASSERT_EQ(Run({"1"}).exitCode, 0);
    EXPECT_TRUE(dest.Exists("viproann2012.zip"));

    // February needs its own destination, because the January run has already left
    // viproann2012.zip in `dest` and the absence check would fail. RunExporter is called directly
    // since Run adds the path of `dest`.
    test_support::TempDir february;
    folder.SetMonth(2);
    ASSERT_EQ(RunExporter(folder.Path(), {"1", "--dest", february.Path()}).exitCode, 0);
    EXPECT_FALSE(february.Exists("viproann2012.zip"));
    EXPECT_TRUE(february.Exists("vidgest.FEBBRAIO2012.zip"));
}

// Mode "3" with June covers 1 January to 30 June. The amounts are powers of two, so the total
// tells which rows were taken: 2 + 4 = 6.00, while the day before (1) and the day after (8) stay
// out. The A record of 100.00 comes from the default IDGENTR_ACC.xml, which is left as it is.
TEST_F(MonthlyExport, SixMonthModeNamesTheArchiveWithYearAndMonthDigits) {
    folder.SetMonth(6);
    // The six-month period of June starts in January.
    folder.SetIncomes("IDGENTR_REV.xml", {{"20111231", "1", "02", "01", "1"},
                                          {"20120101", "1", "02", "01", "2"},
                                          {"20120630", "1", "02", "01", "4"},
                                          {"20120701", "1", "02", "01", "8"}});
    const auto run = Run({"3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(dest.Exists("vidgest201206.zip"));
    EXPECT_FALSE(dest.Exists("vidgest.GIUGNO2012.zip"));
    EXPECT_EQ(folder.Read("idgentr.txt"),
              kLead + "C|A|02|01|100.00|0.00|0.00|\r\n" + kLead + "C|V|02|01|6.00|0.00|0.00|\r\n");
}

// With July the window moves to 1 February through 31 July, so 2 + 4 = 6.00. A window fixed at 1
// January would also take the row of 31 January and give 7.00.
TEST_F(MonthlyExport, SixMonthModeWindowStartsFiveMonthsBeforeTheReferenceMonth) {
    folder.SetMonth(7);
    folder.SetIncomes("IDGENTR_REV.xml", {{"20120131", "1", "02", "01", "1"},
                                          {"20120201", "1", "02", "01", "2"},
                                          {"20120731", "1", "02", "01", "4"}});
    // Without assessed rows no A record is written, so the V record is the whole file.
    folder.SetIncomes("IDGENTR_ACC.xml", {});
    const auto run = Run({"3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Read("idgentr.txt"), kLead + "C|V|02|01|6.00|0.00|0.00|\r\n");
    EXPECT_TRUE(dest.Exists("vidgest201207.zip"));
}

// Exit code 2 marks a request or folder the program cannot work with, as with a wrong year or a
// missing input file. Code 1 is used when the data or a declined question stops the export. The
// missing idgentr.txt shows that the month is refused before this flow file is written.
TEST_F(MonthlyExport, SixMonthModeBeforeJuneSaysWhichMonthsServe) {
    folder.SetMonth(3);
    const auto run = Run({"3"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // Console messages are compared as UTF-8 bytes, so the accented letter is written as two
    // escapes. The log files use one byte for such characters.
    EXPECT_NE(run.err.find("ERROR\nEsportazione semestrale non possibile: il mese di riferimento (03/2012) deve "
                           "chiudere un semestre, cio\xC3\xA8 essere giugno o dicembre."),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(folder.Exists("idgentr.txt"));
    EXPECT_FALSE(dest.Exists("vidgest201203.zip"));
}

// Mode "1" is cumulative: for March it takes everything from 1 January to 31 March, not March
// alone. Both edge days count, giving 80 + 10 = 90.00, while 40 (the day before) and 20 (the day
// after) are left out.
TEST_F(MonthlyExport, DateWindowRunsFromThePeriodStartToTheLastDayOfTheMonth) {
    folder.SetMonth(3);
    // Rows outside the window neither end nor start a group: 80 and 10 make one record.
    folder.SetIncomes("IDGENTR_REV.xml", {{"20120101", "1", "02", "01", "80"},
                                          {"20111231", "1", "02", "01", "40"},
                                          {"20120401", "1", "02", "01", "20"},
                                          {"20120331", "1", "02", "01", "10"}});
    const auto run = Run({"1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Read("idgentr.txt"),
              kLead + "C|A|02|01|100.00|0.00|0.00|\r\n" + kLead + "C|V|02|01|90.00|0.00|0.00|\r\n");
    EXPECT_TRUE(dest.Exists("vidgest.MARZO2012.zip"));
}

// 1 + 2 + 4 + 8 = 15.00, and the 16 at midnight of 1 April is excluded. Comparing against 31 March
// at midnight as an inclusive upper limit would lose the 4 and the 8 and give 3.00.
TEST_F(MonthlyExport, MovementsStoredWithATimeCountOnTheWholeLastDay) {
    folder.SetMonth(3);
    folder.SetIncomes("IDGENTR_ACC.xml", {});
    // The host may store date-times: the last day of the month counts whole, the next day not at all.
    folder.Write("IDGENTR_REV.xml",
                 {{"DATA_EMISSIONE", "dateTime"}, {"COMPRES", "i4"}, {"COD_AGG"}, {"COD_VPRO"}, {"IMPORTO", "r8"}},
                 {{"20120101T08:15:00000", "1", "02", "01", "1"},
                  {"20120331T00:00:00000", "1", "02", "01", "2"},
                  {"20120331T10:30:00000", "1", "02", "01", "4"},
                  {"20120331T23:59:59999", "1", "02", "01", "8"},
                  {"20120401T00:00:00000", "1", "02", "01", "16"}});
    const auto run = Run({"1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Read("idgentr.txt"), kLead + "C|V|02|01|15.00|0.00|0.00|\r\n");
}

// Rows are summed only while the key stays the same, without sorting. 10 + 20 gives 30.00, the row
// with COMPRES 2 closes that group and becomes an R record, and the later 30 opens a second record
// with the first key. Changing file also closes the group: 1 + 2 gives the A record for 03, and
// the 4 from IDGENTR_REV.xml gives a separate V record.
TEST_F(MonthlyExport, GroupsOnlyConsecutiveRowsOfTheSameFileAndKey) {
    folder.SetIncomes("IDGENTR_ACC.xml", {{"20120102", "1", "02", "01", "10"},
                                          {"20120103", "1", "02", "01", "20"},
                                          {"20120104", "2", "02", "01", "5"},
                                          {"20120105", "1", "02", "01", "30"},
                                          {"20120106", "1", "03", "01", "1"},
                                          {"20120107", "1", "03", "01", "2"}});
    folder.SetIncomes("IDGENTR_REV.xml", {{"20120108", "1", "03", "01", "4"}});
    const auto run = Run({"1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Read("idgentr.txt"), kLead + "C|A|02|01|30.00|0.00|0.00|\r\n" + kLead +
                                              "R|A|02|01|5.00|0.00|0.00|\r\n" + kLead +
                                              "C|A|02|01|30.00|0.00|0.00|\r\n" + kLead +
                                              "C|A|03|01|3.00|0.00|0.00|\r\n" + kLead +
                                              "C|V|03|01|4.00|0.00|0.00|\r\n");
}

// The project number is what follows the letter in the expense item: P12 gives 12, A1 gives 1. The
// aggregate text is written untrimmed, as " P ", while the two codes lose their leading zero (02
// becomes 2), unlike in idgentr.txt where they keep it. 50 + 25 make one record, and the same key
// in the second file starts another.
TEST_F(MonthlyExport, EarmarkedIncomesTakeTheProjectNumberFromTheExpenseItem) {
    folder.SetEarmarkedIncomes("IDGENTRD_ACC.xml", {{"20120110", "1", "02", "01", " P ", "P12", "50"},
                                                    {"20120111", "1", "02", "01", " P ", "P12", "25"},
                                                    {"20120112", "2", "05", "03", "A", "A1", "7"}});
    folder.SetEarmarkedIncomes("IDGENTRD_REV.xml", {{"20120113", "1", "02", "01", " P ", "P12", "1"}});
    // With the balance check off, no question about commitments can stop the run, whatever the
    // replaced incomes add up to.
    const auto run = Run({"1", "--balance-check", "no"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Read("idgentrd.txt"), kLead + "C|A| P |12|2|1|75.00|0.00|0.00|\r\n" + kLead +
                                               "R|A|A|1|5|3|7.00|0.00|0.00|\r\n" + kLead +
                                               "C|V| P |12|2|1|1.00|0.00|0.00|\r\n");
}

TEST_F(MonthlyExport, SumsExpensesPerProjectTypeAccountAndKind) {
    folder.SetExpenses("IDGSPESE_IMP.xml", {{"20120102", "1", "1", "01", "3", "I1", "10"},
                                            {"20120103", "1", "2", "02", "1", "I2", "5"},
                                            {"20120104", "2", "1", "01", "3", "I3", "7"},
                                            {"20120105", "1", "1", "01", "3", "I4", "20"},
                                            {"20120106", "1", "99", "01", "3", "I5", "1"}});
    folder.SetExpenses("IDGSPESE_MAN.xml", {{"20120107", "1", "1", "01", "3", "M1", "8"},
                                            {"20120108", "1", "1", "01", "3", "M2", "1"}});
    const auto run = Run({"1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The unknown project 99 gives no record.
    EXPECT_EQ(folder.Read("idgspese.txt"),
              kLead + "C|I|A|1|1|3|30.00|0.00|0.00|\r\n" + kLead + "C|I|P|1|2|1|5.00|0.00|0.00|\r\n" + kLead +
                  "R|I|A|1|1|3|7.00|0.00|0.00|\r\n" + kLead + "C|M|A|1|1|3|9.00|0.00|0.00|\r\n");
}

// An empty account and an account "0" are treated alike: each is logged, and each comes out as
// account 0 in the record. The errors hold back vidgest and turn the exit code to 1, but viproann
// is judged on its own errors and is still made.
TEST_F(MonthlyExport, ExpenseOnTheTypeOnlyIsReportedAndKeepsTheManagementArchiveBack) {
    folder.SetExpenses("IDGSPESE_IMP.xml", {{"20120112", "1", "1", "01", "", "I9", "120"}});
    folder.SetExpenses("IDGSPESE_MAN.xml", {{"20120120", "1", "1", "01", "0", "M7", "80"}});
    const auto run = Run({"1", "--vipro", "yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The log is Windows-1252 text.
    EXPECT_EQ(dest.Read("vidgest.log.txt"), "Errori riscontrati:\r\n"
                                            "Impegno n\xB0I9 del 12/01/2012. Importo specificato solo sulla tipologia 01\r\n"
                                            "Mandato n\xB0M7 emesso il 20/01/2012. Importo specificato solo sulla tipologia 01\r\n");
    // The message calls the package by its plain name, "vidgest.zip", not by the name with month
    // and year that the archive gets on disk. The log path is in the platform's native form, so
    // the expected text has to be converted too.
    EXPECT_NE(run.err.find("ERROR\nSono stati riscontrati degli errori nei dati caricati nell'archivio per quanto "
                           "riguarda la creazione del pacchetto \"vidgest.zip\". Per maggiori informazioni consultare "
                           "il file di log prodotto in \"" +
                           test_support::NativePath(dest.Path() + "/vidgest.log.txt") + "\""),
              std::string::npos)
        << run.err;
    // The success message must be absent even though one of the two archives was made.
    EXPECT_EQ(run.err.find("Esportazione completata con successo"), std::string::npos);
    EXPECT_FALSE(dest.Exists("vidgest.GENNAIO2012.zip"));
    EXPECT_TRUE(dest.Exists("viproann2012.zip"));
    // The rows are summed all the same (account 0).
    EXPECT_EQ(folder.Read("idgspese.txt"),
              kLead + "C|I|A|1|1|0|120.00|0.00|0.00|\r\n" + kLead + "C|M|A|1|1|0|80.00|0.00|0.00|\r\n");
}

// Records follow the stored order of the projects. The number comes from the code (P2 gives 2),
// and PX, which has no digits, gets 3, a number neither P2 nor P1 uses. A bare Z or G gets 1,
// while the letter X gets 0.
TEST_F(MonthlyExport, NumbersProjectsWithinTheirAggregateLetter) {
    // The last two columns are start and end date, and a null in either does not exclude the
    // project. An end on 1 January 2012 is already too early (P8), one on 2 January is enough
    // (P2), and a start in 2013 is too late (G5). The long description is cut to its first 50
    // characters, which end at "lunga".
    folder.SetProjects({{"1", "A", "A1", "Funzionamento amministrativo", "20120101", std::nullopt},
                        {"3", "P", "P2", "Secondo", "20110101", "20120102"},
                        {"4", "P", "PX", "Senza numero", std::nullopt, std::nullopt},
                        {"2", "P", "P1", "Primo", "20120101", std::nullopt},
                        {"5", "Z", "Z", "Fondo di riserva", "20120101", std::nullopt},
                        {"6", "P", "P9", "Finito prima", "20100101", "20111231"},
                        {"7", "P", "P8", "Finito all'inizio", "20100101", "20120101"},
                        {"8", "G", "G5", "Dopo il periodo", "20130101", std::nullopt},
                        {"9", "X", "X", "Altra lettera", "20120101", std::nullopt},
                        {"10", "G", "G", "Gestione economica con una descrizione molto lunga che supera i cinquanta",
                         "20120101", std::nullopt}});
    const auto run = Run({"1", "--balance-check", "no"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string prefix = "ZZIC81500X|ZZIC81500X|";
    EXPECT_EQ(folder.Read("iprgatt.txt"),
              prefix + "A|1|Funzionamento amministrativo|||\r\n" + prefix + "P|2|Secondo|||\r\n" + prefix +
                  "P|3|Senza numero|||\r\n" + prefix + "P|1|Primo|||\r\n" + prefix + "Z|1|Fondo di riserva|||\r\n" +
                  prefix + "X|0|Altra lettera|||\r\n" + prefix +
                  "G|1|Gestione economica con una descrizione molto lunga|||\r\n");
}

// One input row can give two lines, one for 2012 and one for its forecast year: 100 in 2012 and 50
// in 2013.
TEST_F(MonthlyExport, SheetLinesFollowTheAmountKeyAndTheForecastYear) {
    // The second column is the amount key. The second row repeats key 11, so its 999 is not
    // written and only its 2014 forecast of 60 is added. Key 12 has no 2012 amount and gives only
    // the 2013 line, key 13 has no amounts and gives nothing, and project 77 does not exist.
    folder.SetIncomeSheets({{"2", "11", "01", "02", "100", "50", "2013"},
                            {"2", "11", "01", "02", "999", "60", "2014"},
                            {"2", "12", "03", "04", "0", "70", "2013"},
                            {"2", "13", "03", "05", "0", "0", "0"},
                            {"1", "10", "1", "1", "500", "0", "0"},
                            {"77", "14", "1", "1", "5", "0", "0"}});
    // Giving project 1 the letter Z removes its lines from ischfin.txt, among them the 500 above.
    // The remaining U line comes from the default expense sheet of project 2.
    folder.SetProjects({{"1", "Z", "Z", "Riserva", "20120101", std::nullopt},
                        {"2", "P", "P1", "Progetto lettura", "20120101", std::nullopt}});
    const auto run = Run({"1", "--balance-check", "no"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Read("ischfin.txt"),
              kLead + "P|1|E|1|2|100.00|2012|\r\n" + kLead + "P|1|E|1|2|50.00|2013|\r\n" + kLead +
                  "P|1|E|1|2|60.00|2014|\r\n" + kLead + "P|1|E|3|4|70.00|2013|\r\n" + kLead +
                  "P|1|U|2|1|100.00|2012|\r\n");
}

// Covers sheet rows that name an expense type but no account. Types 03 and 04 are logged as errors
// and hold back viproann, while type 98 is accepted without an account.
TEST_F(MonthlyExport, AmountOnTheExpenseTypeTakesTheTypeLine) {
    folder.SetExpenseSheets({{"1", "20", "03", "0", "70", "0", "0"},
                             {"2", "21", "98", "", "30", "0", "0"},
                             {"2", "22", "04", "0", "10", "0", "0"}});
    // A line with account 0 needs a matching row here with an amount. 03 and 98 have one, 04 has
    // none and so gives no line although it is logged, and 05 has a zero amount and gives none
    // either.
    folder.SetTypeLevelSheets({{"1", "40", "03", "0", "70", "0", "0"},
                               {"2", "41", "98", "0", "30", "0", "0"},
                               {"2", "42", "05", "0", "0", "0", "0"}});
    const auto run = Run({"1", "--vipro", "yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    // The sheet is searched rather than compared whole, because it also holds the income lines of
    // the default data.
    const std::string sheet = folder.Read("ischfin.txt");
    EXPECT_NE(sheet.find(kLead + "A|1|U|3|0|70.00|2012|\r\n"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(kLead + "P|1|U|98|0|30.00|2012|\r\n"), std::string::npos) << sheet;
    EXPECT_EQ(sheet.find("|U|4|"), std::string::npos) << sheet;
    EXPECT_EQ(dest.Read("viproann.log.txt"),
              "Errori riscontrati:\r\n"
              "A1 Funzionamento amministrativo. Importo specificato direttamente sulla tipologia 03\r\n"
              "P1 Progetto lettura. Importo specificato direttamente sulla tipologia 04\r\n");
    EXPECT_NE(run.err.find("del pacchetto \"viproann.zip\". Per maggiori informazioni consultare il file di log "
                           "prodotto in \"" +
                           test_support::NativePath(dest.Path() + "/viproann.log.txt") + "\""),
              std::string::npos);
    EXPECT_FALSE(dest.Exists("viproann2012.zip"));
    EXPECT_TRUE(dest.Exists("vidgest.GENNAIO2012.zip"));
}

// Errors in the programme data do not affect the exit code or vidgest when viproann was not asked
// for.
TEST_F(MonthlyExport, ProgrammeErrorsWithoutTheProgrammeOptionMakeNoLog) {
    folder.SetExpenseSheets({{"2", "22", "04", "0", "10", "0", "0"}});
    const auto run = Run({"1", "--vipro", "no"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(dest.Exists("viproann.log.txt"));
    EXPECT_FALSE(dest.Exists("viproann2012.zip"));
    EXPECT_TRUE(dest.Exists("vidgest.GENNAIO2012.zip"));
    // The success message is still withheld, so exit code 0 alone does not mean that it was
    // printed.
    EXPECT_EQ(run.err.find("Esportazione completata con successo"), std::string::npos);
    // The seven files are written all the same.
    for (const char* file : {"testata.txt", "itsprgan.txt", "iprgatt.txt", "ischfin.txt", "ipcon.txt",
                             "isitamm.txt", "ischfinz.txt"})
        EXPECT_TRUE(folder.Exists(file)) << file;
}

// Changes are summed by project, codes and flow even when other rows lie between them. The second
// column is not part of the key: rows 30 and 32 give 100 - 40 = 60.00, and rows 33 and 35 give 5 +
// 1 = 6.00. Type 98 comes out with account 0 although the input row says 4.
TEST_F(MonthlyExport, ProgrammeChangesAreGroupedByProjectCodesAndFlow) {
    folder.SetChangeIncomes({{"1", "30", "02", "01", "100"}, {"2", "31", "02", "01", "7"}, {"1", "32", "02", "01", "-40"}});
    folder.SetChangeExpenses({{"1", "33", "02", "1", "5"}, {"1", "34", "98", "4", "3"}, {"1", "35", "02", "1", "1"}});
    const auto run = Run({"1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(folder.Read("mpasfin.txt"), kLead + "A|1|E|2|1|60.00|\r\n" + kLead + "P|1|E|2|1|7.00|\r\n" + kLead +
                                              "A|1|U|2|1|6.00|\r\n" + kLead + "A|1|U|98|0|3.00|\r\n");
}

// The identification file has its fields but no record. The run must end before it creates
// itsprgan.txt or testata.txt, and without the OPEN line that a finished export prints.
TEST_F(MonthlyExport, EmptyIdentificationStopsBeforeAnyFile) {
    folder.Write("itsprgan.xml", {{"IDENTIFICATIVO"}, {"COD_MECC"}, {"ESERCIZIO_FIN", "i4"}, {"DATE_XML", "bin.hex"}},
                 {});
    const auto run = Run({"1", "--vipro", "yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("ERROR\nAttenzione!\r\nImpossibile continuare l'esportazione. Controllare l'associazione "
                           "dell'istituto da cui si stanno estrendo i dati con la sede principale.\r\n Nel programma "
                           "\"Plessario\" su \"OV Desktop / Utilit\xC3\xA0 / Amministrazione\"."),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(folder.Exists("itsprgan.txt"));
    EXPECT_FALSE(folder.Exists("testata.txt"));
    EXPECT_EQ(run.err.find("OPEN:"), std::string::npos);
}

// A date field holding only blanks counts as no approval date. It brings a warning, not a stop,
// and the record keeps an empty field in place of the date.
TEST_F(MonthlyExport, ProvisionalProgrammeGoesOnWithoutTheApprovalDate) {
    folder.Write("itsprgan.xml", {{"IDENTIFICATIVO"}, {"COD_MECC"}, {"ESERCIZIO_FIN", "i4"}, {"DATE_XML", "bin.hex"}},
                 {{"ZZIC81500X", "ZZIC81500X", "2012", "  "}});
    const auto run = Run({"1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("WARNING\nAttenzione!\r\nIl Programma annuale risulta ancora provvisorio"),
              std::string::npos);
    EXPECT_EQ(folder.Read("itsprgan.txt"), kLead + "|\r\n");
}

// `committed` serves both as the input amount and as the text expected in the message, so it must
// be written as the program prints it. `name` becomes part of the test name, so it must be unique
// and made of letters, digits or underscores.
struct BalanceCase {
    const char* name;
    const char* committed;
    int exitCode;
    std::vector<std::string> options;
    bool asked;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BalanceCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const BalanceCase& c, std::ostream* out) { *out << c.name; }

// MonthlyExport already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in Test a second time.
class BalanceCheck : public MonthlyExport, public ::testing::WithParamInterface<BalanceCase> {};

// The limit is surplus plus assessed, 400 + 600 = 1000. Commitments of exactly 1000 pass without a
// question, and one cent more brings it up. The 500 on project 1 must not enter the surplus of P1.
TEST_P(BalanceCheck, AsksWhenCommitmentsExceedAssessedAndSurplus) {
    const BalanceCase& c = GetParam();
    // Project P1: surplus 400, assessed 600.
    folder.SetIncomeSheets({{"1", "10", "1", "1", "500", "0", "0"}, {"2", "11", "1", "1", "400", "0", "0"}});
    folder.SetEarmarkedIncomes("IDGENTRD_ACC.xml", {{"20120110", "1", "02", "01", "P", "P1", "600"}});
    folder.SetExpenses("IDGSPESE_IMP.xml", {{"20120112", "1", "2", "01", "3", "I1", c.committed},
                                            {"20120113", "1", "2", "99", "3", "I2", "5000"},
                                            {"20120114", "2", "2", "01", "3", "I3", "5000"}});
    // Payments do not count as commitments, nor do the two 5000 rows above, one of type 99 and one
    // with COMPRES 2. If one of these three were added, the "Covered" case would ask.
    folder.SetExpenses("IDGSPESE_MAN.xml", {{"20120120", "1", "2", "01", "3", "M1", "5000"}});
    std::vector<std::string> arguments = {"1"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto run = Run(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const std::string box = "WARNING\nProgetto: P1 Progetto lettura\r\nRisulta uno sbilancio tra il totale impegnato "
                            "e la somma del totale accertato col totale dell'avanzo.\r\nImpegnato: " +
                            std::string(c.committed) + "\r\nAccertato: 600\r\nAvanzo: 400\r\nVuoi continuare ugualmente?";
    // Comparing the two booleans checks both directions: the box must appear when expected and be
    // absent otherwise. It is printed even when --answer has already settled the reply.
    EXPECT_EQ(run.err.find(box) != std::string::npos, c.asked) << run.err;
    EXPECT_EQ(dest.Exists("vidgest.GENNAIO2012.zip"), c.exitCode == 0);
    // A refusal stops the run before the first flow file, not merely before packing.
    if (c.exitCode != 0) {
        EXPECT_FALSE(folder.Exists("itsprgan.txt"));
    }
}

// The cases show that a question without --answer is taken as a no, and that switching the check
// off suppresses the question altogether.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceCheck,
    ::testing::Values(BalanceCase{"Covered", "1000", 0, {}, false},
                      BalanceCase{"NoAnswerStops", "1000.01", 1, {}, true},
                      BalanceCase{"DeclinedStops", "1000.01", 1, {"--answer", "no"}, true},
                      BalanceCase{"AcceptedGoesOn", "1000.01", 0, {"--answer", "yes"}, true},
                      BalanceCase{"CheckOff", "1000.01", 0, {"--balance-check", "no"}, false}),
    [](const ::testing::TestParamInfo<BalanceCase>& info) { return std::string(info.param.name); });

// isitamm.txt is created before the missing model is noticed, so it is left behind empty, and
// ischfinz.txt, which comes later, is never made. --vipro yes makes sure that the missing viproann
// archive is due to the stop and not to the option.
TEST_F(MonthlyExport, MissingPreviousModelCStopsWhenThePeriodDoesNotStartInSeptember) {
    folder.SetModelC("");
    const auto run = Run({"1", "--vipro", "yes"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("ERROR\nAttenzione!\r\nIl Modello C per l'esercizio finanziario precedente non risulta "
                           "compilato. Impossibile continuare l'esportazione."),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(folder.Exists("isitamm.txt"));
    EXPECT_EQ(folder.Read("isitamm.txt"), "");
    EXPECT_FALSE(folder.Exists("ischfinz.txt"));
    EXPECT_FALSE(dest.Exists("viproann2012.zip"));
    EXPECT_FALSE(dest.Exists("vidgest.GENNAIO2012.zip"));
}

// With a period starting in September the same gap is no longer fatal: the user may export zeros
// instead. --year is given because the period touches both 2011 and 2012.
TEST_F(MonthlyExport, MissingPreviousModelCInASeptemberPeriodAsksForZeros) {
    folder.SetModelC("");
    folder.SetPeriod("20110901", "20120831");
    const std::string question =
        "WARNING\nNon \xC3\xA8 stato compilato il modello C nell'anno precedente.\r\nVuoi che venga esportato con "
        "tutti i valori a zero?";

    auto declined = Run({"1", "--year", "2012", "--answer", "no"});
    EXPECT_EQ(declined.exitCode, 1) << declined.err;
    EXPECT_NE(declined.err.find(question), std::string::npos) << declined.err;
    EXPECT_FALSE(dest.Exists("vidgest.GENNAIO2012.zip"));

    // Runs again on the same folders, so whatever the declined run left must not get in the way.
    auto accepted = Run({"1", "--year", "2012", "--answer", "yes"});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err;
    // Accepting writes 18 zero amounts after the leading fields, with no final line end, whereas
    // the record of a compiled model ends with CR LF.
    std::string zeros = kLead;
    for (int i = 0; i < 18; ++i) zeros += "0.00|";
    EXPECT_EQ(folder.Read("isitamm.txt"), zeros);
    EXPECT_TRUE(dest.Exists("vidgest.GENNAIO2012.zip"));
}

// January belongs to 2011 or 2012 depending on the chosen calendar year, and only January 2012
// lies inside the period.
TEST_F(MonthlyExport, StraddlingPeriodTakesTheChosenCalendarYear) {
    folder.SetPeriod("20110901", "20120831");
    folder.SetIncomes("IDGENTR_ACC.xml", {{"20120110", "1", "02", "01", "100"}});
    folder.SetIncomes("IDGENTR_REV.xml", {});

    auto first = Run({"1"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("INFO\nE' stata rilevata una contabilit\xC3\xA0 a cavallo di pi\xC3\xB9 anni solari. "
                             "Scegliere l'anno solare a cui appartiene il mese da esportare."),
              std::string::npos);
    // Without --year the first year is chosen: January 2011 is before the period.
    EXPECT_EQ(folder.Read("idgentr.txt"), "");

    // Uses the same destination as the first run. Both give the archive the same name, so it is
    // idgentr.txt that shows the year was applied.
    auto second = Run({"1", "--year", "2012"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(folder.Read("idgentr.txt"), kLead + "C|A|02|01|100.00|0.00|0.00|\r\n");
    // The archive carries the financial year whatever the calendar year.
    EXPECT_TRUE(dest.Exists("vidgest.GENNAIO2012.zip"));

    // 2013 is not a calendar year of this period, so it is refused as a wrong request with code 2.
    auto wrong = Run({"1", "--year", "2013"});
    EXPECT_EQ(wrong.exitCode, 2) << wrong.err;
}

// The second run finds the archive already there. Ten members, not twenty, show that entries are
// replaced rather than appended, and the new 7.00 and 8.00 show that the old content is gone.
TEST_F(MonthlyExport, ReExportReplacesTheMembersOfAnExistingArchive) {
    ASSERT_EQ(Run({"1"}).exitCode, 0);
    folder.Write("IDGSITAM.xml", {{"FONDO_CASSA_INIZIALE", "r8"}, {"FONDO_CASSA_INIZIALE_VINC", "r8"}},
                 {{"7", "8"}});
    ASSERT_EQ(Run({"1"}).exitCode, 0);
    const std::string archive = Dest("vidgest.GENNAIO2012.zip");
    EXPECT_EQ(ArchiveMembers(archive).size(), 10u);
    EXPECT_EQ(ArchiveMember(archive, "idgsitam.txt"), kLead + "7.00|8.00|\r\n");
}

// The fixture has already written the complete set of inputs, so one is deleted here. The message
// must name it, so that the user knows which file is lacking.
TEST_F(MonthlyExport, MissingInputFileIsAnError) {
    std::remove(folder.File("IDGSITAM.xml").c_str());
    const auto run = Run({"1"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("IDGSITAM.xml"), std::string::npos) << run.err;
    EXPECT_FALSE(dest.Exists("vidgest.GENNAIO2012.zip"));
}

// An unrecognised mode is not an error: the run skips the export and ends with code 0.
TEST_F(MonthlyExport, UnknownModeOnlyOpensTheChosenFolder) {
    const auto run = Run({"9"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("OPEN: " + test_support::NativePath(dest.Path() + "/")), std::string::npos);
    EXPECT_FALSE(folder.Exists("itsprgan.txt"));
}

}  // namespace
