// Before an action that cannot be undone, whether the file that records it
// could be replaced: a probe of the file's size beside it, removed at once,
// and the file itself free to replace (replace_check_windows_test.cpp: a file
// another program holds open).
#include "platform/files/replace_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using test_support::NamesIn;
using test_support::TempDir;

TEST(ReplaceCheck, AWritableFolderPassesAndKeepsOnlyTheFile) {
    TempDir dir;
    dir.Write("inviaFlusso.cds", "prima");
    EXPECT_NO_THROW(CheckCanReplaceFile(dir.File("inviaFlusso.cds"), 4 << 20));
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"inviaFlusso.cds"});
    EXPECT_EQ(dir.Read("inviaFlusso.cds"), "prima");
}

TEST(ReplaceCheck, AMissingFolderIsRefusedNamingTheFile) {
    TempDir dir;
    try {
        CheckCanReplaceFile(dir.File("manca/inviaFlusso.cds"), 1024);
        FAIL() << "a file in a missing folder passed";
    } catch (const FileError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("Impossibile aggiornare il file"), std::string::npos) << text;
        EXPECT_NE(text.find(test_support::NativePath("manca/inviaFlusso.cds")), std::string::npos) << text;
    }
    EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

TEST(ReplaceCheck, AReadOnlyFileIsRefusedNamingItAndAMissingOnePasses) {
    TempDir dir;
    const std::string file = dir.Write("inviaFlusso.cds", "prima");
    EXPECT_NO_THROW(CheckFileFreeToReplace(file));
    EXPECT_NO_THROW(CheckFileFreeToReplace(dir.File("manca.cds")));
    const auto writable = std::filesystem::status(file).permissions();
    using std::filesystem::perms;
    std::filesystem::permissions(file, writable & ~(perms::owner_write | perms::group_write | perms::others_write));
    EXPECT_THAT([&] { CheckFileFreeToReplace(file); },
                testing::ThrowsMessage<FileError>(
                    testing::StrEq("Impossibile aggiornare il file \"" + file + "\": file di sola lettura")));
    std::filesystem::permissions(file, writable);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"inviaFlusso.cds"});
    EXPECT_EQ(dir.Read("inviaFlusso.cds"), "prima");
}

}  // namespace
}  // namespace platform
