// The final-accounts export (mode "2") through the real program in batch
// mode, on copies of the sample working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "final_accounts_folder.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "work_folder.h"

namespace {

using mx_test::ArchiveMember;
using mx_test::ArchiveMembers;
using mx_test::FileLines;
using mx_test::FinalAccountsFolder;
using mx_test::RecordFields;
using mx_test::RunFinalAccounts;

// Compared as a list with the archive's members, so a changed order fails as well as a missing or
// extra file.
const std::vector<std::string> kPackedInOrder = {"c_testata.txt", "c_sdcont.txt", "c_modk.txt",
                                                 "c_modm.txt",    "c_modle.txt",  "c_modlu.txt"};
// The first four fields of the sample's records, indexes 0 to 3. What differs from record to
// record starts at index 4.
const std::string kSampleLead = "ZZIC00100A|ZZIC00100A|2011|1|";

// Opened in binary mode so that CR LF survives on every platform. A fixture that cannot be opened
// reads as an empty string and so fails the comparison with a written file.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(test_support::SourcePath("tests/miurexport/fixtures/final_accounts/sample/" + name),
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A test changes the datasets in the folder first, then calls Run, which starts the program on
// that folder. The text files are read back from the working folder and the archive from the
// destination.
class FinalAccountsExport : public ::testing::Test {
protected:
    test_support::ProgramResult Run(const std::vector<std::string>& extra = {}) {
        return RunFinalAccounts(folder.Path(), dest.Path(), extra);
    }
    // The name carries the financial year, 2011 in the sample folder.
    std::string Archive() const { return dest.File("vidcons2011.zip"); }
    // Field 6 (the movement number) of every record of a movements file.
    std::vector<std::string> MovementNumbers(const std::string& file) const {
        std::vector<std::string> numbers;
        // Index 5 is field 6. at() throws on a record that is too short, so a malformed line fails
        // the test instead of being read past its end.
        for (const std::string& line : FileLines(folder.Read(file))) numbers.push_back(RecordFields(line).at(5));
        return numbers;
    }
    // Field `index` (0-based) of every record of a file.
    std::vector<std::string> Column(const std::string& file, size_t index) const {
        std::vector<std::string> values;
        for (const std::string& line : FileLines(folder.Read(file))) values.push_back(RecordFields(line).at(index));
        return values;
    }

    FinalAccountsFolder folder;
    test_support::TempDir dest;
};

TEST_F(FinalAccountsExport, WritesEveryFileOfTheSampleAndPacksThemInOrder) {
    const auto run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // In batch mode the opening of the destination folder is reported as an "OPEN:" line, with the
    // path ending in a separator.
    EXPECT_NE(run.err.find("OPEN: " + test_support::NativePath(dest.Path() + "/")), std::string::npos) << run.err;

    // c_testata.txt is left out because it holds the time of the export and cannot equal a stored
    // file; the pattern below checks it.
    for (const char* name : {"c_sdcont.txt", "c_modk.txt", "c_modm.txt", "c_modle.txt", "c_modlu.txt"})
        EXPECT_EQ(folder.Read(name), ReadFixture(name)) << name;

    const std::string header = folder.Read("c_testata.txt");
    // regex_match must cover the whole text, so an extra or missing line fails. Only the digits of
    // the export date and time may vary.
    EXPECT_TRUE(std::regex_match(header, std::regex("SCUOLA: ZZIC00100A\r\n"
                                                    "CODICE FORNITORE: VELT\r\n"
                                                    "VERSIONE SW: 24092007 - Tessavia Gestione Finanziaria Win\r\n"
                                                    "DATA DI ESPORTAZIONE: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n"
                                                    "AREA: BILANCIO\r\n"
                                                    "VISTA: SINTESI DATI CONSUNTIVO\r\n"
                                                    "CONDIZIONI UTENTE: ZZIC00100A 2011\r\n"
                                                    "NOTE:\r\n"
                                                    "\\|\r\n"
                                                    "FireBird 1.5;vidcons\r\n")))
        << header;

    // An ASSERT, because the loop below reads each of these members by name.
    ASSERT_EQ(ArchiveMembers(Archive()), kPackedInOrder);
    for (const std::string& member : kPackedInOrder)
        EXPECT_EQ(ArchiveMember(Archive(), member), folder.Read(member)) << member;
    // Only the archive goes to the destination folder; no working copy is left there.
    EXPECT_EQ(mx_test::FolderEntries(dest.Path()), (std::vector<std::string>{"vidcons2011.zip"}));
}

// The comparison with the stored files already covers these lines; here single values are picked
// out so that a rule that breaks can be recognised.
TEST_F(FinalAccountsExport, TheSampleShowsTheFileRules) {
    // What the expected files of the sample hold, spelled out.
    ASSERT_EQ(Run().exitCode, 0);
    // The approval date comes first, then the auditors' date, then the outcome, where 1 is "yes".
    EXPECT_EQ(folder.Read("c_sdcont.txt"), kSampleLead + "28/04/2012|15/04/2012|1|\r\n");
    const std::vector<std::string> modk = FileLines(folder.Read("c_modk.txt"));
    // Must hold before indexes 9 and 19 are used below.
    ASSERT_EQ(modk.size(), 22u);
    EXPECT_EQ(modk[9], kSampleLead + "A|A03001|175.75|10.13|");  // three elements summed; 10.125 rounds up
    EXPECT_EQ(modk[19], kSampleLead + "P|A01001|0.00|0.00|");    // liabilities reuse the asset codes
    EXPECT_EQ(FileLines(folder.Read("c_modm.txt"))[1], kSampleLead + "2011-03|04|2|1500.50|0.00|0.00|0.00|0.00|");
    // Field 7 is always empty: two bars follow the movement number.
    EXPECT_EQ(FileLines(folder.Read("c_modle.txt"))[0],
              kSampleLead + "2011|7||02|01|Ministero di Esempio|Finanziamento per il funzionamento|12500.00|");
}

// The dates are given without leading zeros on purpose: 1/2/2012 must come out as 01/02/2012, day
// first.
TEST_F(FinalAccountsExport, TheOutcomeFieldIsTheChosenItemIndex) {
    // "none" gives -1, the index of a group with no item chosen. All three runs use the same
    // folder, so each one must replace the earlier c_sdcont.txt and not add to it.
    for (const auto& [outcome, field] : std::vector<std::pair<std::string, std::string>>{
             {"no", "0"}, {"yes", "1"}, {"none", "-1"}}) {
        const auto run = Run({"--outcome", outcome, "--approval", "1/2/2012", "--auditors", "31/12/2011"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(folder.Read("c_sdcont.txt"), kSampleLead + "01/02/2012|31/12/2011|" + field + "|\r\n") << outcome;
    }
}

// One way to make the export stop, with the message and the files expected afterwards.
struct StopCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work only
    // on the folder they are given.
    void (*prepare)(FinalAccountsFolder&);
    const char* message;
    std::vector<std::string> written;  // the working files written before the stop
};

// Must match the program's output byte for byte. The two escaped bytes are an accented "a" in
// UTF-8, and the space after them ends the hexadecimal escape.
const char* const kNoSchool =
    "Attenzione!\r\nImpossibile continuare l'esportazione. Controllare l'associazione dell'istituto da cui si "
    "stanno estrendo i dati con la sede principale.\r\n Nel programma \"Plessario\" su \"OV Desktop / "
    "Utilit\xC3\xA0 / Amministrazione\".";
const char* const kModelK =
    "Attenzione!\r\nIl Modello K per l'esercizio finanziario selezionato non risulta compilato. Impossibile "
    "continuare l'esportazione.";
const char* const kModelM =
    "Attenzione!\r\nIl Modello M per l'esercizio finanziario selezionato non risulta compilato. Impossibile "
    "continuare l'esportazione.";

// The checks lie between the writing steps, so the files left in the working folder tell how far
// the export came: none without a school, two before Model K, three before Model M.
TEST_F(FinalAccountsExport, TheThreeStopsEndTheExportWithoutAnArchive) {
    const std::vector<std::string> none;
    const std::vector<std::string> beforeModelK = {"c_sdcont.txt", "c_testata.txt"};
    const std::vector<std::string> beforeModelM = {"c_sdcont.txt", "c_testata.txt", "c_modk.txt"};
    // A dataset without a record, a null field and an empty document or one without rows must all
    // lead to the same stop for their model.
    const StopCase cases[] = {
        {"itsprgan without a record", [](FinalAccountsFolder& f) { f.SetNoSchool(); }, kNoSchool, none},
        {"C_MODK without a record", [](FinalAccountsFolder& f) { f.SetNoModelK(); }, kModelK, beforeModelK},
        {"Model K null", [](FinalAccountsFolder& f) { f.SetModelK(std::nullopt); }, kModelK, beforeModelK},
        {"Model K empty", [](FinalAccountsFolder& f) { f.SetModelK(""); }, kModelK, beforeModelK},
        {"C_MODM without a record", [](FinalAccountsFolder& f) { f.SetNoModelM(); }, kModelM, beforeModelM},
        {"Model M null", [](FinalAccountsFolder& f) { f.SetModelM(std::nullopt); }, kModelM, beforeModelM},
        {"Model M without rows", [](FinalAccountsFolder& f) { f.SetModelM(mx_test::ModelMPacket({})); }, kModelM,
         beforeModelM},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New folders for each case, since files from an earlier case would upset the checks on
        // what exists.
        FinalAccountsFolder work;
        test_support::TempDir out;
        c.prepare(work);
        const auto run = RunFinalAccounts(work.Path(), out.Path());
        EXPECT_EQ(run.exitCode, 1) << run.err;
        // The message must follow directly on the "ERROR" line, which shows that it was given as
        // an error.
        EXPECT_NE(run.err.find(std::string("ERROR\n") + c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("OPEN:"), std::string::npos) << run.err;
        EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
        // All six names are checked both ways: those listed in the case must exist and the others
        // must not.
        for (const char* name : {"c_sdcont.txt", "c_testata.txt", "c_modk.txt", "c_modm.txt", "c_modle.txt",
                                 "c_modlu.txt"}) {
            const bool expected = std::find(c.written.begin(), c.written.end(), name) != c.written.end();
            EXPECT_EQ(work.Exists(name), expected) << name;
        }
    }
}

// A row counts as repeated when its number equals that of the row just before it. Fresh numbers go
// on from the higher of the two datasets' last rows, are padded to five digits, and keep counting
// from GEST into RIT.
TEST_F(FinalAccountsExport, RepeatedMovementNumbersGetFreshOnesAboveTheLastRows) {
    // GEST 7, 8, 8, 8, 9 and a RIT dataset whose last row carries no number
    // above 9: the repeated rows become 00010 and 00011; the RIT row numbered
    // 8 keeps its number, since the previous number starts again with RIT.
    folder.SetMovements("C_MODLE_GEST.xml", {{"2011", "7", "02", "01", "A", "a", "1"},
                                             {"2011", "8", "02", "01", "B", "b", "1"},
                                             {"2011", "8", "02", "01", "C", "c", "1"},
                                             {"2011", "8", "02", "01", "D", "d", "1"},
                                             {"2011", "9", "02", "01", "E", "e", "1"}});
    // The last row holds 3, less than the 9 that ends GEST, so the base is 9. The second row
    // numbered 8 follows another 8 within RIT and is therefore replaced.
    folder.SetMovements("C_MODLE_RIT.xml", {{"2010", "8", "02", "01", "F", "f", "1"},
                                            {"2010", "8", "02", "01", "G", "g", "1"},
                                            {"2010", "3", "02", "01", "H", "h", "1"}});
    // Expenditure: the RIT dataset's last row (40) sets the base; a number
    // repeated in rows that are not consecutive (5 ... 5) stays as it is.
    folder.SetMovements("C_MODLU_GEST.xml", {{"2011", "5", "A01", "00", "A", "a", "1"},
                                             {"2011", "6", "A01", "00", "B", "b", "1"},
                                             {"2011", "5", "A01", "00", "C", "c", "1"},
                                             {"2011", "5", "A01", "00", "D", "d", "1"},
                                             {"2011", "00012", "A01", "00", "E", "e", "1"}});
    // 40 is above the 12 that ends the GEST rows, so the first fresh number is 41.
    folder.SetMovements("C_MODLU_RIT.xml", {{"2010", "40", "A01", "00", "F", "f", "1"}});

    const auto run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // GEST: 8, 8, 8 becomes 8, 00010, 00011. RIT: the first 8 stays, the second takes the next
    // number, 00012, and 3 stays.
    EXPECT_EQ(MovementNumbers("c_modle.txt"),
              (std::vector<std::string>{"7", "8", "00010", "00011", "9", "8", "00012", "3"}));
    // A number is written as stored ("00012") unless it is replaced.
    EXPECT_EQ(MovementNumbers("c_modlu.txt"), (std::vector<std::string>{"5", "6", "5", "00041", "00012", "40"}));
    // Field 5: the GEST rows' IMOVESERFININIZ, then the RIT rows' IMOVESERCIZIOFIN.
    EXPECT_EQ(Column("c_modle.txt", 4),
              (std::vector<std::string>{"2011", "2011", "2011", "2011", "2011", "2010", "2010", "2010"}));
}

TEST_F(FinalAccountsExport, AmountsAreRoundedToTwoDecimalsWithAFullStop) {
    folder.SetMovements("C_MODLE_GEST.xml", {{"2011", "1", "02", "01", "A", "a", "12.3456"},
                                             {"2011", "2", "02", "01", "A", "a", "0.125"},
                                             {"2011", "3", "02", "01", "A", "a", "-1250.5"},
                                             {"2011", "4", "02", "01", "A", "a", "2.675"},
                                             {"2011", "5", "02", "01", "A", "a", "-0.004"},
                                             {"2011", "6", "02", "01", "A", "a", "-1.005"},
                                             {"2011", "7", "02", "01", "A", "a", "1234567.891"}});
    // Emptied so that the column read below holds only the seven amounts above.
    folder.SetMovements("C_MODLE_RIT.xml", {});
    // Model M amounts are stored with a full stop, unlike those of Model K. 99.995 tests the carry
    // into the whole part: it must give 100.00.
    folder.SetModelM(mx_test::ModelMPacket({{"1", "ALTRI EMOLUMENTI", "2", "12.3456", "-0.125", "-1250.5", "0",
                                             "99.995"}}));
    // Model K values come with the user's decimal separator (Italian: comma).
    std::string modelK = mx_test::ModelKDocument("0");
    // If the helper's document no longer held this element, find would return npos and replace
    // would throw, so the test cannot go on with an unchanged document.
    modelK.replace(modelK.find("<TERRENI Iniziali=\"0\" Variazioni=\"0\"/>"),
                   std::string("<TERRENI Iniziali=\"0\" Variazioni=\"0\"/>").size(),
                   "<TERRENI Iniziali=\"-1250,50\" Variazioni=\"12,3456\"/>");
    folder.SetModelK(modelK);

    const auto run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Index 11 is the amount, the last field before the closing bar.
    EXPECT_EQ(Column("c_modle.txt", 11), (std::vector<std::string>{"12.35", "0.13", "-1250.50", "2.68", "0.00",
                                                                   "-1.01", "1234567.89"}));
    // The month 1 is written as 2011-01, and the label "ALTRI EMOLUMENTI" as the code 04.
    EXPECT_EQ(FileLines(folder.Read("c_modm.txt")),
              (std::vector<std::string>{kSampleLead + "2011-01|04|2|12.35|-0.13|-1250.50|0.00|100.00|"}));
    const std::vector<std::string> modk = FileLines(folder.Read("c_modk.txt"));
    // The changed element is the fourth record: -1250,50 and 12,3456 come out as -1250.50 and
    // 12.35. The first record, left at 0, shows that its neighbours are not touched.
    EXPECT_EQ(modk[3], kSampleLead + "A|A02001|-1250.50|12.35|");
    EXPECT_EQ(modk[0], kSampleLead + "A|A01001|0.00|0.00|");
}

// Unlike an empty Model K or M, a year without movements does not stop the export. The file is
// written with no records and must still be in the archive, which holds all six names.
TEST_F(FinalAccountsExport, EmptyMovementDatasetsStillGiveAPackedEmptyFile) {
    for (const char* name : {"C_MODLU_GEST.xml", "C_MODLU_RIT.xml"}) folder.SetMovements(name, {});
    ASSERT_EQ(Run().exitCode, 0);
    EXPECT_EQ(folder.Read("c_modlu.txt"), "");
    EXPECT_EQ(ArchiveMember(Archive(), "c_modlu.txt"), "");
}

// Updating the old archive in place would keep vecchio.txt; the exact list of members shows that a
// new one was built.
TEST_F(FinalAccountsExport, AnArchiveAlreadyPresentIsReplacedNotUpdated) {
    // An earlier archive of the same year, with a member the new one does not have.
    mx_test::BuildArchive(Archive(), {{"vecchio.txt", "old"}, {"c_modle.txt", "old"}});
    const auto run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ArchiveMembers(Archive()), kPackedInOrder);
    EXPECT_EQ(ArchiveMember(Archive(), "c_modle.txt"), folder.Read("c_modle.txt"));
}

// The earlier file is replaced without having to be readable as an archive, so damaged content
// under that name does not block the export.
TEST_F(FinalAccountsExport, AFileThatIsNoArchiveIsReplacedToo) {
    dest.Write("vidcons2011.zip", "not an archive");
    const auto run = Run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ArchiveMembers(Archive()), kPackedInOrder);
}

// The failures come from different causes, so only a status other than 0 is required: a stop gives
// 1 and a bad value 2.
TEST_F(FinalAccountsExport, AFailedExportLeavesTheArchiveAlreadyPresentAsItWas) {
    // A valid zip archive without members: the four-byte mark of the end record and 18 zero bytes,
    // 22 in all. The zeros are added as a std::string because a literal would end at the first of
    // them.
    const std::string earlier = "PK\x05\x06" + std::string(18, '\0');
    // "12.50" fails because Model K values use a decimal comma. The two short documents differ:
    // the first is well-formed but lacks the elements, the second is never closed.
    const std::pair<const char*, void (*)(FinalAccountsFolder&)> failures[] = {
        {"stop", [](FinalAccountsFolder& f) { f.SetNoModelM(); }},
        {"Model K value that is not a number",
         [](FinalAccountsFolder& f) { f.SetModelK(mx_test::ModelKDocument("12.50")); }},
        {"Model K without an element", [](FinalAccountsFolder& f) { f.SetModelK("<ROOT_MODELLO_K/>"); }},
        {"Model K not XML", [](FinalAccountsFolder& f) { f.SetModelK("<ROOT_MODELLO_K>"); }},
        {"missing dataset", [](FinalAccountsFolder& f) { std::filesystem::remove(f.File("C_MODLU_RIT.xml")); }},
    };
    for (const auto& [name, prepare] : failures) {
        SCOPED_TRACE(name);
        FinalAccountsFolder work;
        test_support::TempDir out;
        // Written before the run, so that each failure meets an archive that it could damage.
        out.Write("vidcons2011.zip", earlier);
        prepare(work);
        const auto run = RunFinalAccounts(work.Path(), out.Path());
        EXPECT_NE(run.exitCode, 0) << run.err;
        EXPECT_EQ(out.Read("vidcons2011.zip"), earlier);
        // The listing also rules out a working copy left beside the archive.
        EXPECT_EQ(mx_test::FolderEntries(out.Path()), (std::vector<std::string>{"vidcons2011.zip"}));
    }
}

// Here the model is filled in but cannot be read, so the status is 2, not the 1 of the stops for a
// missing model. The text "dieci" must appear in the error so that the person can find the entry.
TEST_F(FinalAccountsExport, ABadModelKValueIsAnErrorNamingTheValue) {
    folder.SetModelK(mx_test::ModelKDocument("dieci"));
    const auto run = Run();
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("dieci"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Archive()));
}

}  // namespace
