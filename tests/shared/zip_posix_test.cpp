// The archive component on a full disk, made with POSIX's limit on the size
// of a process's files (Windows has none).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "shared/zip.h"
#include "support/file_faults_posix.h"
#include "zip_fixture.h"

namespace {

using shared::TZip;
using shared::ZipException;
using ::testing::HasSubstr;

TEST_F(ZipTest, AFullDiskWhileAddingKeepsTheArchiveAndSaysSoInItalian) {
    const std::string kept = dir.Write("primo.txt", "primo");
    auto zip = Open(Archive());
    zip->SetFileList({kept});
    zip->Add();
    const std::string before = dir.Read("out.zip");
    std::string noise;
    for (int i = 0; noise.size() < 600000; ++i) noise += std::to_string(i * 2654435761u) + "|";
    const std::string big = dir.Write("grande.txt", noise);
    try {
        test_support::ScopedFileSizeLimit full(100000);
        zip->SetFileList({big});
        zip->Add();
        ADD_FAILURE() << "added";
    } catch (const ZipException& e) {
        EXPECT_THAT(e.what(), HasSubstr("Impossibile aggiornare l'archivio"));
        EXPECT_THAT(e.what(), HasSubstr("dimensione massima dei file superata ("));
    }
    EXPECT_EQ(dir.Read("out.zip"), before);
}

}  // namespace
