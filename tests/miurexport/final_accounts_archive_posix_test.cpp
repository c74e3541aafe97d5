// The final-accounts archive keeps the Unix permissions of the one it
// replaces (Windows files carry only a read-only flag, and a read-only
// archive is not replaced at all).
#include <gtest/gtest.h>

#include <filesystem>

#include "miurexport/final_accounts.h"
#include "final_accounts_archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using mx_test::FinalAccountsArchive;

TEST_F(FinalAccountsArchive, TheWorkingCopyKeepsTheArchivesPermissions) {
    dest.Write("vidcons2011.zip", "earlier bytes");
    fs::permissions(dest.File("vidcons2011.zip"), fs::perms::owner_read | fs::perms::owner_write);
    miurexport::CreaPacchettoConsuntivo(state, ui);
    EXPECT_EQ(fs::status(dest.File("vidcons2011.zip")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
