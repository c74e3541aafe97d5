// Mode "4" against symbolic links planted beside the archive: POSIX lets any
// user make them, so only there can a test plant one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "final_accounts_folder.h"
#include "support/temp_dir.h"
#include "work_folder.h"

namespace {

namespace fs = std::filesystem;
using mx_test::ArchiveMember;
using mx_test::BuildArchive;
using mx_test::FinalAccountsFolder;
using mx_test::FolderEntries;
using mx_test::ModelMPacket;
using mx_test::RunStaffCostRegeneration;

// Sets up an archive whose two member names also exist beside it as symbolic links into another
// folder, then runs the regeneration on it. The link targets are read back afterwards: they must
// hold their first text, while the new model must be inside the archive. The folder listing must
// then show only the archive, so the links are gone as well.
class StaffCostRegeneration : public ::testing::Test {
protected:
    FinalAccountsFolder work;
    test_support::TempDir box;
};

TEST_F(StaffCostRegeneration, APlantedLinkBesideTheArchiveIsReplacedNotWrittenThrough) {
    const std::string archive = box.File("vidcons2009.zip");
    BuildArchive(archive, {{"c_sdcont.txt", "X|X|2009|1|\r\n"}, {"c_modm.txt", "vecchio"}});
    test_support::TempDir elsewhere;
    const std::string modmVictim = elsewhere.Write("modm-victim.txt", "da non toccare");
    const std::string sdcontVictim = elsewhere.Write("sdcont-victim.txt", "nemmeno questo");
    // Both names are planted because the two members play different parts: c_sdcont.txt supplies
    // the lead and c_modm.txt is the one replaced. The distinct victim texts show which link was
    // followed if a check fails.
    fs::create_symlink(modmVictim, box.File("c_modm.txt"));
    fs::create_symlink(sdcontVictim, box.File("c_sdcont.txt"));
    work.SetModelM(ModelMPacket({{"6", "ALTRI EMOLUMENTI", "3", "1", "0", "0", "0", "0"}}));
    const auto run = RunStaffCostRegeneration(work.Path(), archive);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(elsewhere.Read("modm-victim.txt"), "da non toccare");
    EXPECT_EQ(elsewhere.Read("sdcont-victim.txt"), "nemmeno questo");
    EXPECT_TRUE(ArchiveMember(archive, "c_modm.txt").starts_with("X|X|2009|1|2009-06|04|3|"));
    EXPECT_EQ(FolderEntries(box.Path()), (std::vector<std::string>{"vidcons2009.zip"}));
}

}  // namespace
