// Mode "4": the staff-cost model regenerated inside an existing final-accounts
// archive, through the real program in batch mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "final_accounts_folder.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"
#include "work_folder.h"

namespace {

namespace fs = std::filesystem;
using mx_test::ArchiveMember;
using mx_test::ArchiveMembers;
using mx_test::BuildArchive;
using mx_test::FolderEntries;
using mx_test::FinalAccountsFolder;
using mx_test::ModelMPacket;
using mx_test::RunStaffCostRegeneration;

// Drives the real program in mode "4" and judges it by exit code, error text, archive contents and
// what is left in the folder. A test usually builds an archive, sets the Model M of the working
// folder, runs the program and compares before with after. The expected exit codes are 0 for a
// regenerated archive, 1 with the text below for a model without rows, and 2 for an archive that
// cannot be used. In the failing cases with an existing archive, its bytes must be the same as
// before.
const char* const kModelM =
    "Attenzione!\r\nIl Modello M per l'esercizio finanziario selezionato non risulta compilato. Impossibile "
    "continuare l'esportazione.";

// GoogleTest makes a new fixture for each test, so a Model M or a file placed by one test does not
// reach the next. Cases looped inside one test do share these two folders.
class StaffCostRegeneration : public ::testing::Test {
protected:
    // The working folder of mode "4": only its "C_MODM.xml" is read.
    FinalAccountsFolder work;
    // The folder the archive lives in.
    test_support::TempDir box;
};

TEST_F(StaffCostRegeneration, RegeneratesTheModelInAnArchiveBuiltForAnotherSchoolAndYear) {
    // The archive of school ZZMM20400B for 2010, built by mode "2".
    FinalAccountsFolder earlier;
    earlier.SetSchool("ZZMM20400B", 2010);
    ASSERT_EQ(mx_test::RunFinalAccounts(earlier.Path(), box.Path()).exitCode, 0);
    const std::string archive = box.File("vidcons2010.zip");
    std::map<std::string, std::string> before;
    // Taken before the run, since the archive is changed in place. The old c_modm.txt is recorded
    // too and skipped in the comparison further down.
    for (const std::string& member : ArchiveMembers(archive)) before[member] = ArchiveMember(archive, member);
    // A file of the person's beside the archive that carries a member's name.
    box.Write("c_testata.txt", "appunti");

    // Today's working folder belongs to school ZZIC00100A, 2011, with another Model M.
    work.SetModelM(ModelMPacket({{"6", "ALTRI EMOLUMENTI", "3", "2100.4", "410.1", "300", "150.256", "0"},
                                 {"7", "altro", "1", "-5", "0", "0", "0", "0"}}));
    const auto run = RunStaffCostRegeneration(work.Path(), archive);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // What is announced is the folder holding the archive, with a closing slash, and not the
    // archive file.
    EXPECT_NE(run.err.find("OPEN: " + test_support::NativePath(box.Path() + "/")), std::string::npos) << run.err;

    // Exactly one c_modm.txt, the regenerated one, with lead and year from the archive.
    EXPECT_EQ(ArchiveMembers(archive), (std::vector<std::string>{"c_testata.txt", "c_sdcont.txt", "c_modk.txt",
                                                                 "c_modle.txt", "c_modlu.txt", "c_modm.txt"}));
    // The row with key 6 becomes month 2010-06 and the one with key 7 becomes 2010-07, although
    // the working folder is for 2011. Amounts come out with two decimals: 2100.4 as 2100.40,
    // 150.256 rounded to 150.26, and -5 as -5.00. The row described as ALTRI EMOLUMENTI carries
    // 04, the one described as altro carries 00.
    EXPECT_EQ(ArchiveMember(archive, "c_modm.txt"),
              "ZZMM20400B|ZZMM20400B|2010|1|2010-06|04|3|2100.40|410.10|300.00|150.26|0.00|\r\n"
              "ZZMM20400B|ZZMM20400B|2010|1|2010-07|00|1|-5.00|0.00|0.00|0.00|0.00|\r\n");
    for (const auto& [member, content] : before) {
        if (member != "c_modm.txt") {
            EXPECT_EQ(ArchiveMember(archive, member), content) << member;
        }
    }

    // The working copies are gone; the person's file is untouched; no temporary file is left.
    EXPECT_EQ(FolderEntries(box.Path()), (std::vector<std::string>{"c_testata.txt", "vidcons2010.zip"}));
    EXPECT_EQ(box.Read("c_testata.txt"), "appunti");
    // The working folder is only read.
    EXPECT_FALSE(work.Exists("c_modm.txt"));
}

TEST_F(StaffCostRegeneration, AModelWithoutRowsLeavesTheArchiveUntouched) {
    const std::string archive = box.File("vidcons2011.zip");
    BuildArchive(archive, {{"c_sdcont.txt", "X|X|2011|1|01/01/2012|01/01/2012|1|\r\n"}, {"c_modm.txt", "vecchio"}});
    // Raw bytes are kept, not member texts, so a rewrite that stores the same members differently
    // can also be noticed.
    const std::string bytes = box.Read("vidcons2011.zip");
    // The lambdas capture nothing and so convert to plain function pointers; each gets the working
    // folder as its argument. Each case overwrites the Model M state of the one before, and all
    // three can use one archive because none may change it.
    for (const auto& [name, prepare] : std::vector<std::pair<const char*, void (*)(FinalAccountsFolder&)>>{
             {"no rows", [](FinalAccountsFolder& f) { f.SetModelM(ModelMPacket({})); }},
             {"no packet", [](FinalAccountsFolder& f) { f.SetModelM(std::nullopt); }},
             {"no record", [](FinalAccountsFolder& f) { f.SetNoModelM(); }}}) {
        SCOPED_TRACE(name);
        prepare(work);
        const auto run = RunStaffCostRegeneration(work.Path(), archive);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(std::string("ERROR\n") + kModelM), std::string::npos) << run.err;
        // The folder is announced only after a successful run.
        EXPECT_EQ(run.err.find("OPEN:"), std::string::npos);
        EXPECT_EQ(box.Read("vidcons2011.zip"), bytes);
        EXPECT_EQ(FolderEntries(box.Path()), (std::vector<std::string>{"vidcons2011.zip"}));
    }
}

TEST_F(StaffCostRegeneration, AMemberNamedOutsideTheFolderExtractsNothingOutsideIt) {
    // The archive sits one level down so that both odd names point to places the test can look at:
    // "../evil.txt" would land in `box`, and "../../c_modm.txt" in the parent of `box`.
    const std::string inner = box.MakeDir("archivi");
    const std::string archive = inner + "/vidcons2009.zip";
    // The odd c_modm.txt is stored before the real one, so a search by bare file name would meet
    // the wrong member first.
    BuildArchive(archive, {{"../evil.txt", "evil"},
                           {"c_sdcont.txt", "X|X|2009|1|01/01/2010|01/01/2010|0|\r\n"},
                           {"../../c_modm.txt", "evil"},
                           {"c_modm.txt", "vecchio"}});
    // No Model M is set here, so the one the folder starts with is used. It has to contain rows,
    // as a model without them ends with exit code 1.
    const auto run = RunStaffCostRegeneration(work.Path(), archive);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    EXPECT_EQ(FolderEntries(box.Path()), (std::vector<std::string>{"archivi"}));
    EXPECT_EQ(FolderEntries(inner), (std::vector<std::string>{"vidcons2009.zip"}));
    EXPECT_FALSE(fs::exists(fs::path(box.Path()).parent_path() / "c_modm.txt"));
    // The other members stay as they were, the odd names included.
    EXPECT_EQ(ArchiveMembers(archive),
              (std::vector<std::string>{"../evil.txt", "c_sdcont.txt", "../../c_modm.txt", "c_modm.txt"}));
    EXPECT_EQ(ArchiveMember(archive, "../evil.txt"), "evil");
    EXPECT_TRUE(ArchiveMember(archive, "c_modm.txt").starts_with("X|X|2009|1|2009-"));
}

TEST_F(StaffCostRegeneration, AnArchiveThatCannotGiveTheLeadIsLeftAsItWas) {
    // `message` is a fragment looked for in the error text. `members` must not be empty, because
    // the loop reads its first entry to decide whether to put a c_sdcont.txt in the folder.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> members;
        const char* message;
    };
    // The lead needs four fields with a usable year in the third. "X|X|2009" stops after three
    // fields, and "X|X|20|1|" has four but only two digits for the year. A member that is absent
    // gets its own message, different from one that is present but unusable.
    const Case cases[] = {
        {"no c_sdcont.txt", {{"c_modm.txt", "vecchio"}}, "non contiene il file \"c_sdcont.txt\""},
        {"a lead with fewer than four fields", {{"c_sdcont.txt", "X|X|2009\r\n"}}, "non riporta"},
        {"no year after the second bar", {{"c_sdcont.txt", "X|X|20|1|\r\n"}}, "non riporta"},
        {"an empty c_sdcont.txt", {{"c_sdcont.txt", ""}}, "non riporta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, so the loose c_sdcont.txt written for the first one cannot
        // affect those that follow.
        test_support::TempDir folder;
        const std::string archive = folder.File("vidcons2009.zip");
        BuildArchive(archive, c.members);
        const std::string bytes = folder.Read("vidcons2009.zip");
        // A c_sdcont.txt already in the folder is never taken for the archive's own.
        if (c.members.front().first != "c_sdcont.txt") folder.Write("c_sdcont.txt", "Y|Y|2000|1|\r\n");
        // The loose file holds a complete lead, "Y|Y|2000|1|", so a run that read it by mistake
        // would get past the check and not end with exit code 2.
        const auto run = RunStaffCostRegeneration(work.Path(), archive);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(folder.Read("vidcons2009.zip"), bytes);
        EXPECT_FALSE(folder.Exists("c_modm.txt"));
    }
}

TEST_F(StaffCostRegeneration, AFileThatIsNoArchiveIsReportedAndKept) {
    box.Write("vidcons2011.zip", "not an archive");
    const auto run = RunStaffCostRegeneration(work.Path(), box.File("vidcons2011.zip"));
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("is not a valid Zip file."), std::string::npos) << run.err;
    EXPECT_EQ(box.Read("vidcons2011.zip"), "not an archive");
    EXPECT_EQ(FolderEntries(box.Path()), (std::vector<std::string>{"vidcons2011.zip"}));
}

// --- hostile archives and folders ------------------------------------------

TEST_F(StaffCostRegeneration, AMissingArchiveIsAnErrorThatCreatesNothing) {
    work.SetModelM(ModelMPacket({{"6", "ALTRI EMOLUMENTI", "3", "1", "0", "0", "0", "0"}}));
    const auto run = RunStaffCostRegeneration(work.Path(), box.File("vidcons2011.zip"));
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("L'archivio \"" + box.File("vidcons2011.zip") + "\" non esiste"), std::string::npos)
        << run.err;
    // A run that made the archive on demand, or left a temporary file, would show up as an entry
    // here.
    EXPECT_TRUE(FolderEntries(box.Path()).empty());
}

TEST_F(StaffCostRegeneration, AReadOnlyArchiveIsRefusedByItsNameAndItsFolderKept) {
    const std::string archive = box.File("vidcons2009.zip");
    BuildArchive(archive, {{"c_sdcont.txt", "X|X|2009|1|\r\n"}, {"c_modm.txt", "vecchio"}});
    // Done after the archive is built, since building needs to write it. The call replaces the
    // permissions, leaving no write bit. The folder stays writable, and on POSIX a new file could
    // still be renamed over the archive, so the refusal must come from looking at the archive
    // itself.
    fs::permissions(archive, fs::perms::owner_read | fs::perms::group_read);
    const std::string bytes = box.Read("vidcons2009.zip");
    work.SetModelM(ModelMPacket({{"6", "ALTRI EMOLUMENTI", "3", "1", "0", "0", "0", "0"}}));
    const auto run = RunStaffCostRegeneration(work.Path(), archive);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // The two escaped bytes are the UTF-8 form of the accented "e", which keeps the expected text
    // independent of the source encoding. The space after them ends the hexadecimal escape.
    EXPECT_NE(run.err.find("L'archivio \"" + archive + "\" \xC3\xA8 in sola lettura"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("kvtmp"), std::string::npos) << run.err;
    EXPECT_EQ(box.Read("vidcons2009.zip"), bytes);
    EXPECT_EQ(FolderEntries(box.Path()), (std::vector<std::string>{"vidcons2009.zip"}));
}

TEST_F(StaffCostRegeneration, ASummaryThatInflatesWithoutEndIsRefused) {
    // c_sdcont.txt is a short text; this one inflates to 40 MB from a few kilobytes.
    const std::string archive = box.File("vidcons2009.zip");
    // The text opens with a valid lead, so size is the only ground for refusal: 40 * 1024 * 1024
    // spaces are 41,943,040 bytes, well over the 16 MB limit.
    BuildArchive(archive, {{"c_sdcont.txt", "X|X|2009|1|\r\n" + std::string(40 * 1024 * 1024, ' ')}});
    const std::string bytes = box.Read("vidcons2009.zip");
    // Confirms that the archive itself is small, so that a limit on the file's own size could not
    // be what stops the run.
    ASSERT_LT(bytes.size(), 200000u);
    work.SetModelM(ModelMPacket({{"6", "ALTRI EMOLUMENTI", "3", "1", "0", "0", "0", "0"}}));
    const auto run = RunStaffCostRegeneration(work.Path(), archive);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("supera la dimensione massima ammessa (16 MB)"), std::string::npos) << run.err;
    EXPECT_EQ(box.Read("vidcons2009.zip"), bytes);
    EXPECT_EQ(FolderEntries(box.Path()), (std::vector<std::string>{"vidcons2009.zip"}));
}

TEST_F(StaffCostRegeneration, WhatAKilledRunLeftBesideTheArchiveIsRemoved) {
    const std::string archive = box.File("vidcons2009.zip");
    BuildArchive(archive, {{"c_sdcont.txt", "X|X|2009|1|\r\n"}});
    // The leftover's name is built from the id of a process that has ended, so no running program
    // can lay claim to it.
    const long killed = test_support::EndedProcessId();
    const std::string leftover = test_support::TempNameFor(archive, killed);
    // `leftover` is built from the archive's full path, while `box.Write` takes a name inside the
    // folder, hence the cut to the last part.
    box.Write(fs::path(leftover).filename().string(), "half an archive");
    // Begins with the archive's name but is not one of the program's temporary names. A clean-up
    // going by the prefix alone would delete it.
    box.Write("vidcons2009.zip.qrmn1i", "not ours");
    work.SetModelM(ModelMPacket({{"6", "ALTRI EMOLUMENTI", "3", "1", "0", "0", "0", "0"}}));
    const auto run = RunStaffCostRegeneration(work.Path(), archive);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FolderEntries(box.Path()), (std::vector<std::string>{"vidcons2009.zip", "vidcons2009.zip.qrmn1i"}));
}

}  // namespace
