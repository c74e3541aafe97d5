// A file another program holds open, as Windows tells it: every way the file
// layer opens, copies or replaces a file names it as in use, and a refused
// replacement leaves the folder as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "platform/files/textfile.h"
#include "support/file_faults.h"
#include "support/file_faults_windows.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using test_support::HeldOpen;
using test_support::TempDir;

// The reason that must close the message of every FileError raised for a held file; the rows below
// add the action that opens it.
constexpr char kInUse[] = "file in uso da un altro programma";

TEST(WindowsFilesInUse, EveryOpeningNamesTheFileInUse) {
    struct Case {
        const char* what;
        // What the holder still lets others do: 0 refuses any other opening, while read and write
        // without delete lets the file be read but not replaced or removed.
        DWORD share;
        std::function<void(const std::string& held, const TempDir& dir)> run;
        const char* action;
    } cases[] = {
        {"read, shared with nobody", 0, [](const std::string& held, const TempDir&) { ReadFileBytes(held); },
         "Impossibile aprire il file"},
        {"copied from", 0, [](const std::string& held, const TempDir& dir) { CopyFileOver(held, dir.File("copia.txt")); },
         "Impossibile aprire il file"},
        {"replaced, shared with nobody", 0,
         [](const std::string& held, const TempDir&) { ReplaceFileAtomically(held, "nuovo"); },
         "Impossibile scrivere il file"},
        {"replaced, shared without delete", FILE_SHARE_READ | FILE_SHARE_WRITE,
         [](const std::string& held, const TempDir&) { ReplaceFileAtomically(held, "nuovo"); },
         "Impossibile scrivere il file"},
    };
    for (const Case& c : cases) {
        // Each row gets its own folder, so a leftover of one cannot show up in the listing of the
        // next.
        TempDir dir;
        const std::string held = dir.Write("inviaFlusso.cds", "precedente");
        {
            // The holder lives in an inner block because the file must be let go before its
            // content is read below; with share 0 that reading would fail as well.
            HeldOpen holder(held, c.share);
            try {
                c.run(held, dir);
                ADD_FAILURE() << c.what << ": no error";
            } catch (const FileError& e) {
                EXPECT_EQ(std::string(e.what()), std::string(c.action) + " \"" + held + "\": " + kInUse) << c.what;
                EXPECT_EQ(e.SystemError(), EBUSY) << c.what;
            }
        }
        // The one name left proves that the failed copy made no "copia.txt" and that the failed
        // replacement left no temporary file beside the target.
        EXPECT_EQ(test_support::NamesIn(dir.Path()), std::vector<std::string>{"inviaFlusso.cds"}) << c.what;
        EXPECT_EQ(dir.Read("inviaFlusso.cds"), "precedente") << c.what;
    }
}

TEST(WindowsFilesInUse, StreamsTellInUseFromOtherFailures) {
    TempDir dir;
    const std::string path = dir.Write("a.txt", "x");
    {
        HeldOpen holder(path, 0);
        for (const char* mode : {"rb", "wb", "ab", "r+b"}) {
            // A call that sets no error leaves errno alone, so without this reset the EBUSY of one
            // mode could pass for that of the next.
            errno = 0;
            EXPECT_EQ(OpenFileStream(path, mode), nullptr) << mode;
            EXPECT_EQ(errno, EBUSY) << mode;
        }
    }
    // Once let go, it opens; a missing file stays missing.
    std::FILE* stream = OpenFileStream(path, "rb");
    ASSERT_NE(stream, nullptr);
    // The "x" is still there, so the refused "wb" did not empty the file before failing.
    EXPECT_EQ(std::fgetc(stream), 'x');
    std::fclose(stream);
    errno = 0;
    EXPECT_EQ(OpenFileStream(dir.File("manca.txt"), "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(WindowsFilesInUse, StreamsWriteAppendAndReadBack) {
    TempDir dir;
    const std::string path = dir.File("b.txt");
    std::FILE* stream = OpenFileStream(path, "wb");
    ASSERT_NE(stream, nullptr);
    std::fputs("uno\n", stream);
    std::fclose(stream);
    stream = OpenFileStream(path, "ab");
    ASSERT_NE(stream, nullptr);
    std::fputs("due\n", stream);
    std::fclose(stream);
    EXPECT_EQ(ReadFileBytes(path), "uno\ndue\n");  // binary: LF stays LF
}

// A second name must go again: a file that could not lose it gets none.
TEST(WindowsFilesInUse, AFileThatCouldNotLoseASecondNameGetsNone) {
    TempDir dir;
    const std::string path = dir.Write("ReMa0007.txt", "precedente");
    {
        // Taking a name off a file needs delete access, which this holder does not share. The link
        // is therefore refused with EBUSY at once, rather than made and then stuck.
        HeldOpen holder(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_EQ(AddHardLink(path, dir.File("secondo")), EBUSY);
    }
    // The read-only attribute belongs to the file and not to one of its names, so a second name
    // would be as hard to delete as the first. With no holder around, the answer is EACCES and not
    // EBUSY.
    test_support::SetReadOnly(path, true);
    EXPECT_EQ(AddHardLink(path, dir.File("secondo")), EACCES);
    // The attribute must go before the last block, where the same file has to accept a link.
    test_support::SetReadOnly(path, false);
    EXPECT_EQ(test_support::NamesIn(dir.Path()), std::vector<std::string>{"ReMa0007.txt"});
    {
        // With delete shared as well, the second name can come and go while the file is still open
        // under its first one.
        HeldOpen holder(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        // An ASSERT, because removing "secondo" tells nothing if the link was never made.
        ASSERT_EQ(AddHardLink(path, dir.File("secondo")), 0);
        EXPECT_EQ(RemoveFile(dir.File("secondo")), 0);
    }
}

}  // namespace
}  // namespace platform
