// An archive another program holds open, shared with nobody: whether the
// component reads it itself or through the archive library, the message
// names it as in use, and the archive is left as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "shared/zip.h"
#include "support/file_faults_windows.h"
#include "zip_fixture.h"

namespace {

using shared::ZipException;
using ::testing::HasSubstr;

TEST_F(ZipTest, AnArchiveHeldOpenIsNamedAsInUse) {
    const std::string member = dir.Write("primo.txt", "primo");
    auto zip = Open(Archive());
    zip->SetFileList({member});
    ASSERT_EQ(zip->Add(), 1);
    const std::string before = dir.Read("out.zip");
    const auto expectInUse = [](const char* what, const auto& action) {
        try {
            action();
            ADD_FAILURE() << what << ": no error";
        } catch (const ZipException& e) {
            EXPECT_THAT(e.what(), HasSubstr("file in uso da un altro programma")) << what;
        }
    };
    {
        test_support::HeldOpen holder(Archive(), 0);
        expectInUse("opened", [&] { Open(Archive()); });
        zip->SetFileList({member});
        expectInUse("added to (by the archive library)", [&] { zip->Add(); });
    }
    EXPECT_EQ(dir.Read("out.zip"), before);
}

}  // namespace
