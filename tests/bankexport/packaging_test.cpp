// Delivery of the order files: zip archive (replaced, cancelled, refused) or
// copies into the destination folder.
#include <gtest/gtest.h>

#include "bank_test_support.h"
#include "bankexport/packaging.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace bankexport {
namespace {

class PackagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp.MakeDir("work");
        temp.MakeDir("dest");
        temp.Write("work/ReMa0001.txt", "uno\r\n");
        temp.Write("work/ReMa0002.txt", "due\r\n");
        cwd = std::make_unique<test_support::ScopedCurrentDir>(temp.File("work"));
    }

    std::string Dest() const { return temp.File("dest") + "/"; }

    test_support::TempDir temp;
    std::unique_ptr<test_support::ScopedCurrentDir> cwd;
    test_support::ScriptedUi ui;
};

TEST_F(PackagingTest, ZipModesReplaceTheArchiveWithTheFilesOnce) {
    temp.Write("dest/BCCTerraOntrato.zip", "not even an archive");
    ASSERT_TRUE(DeliverFiles(*FindBankMode("11"), {"ReMa0001.txt", "ReMa0002.txt", "ReMa0001.txt"}, Dest(), ui));
    EXPECT_EQ(bank_test::ZipMembers(temp.File("dest/BCCTerraOntrato.zip")),
              (std::vector<std::string>{"ReMa0001.txt", "ReMa0002.txt"}));
    EXPECT_EQ(bank_test::ZipMember(temp.File("dest/BCCTerraOntrato.zip"), "ReMa0002.txt"), "due\r\n");
    EXPECT_EQ(ui.Statuses().front(), "Creazione pacchetto \"BCCTerraOtranto.zip\" in corso...");
}

TEST_F(PackagingTest, ACancelledArchiveIsNotLeftBehind) {
    ui.CancelProgressAfter(0);
    EXPECT_FALSE(DeliverFiles(*FindBankMode("2"), {"ReMa0001.txt", "ReMa0002.txt"}, Dest(), ui));
    EXPECT_TRUE(bank_test::BankFolder::FilesIn(temp.File("dest")).empty());
}

TEST_F(PackagingTest, AFileThatCannotBeAddedLeavesNoArchive) {
    bool delivered = true;
    try {
        delivered = DeliverFiles(*FindBankMode("7"), {"ReMa0001.txt", "manca.txt"}, Dest(), ui);
    } catch (const std::exception&) {
        delivered = false;
    }
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(bank_test::BankFolder::FilesIn(temp.File("dest")).empty());
}

TEST_F(PackagingTest, CopyModesCopyEveryFileOverwriting) {
    temp.Write("dest/ReMa0001.txt", "vecchio");
    ASSERT_TRUE(DeliverFiles(*FindBankMode("14"), {"ReMa0001.txt", "ReMa0002.txt"}, Dest(), ui));
    EXPECT_EQ(temp.Read("dest/ReMa0001.txt"), "uno\r\n");
    EXPECT_EQ(temp.Read("dest/ReMa0002.txt"), "due\r\n");
    EXPECT_EQ(ui.Statuses().front(),
              "Creazione pacchetto \"Tracciato MIUR con IBAN e tracciabilita'\" in corso...");
    EXPECT_EQ(bank_test::BankFolder::FilesIn(temp.File("dest")).size(), 2u);
}

}  // namespace
}  // namespace bankexport
