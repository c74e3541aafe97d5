// Delivery of the order files: zip archive (replaced, cancelled, refused) or
// copies into the destination folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "bank_test_support.h"
#include "bankexport/packaging.h"
#include "packaging_fixture.h"
#include "platform/errors.h"
#include "platform/files/paths.h"
#include "platform/files/temp_files.h"
#include "support/file_faults.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace bankexport {
namespace {

TEST_F(PackagingTest, ZipModesReplaceTheArchiveWithTheFilesOnce) {
    // These bytes are no zip archive, so the delivery cannot succeed by opening the old file and
    // adding to it; it has to replace it.
    temp.Write("dest/BCCTerraOntrato.zip", "not even an archive");
    // The first file is named twice on purpose, and the archive must hold it once. The names are
    // relative and are found because the fixture makes "work" the current folder.
    ASSERT_TRUE(DeliverFiles(*FindBankMode("11"), {"ReMa0001.txt", "ReMa0002.txt", "ReMa0001.txt"}, Dest(), ui));
    EXPECT_EQ(bank_test::ZipMembers(temp.File("dest/BCCTerraOntrato.zip")),
              (std::vector<std::string>{"ReMa0001.txt", "ReMa0002.txt"}));
    EXPECT_EQ(bank_test::ZipMember(temp.File("dest/BCCTerraOntrato.zip"), "ReMa0002.txt"), "due\r\n");
    EXPECT_EQ(ui.Statuses().front(), "Creazione pacchetto \"BCCTerraOtranto.zip\" in corso...");
}

TEST_F(PackagingTest, ACancelledArchiveIsNotLeftBehind) {
    // A limit of 0 cancels at the first chance. Cancelling is a normal outcome: the delivery
    // returns false and does not throw.
    ui.CancelProgressAfter(0);
    EXPECT_FALSE(DeliverFiles(*FindBankMode("2"), {"ReMa0001.txt", "ReMa0002.txt"}, Dest(), ui));
    EXPECT_TRUE(bank_test::BankFolder::FilesIn(temp.File("dest")).empty());
}

TEST_F(PackagingTest, AFileThatCannotBeAddedLeavesNoArchive) {
    bool delivered = true;
    try {
        // The first file exists and the second does not, so the failure comes with a valid file
        // already in the list. Either way of failing is accepted here, a false result or an
        // exception; what counts is that the destination stays empty.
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
    // Exactly two names: the old copy was overwritten under its own name, and no working file
    // stays beside the copies.
    EXPECT_EQ(bank_test::BankFolder::FilesIn(temp.File("dest")).size(), 2u);
}

// --- a failed delivery leaves the destination as it was ----------------------

TEST_F(FailedDeliveryTest, ACancelledOrRefusedArchiveKeepsTheEarlierOne) {
    for (const char* number : {"1", "2", "7", "11"}) {
        SCOPED_TRACE(number);
        const BankMode& mode = *FindBankMode(number);
        // Guards the list of modes above: a mode that copies files would get other earlier files
        // planted and would not test an archive.
        ASSERT_EQ(mode.delivery, Delivery::Zip);
        // The destination is emptied for each mode, so that the contents compared below are only
        // what was planted for this one.
        std::filesystem::remove_all(temp.File("dest"));
        temp.MakeDir("dest");
        const auto earlier = PlantEarlier(mode);
        // The cancelling ui is separate because the shared one must go on uncancelled, so that the
        // second delivery fails on the missing file and not on a cancel.
        test_support::ScriptedUi cancelling;
        cancelling.CancelProgressAfter(0);
        EXPECT_FALSE(DeliverFiles(mode, {"ReMa0001.txt", "ReMa0002.txt"}, Dest(), cancelling));
        // The whole folder is compared by name and content, so the user's own "appunti.txt" must
        // survive as well as the old archive.
        EXPECT_EQ(DestContents(), earlier);
        EXPECT_THROW(DeliverFiles(mode, {"ReMa0001.txt", "manca.txt"}, Dest(), ui), platform::AppError);
        EXPECT_EQ(DestContents(), earlier);
    }
}

TEST_F(FailedDeliveryTest, ACopyThatCannotBePutInPlaceBringsBackTheFilesBeforeIt) {
    const BankMode& mode = *FindBankMode("14");
    ASSERT_EQ(mode.delivery, Delivery::CopyToFolder);
    temp.Write("dest/ReMa0001.txt", "copia precedente 1");
    temp.MakeDir("dest/ReMa0002.txt");  // a folder where the second copy goes
    // The first copy can be put in place and the second cannot, so the failure comes halfway. The
    // first file must then hold its earlier text again and not the "uno" of the new order file.
    EXPECT_THROW(DeliverFiles(mode, {"ReMa0001.txt", "ReMa0002.txt"}, Dest(), ui), platform::FileError);
    EXPECT_EQ(temp.Read("dest/ReMa0001.txt"), "copia precedente 1");
    // The folder that blocked the second copy is still there, and no temporary or saved copy
    // remains beside it.
    EXPECT_EQ(test_support::NamesIn(temp.File("dest")), (std::vector<std::string>{"ReMa0001.txt", "ReMa0002.txt"}));
}

TEST_F(FailedDeliveryTest, WhatAKilledDeliveryLeftIsRemovedByTheNextOne) {
    // The id of a process that has already ended, so the temporary name made from it below looks
    // like the work of a run that was killed.
    const long killed = test_support::EndedProcessId();
    for (const char* number : {"2", "6"}) {
        SCOPED_TRACE(number);
        // A run sweeps a folder once: each case delivers into a folder of its own.
        const std::string dest = temp.MakeDir(std::string("dest") + number) + "/";
        const BankMode& mode = *FindBankMode(number);
        // An archive has one target, while a copy mode has one for each file; the first file is
        // enough to plant a leftover for.
        const std::string target = mode.delivery == Delivery::Zip ? std::string(mode.archiveName) : "ReMa0001.txt";
        const std::string leftover = test_support::TempNameFor(dest + target, killed);
        // The leftover is a full path, but the write takes a path below the temporary folder, so
        // only its file name is used.
        temp.Write(std::string("dest") + number + "/" + platform::ExtractFileName(leftover), "half of a delivery");
        // This name also starts with the target's name, but its ending is not in the form this
        // program gives its temporary files, so the clean-up must leave it alone.
        temp.Write(std::string("dest") + number + "/" + target + ".qrmn1i", "not ours");
        ASSERT_TRUE(DeliverFiles(mode, {"ReMa0001.txt", "ReMa0002.txt"}, dest, ui));
        EXPECT_FALSE(std::filesystem::exists(leftover));
        EXPECT_TRUE(std::filesystem::exists(dest + target + ".qrmn1i"));
        // This covers more than the planted leftover: the delivery just made must not leave a
        // temporary file of its own either.
        for (const std::string& name : test_support::NamesIn(dest)) EXPECT_FALSE(platform::IsOurTempFileName(name)) << name;
    }
}

}  // namespace
}  // namespace bankexport
