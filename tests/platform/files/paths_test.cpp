// Path helpers: the host's Windows names on this platform.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files/paths.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using test_support::NativePath;

// Checks the path helpers as plain text functions first, then against the running process. The
// first test works on literal strings and needs none of the named files to exist; the second
// compares the folder functions with each other and moves the process's current folder, which it
// must put back.
TEST(Paths, NamesAndSeparators) {
    EXPECT_EQ(MapRelativeName("usr\\zel\\inviaFlusso.cds"), NativePath("usr/zel/inviaFlusso.cds"));
    EXPECT_EQ(MapRelativeName("var\\log\\Zel\\Zelxba\\"), NativePath("var/log/Zel/Zelxba/"));
    EXPECT_EQ(AddTrailingSeparator("/tmp/x"), "/tmp/x" + std::string(1, kPathSeparator));
    EXPECT_EQ(AddTrailingSeparator("/tmp/x/"), "/tmp/x/");
    EXPECT_EQ(AddTrailingSeparator(""), "");
    EXPECT_EQ(ExtractFileName("/a/b/c.zip"), "c.zip");
    EXPECT_EQ(ExtractFileName("C:\\dati\\Banca.ini"), "Banca.ini");
    EXPECT_EQ(ExtractFileName("plain"), "plain");
    EXPECT_EQ(ExtractFilePath("/a/b/c.zip"), "/a/b/");
    EXPECT_EQ(ExtractFilePath("plain"), "");
    EXPECT_EQ(ChangeFileExt("/a/b.c/file.txt", ".log"), "/a/b.c/file.log");
    // A dot counts as the start of an extension after the last separator, so the one in b.c is
    // left alone and .log is appended.
    EXPECT_EQ(ChangeFileExt("/a/b.c/file", ".log"), "/a/b.c/file.log");
    EXPECT_EQ(ChangeFileExt("archive.tar.gz", ""), "archive.tar");
}

TEST(Paths, ProgramCurrentAndTemporaryFolders) {
    EXPECT_EQ(ProgramDir().back(), kPathSeparator);
    EXPECT_EQ(ProgramDir() + ExtractFileName(ProgramPath()), ProgramPath());
    EXPECT_NE(ExtractFileName(ProgramPath()).find("paths_test"), std::string::npos);
    EXPECT_EQ(TempDir().back(), kPathSeparator);

    test_support::TempDir dir;
    const std::string before = CurrentDir();
    SetCurrentDir(dir.Path());
    EXPECT_EQ(CurrentDir(), dir.Path());
    // The current folder belongs to the whole process, so later tests would otherwise start inside
    // this test's folder.
    SetCurrentDir(before);
    EXPECT_THROW(SetCurrentDir(dir.File("missing")), FileError);
}

}  // namespace
}  // namespace platform
