// Before an action that cannot be undone, whether the file that records it
// could be replaced: a probe of the file's size beside it, removed at once.
#include "platform/files/replace_check.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform
