// The final-accounts archives are put in place only when complete: a cancel in
// the archive component's progress window, or a failure, leaves the archive
// the person had as it was, and no working copy behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "miurexport/export_state.h"
#include "miurexport/final_accounts.h"
#include "miurexport/final_accounts_archive.h"
#include "miurexport/staff_cost_model.h"
#include "platform/errors.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "final_accounts_archive_fixture.h"
#include "final_accounts_folder.h"
#include "work_folder.h"

namespace {

namespace fs = std::filesystem;
using mx_test::FinalAccountsArchive;
using mx_test::FolderEntries;

// What a cancelled operation reports: the start of its error text.
const std::string kCancelled = "Operazione annullata dall'utente";
// Runs the operation and returns as much of its error text as kCancelled is long, so whatever
// follows that start is ignored. Exceptions other than AppError pass through and fail the test.
template <class Operation>
std::string CancelText(Operation operation) {
    try {
        operation();
    } catch (const platform::AppError& error) {
        // A shorter text is returned whole, so a different error shows up readably in the failed
        // comparison.
        return std::string(error.what()).substr(0, kCancelled.size());
    }
    // Reached when nothing was thrown; the text differs from kCancelled and explains the failure.
    return "(no error: a cancelled operation passed for a completed one)";
}

// The old file is compared byte by byte, so it need not be a real archive. The folder listing must
// hold that one name, which rules out a leftover working copy.
TEST_F(FinalAccountsArchive, APackageCancelledKeepsTheArchiveAlreadyPresent) {
    dest.Write("vidcons2011.zip", "earlier bytes");
    ui.CancelProgressAfter(0);
    EXPECT_EQ(CancelText([&] { miurexport::CreaPacchettoConsuntivo(state, ui); }), kCancelled);
    EXPECT_EQ(dest.Read("vidcons2011.zip"), "earlier bytes");
    EXPECT_EQ(FolderEntries(dest.Path()), (std::vector<std::string>{"vidcons2011.zip"}));
}

// With no earlier archive the destination must stay empty: neither a partial archive nor a working
// copy may remain.
TEST_F(FinalAccountsArchive, APackageCancelledWithoutAnEarlierArchiveLeavesNone) {
    ui.CancelProgressAfter(0);
    EXPECT_EQ(CancelText([&] { miurexport::CreaPacchettoConsuntivo(state, ui); }), kCancelled);
    EXPECT_TRUE(fs::is_empty(dest.Path()));
}

TEST_F(FinalAccountsArchive, APackageWithAMissingFileKeepsTheArchiveAlreadyPresent) {
    dest.Write("vidcons2011.zip", "earlier bytes");
    // The last file of the package order, so the failure can come when the other five have already
    // been added.
    fs::remove(work.File("c_modlu.txt"));
    EXPECT_THROW(miurexport::CreaPacchettoConsuntivo(state, ui), platform::AppError);
    EXPECT_EQ(FolderEntries(dest.Path()), (std::vector<std::string>{"vidcons2011.zip"}));
    EXPECT_EQ(dest.Read("vidcons2011.zip"), "earlier bytes");
}

// The archive is built without a cancel; the cancel is set only afterwards, so it strikes the
// replacement alone.
TEST_F(FinalAccountsArchive, AReplacementCancelledKeepsTheArchiveWithItsModel) {
    // An archive built for 2011, and the regenerated model beside it.
    miurexport::CreaPacchettoConsuntivo(state, ui);
    const std::string archive = dest.File("vidcons2011.zip");
    const std::string before = dest.Read("vidcons2011.zip");
    dest.Write("c_modm.txt", "rigenerato\r\n");
    state.PercorsoArchivio = archive;

    ui.CancelProgressAfter(0);
    EXPECT_EQ(CancelText([&] { miurexport::SostituisciModelloM(state, ui); }), kCancelled);
    EXPECT_EQ(dest.Read("vidcons2011.zip"), before);
    EXPECT_EQ(mx_test::ArchiveMember(archive, "c_modm.txt"), "c_modm.txt nuovo\r\n");
    // The regenerated model also stays where it was, so the replacement can be tried again.
    EXPECT_EQ(FolderEntries(dest.Path()), (std::vector<std::string>{"c_modm.txt", "vidcons2011.zip"}));
}

// The working folder, which is the current one, does hold a c_modm.txt. The error shows that this
// file is not taken in place of the one missing from the destination.
TEST_F(FinalAccountsArchive, AReplacementWithoutTheRegeneratedFileKeepsTheArchive) {
    miurexport::CreaPacchettoConsuntivo(state, ui);
    const std::string before = dest.Read("vidcons2011.zip");
    state.PercorsoArchivio = dest.File("vidcons2011.zip");
    EXPECT_THROW(miurexport::SostituisciModelloM(state, ui), platform::AppError);
    EXPECT_EQ(dest.Read("vidcons2011.zip"), before);
    EXPECT_EQ(FolderEntries(dest.Path()), (std::vector<std::string>{"vidcons2011.zip"}));
}

}  // namespace
