// Text files in Windows-1252 with CR LF, and the atomic replacement of files
// the host reads back.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/textfile.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using test_support::TempDir;

// Checks that a text or binary file is replaced whole or not at all, and that its bytes come out
// as the host expects. The writers put their data in a temporary file in the target's folder and
// move it into place at the end, so most tests look at two things: the target's content and,
// through this count of folder entries, that no temporary file stayed behind. Folders count as
// entries too. The remaining tests cover splitting lines and the plain file operations.
size_t FilesIn(const std::string& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(FsPath(dir))) ++n;
    return n;
}

TEST(TextFileWriter, WritesWindows1252WithCrLfAndTruncates) {
    TempDir dir;
    const std::string path = dir.Write("out.txt", "old content that is longer than the new one");
    {
        TextFileWriter writer(path);
        writer.WriteLine("Città|1.00|");
        writer.Write("€ ");
        writer.Write("日");
        writer.Close();
    }
    // Windows-1252 has à as E0 and € as 80, one byte each where UTF-8 takes two and three; 日 has
    // no place in it and becomes a question mark. None of the longer old content may follow.
    EXPECT_EQ(dir.Read("out.txt"), "Citt\xE0|1.00|\r\n\x80 ?");
}

TEST(TextFileWriter, DestructorFlushesAndErrorsNameTheFile) {
    TempDir dir;
    {
        TextFileWriter writer(dir.File("a.txt"));
        writer.WriteLine("x");
    }
    EXPECT_EQ(dir.Read("a.txt"), "x\r\n");
    try {
        // The missing folder is already an error in the constructor, before anything is written.
        TextFileWriter writer(dir.File("missing/a.txt"));
        FAIL();
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(test_support::NativePath("missing/a.txt")), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Impossibile creare il file"), std::string::npos) << e.what();
    }
}

TEST(TextFileWriter, LeftByAnErrorTheFileIsNotWritten) {
    TempDir dir;
    dir.Write("ReMa0001.txt", "earlier");
    try {
        TextFileWriter writer(dir.File("ReMa0001.txt"));
        writer.WriteLine("half");
        // The writer is destroyed by unwinding here, and must then drop its data. In the test
        // above the same destructor, reached without an exception, puts the file in place.
        throw std::runtime_error("writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(dir.Read("ReMa0001.txt"), "earlier");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// A line end closes a line and does not open another, so "a\r\n" is one line and "\n" is one empty
// line, while empty text has none. CR LF counts as one end, or the third case would give more than
// one empty line.
TEST(SplitLines, AnyLineEndAndNoExtraLastLine) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines(""), (std::vector<std::string>{}));
    EXPECT_EQ(SplitLines("\n"), (std::vector<std::string>{""}));
}

TEST(ReplaceFileAtomically, ReplacesAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.Write("param.cds", "old");
    // The length is given because the text holds a zero byte: 3 + 1 + 5 = 9. Taken as a C string
    // it would stop after "new".
    ReplaceFileAtomically(path, std::string_view("new\0bytes", 9));
    EXPECT_EQ(dir.Read("param.cds"), std::string("new\0bytes", 9));
    EXPECT_EQ(FilesIn(dir.Path()), 1u);

    ReplaceFileAtomically(dir.File("fresh.txt"), "x");
    EXPECT_EQ(dir.Read("fresh.txt"), "x");
}

TEST(AtomicFileWriter, WithoutCommitTheOldFileStays) {
    TempDir dir;
    const std::string path = dir.Write("param.cds", "old");
    {
        AtomicFileWriter writer(path);
        writer.Write("half of the new");
        EXPECT_TRUE(FileExists(writer.TempPath()));
        // The same folder means the same file system, which a rename over the target needs to be a
        // single step.
        EXPECT_EQ(ExtractFilePath(writer.TempPath()), ExtractFilePath(path));
    }
    EXPECT_EQ(dir.Read("param.cds"), "old");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(AtomicFileWriter, FailureKeepsTheOldFile) {
    TempDir dir;
    EXPECT_THROW(ReplaceFileAtomically(dir.File("no/such/folder/f"), "x"), FileError);
    // Renaming over a folder fails after the data was written: the temporary file goes.
    dir.MakeDir("target");
    EXPECT_THROW(ReplaceFileAtomically(dir.File("target"), "x"), FileError);
    EXPECT_TRUE(DirectoryExists(dir.File("target")));
    // The one entry is the folder "target" itself.
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(Files, ExistsDeleteCopy) {
    TempDir dir;
    const std::string a = dir.Write("a.txt", "content");
    EXPECT_TRUE(FileExists(a));
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_TRUE(DirectoryExists(dir.Path()));
    EXPECT_FALSE(DirectoryExists(a));
    dir.Write("b.txt", "a much longer previous content");
    CopyFileOver(a, dir.File("b.txt"));
    EXPECT_EQ(dir.Read("b.txt"), "content");
    EXPECT_THROW(CopyFileOver(dir.File("none"), dir.File("c.txt")), FileError);
    // A failed copy must not leave an empty or partial target.
    EXPECT_FALSE(FileExists(dir.File("c.txt")));
    EXPECT_TRUE(DeleteFileIfExists(a));
    EXPECT_FALSE(FileExists(a));
    // True again with the file already gone: the result says that the file is absent, not that
    // this call removed it.
    EXPECT_TRUE(DeleteFileIfExists(a));
    EXPECT_EQ(ReadFileBytes(dir.File("b.txt")), "content");
    EXPECT_THROW(ReadFileBytes(a), FileError);
}

}  // namespace
}  // namespace platform
