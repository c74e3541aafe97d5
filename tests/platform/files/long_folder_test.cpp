// A folder deeper than Windows' old MAX_PATH: the file layer writes, reads,
// replaces, links, lists and sweeps there as anywhere, and names its files
// as the user knows them.
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "platform/files/temp_files.h"
#include "platform/files/textfile.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

using test_support::TempDir;

// Three folders of 100 characters: past 260 wherever the test folder is.
std::string DeepFolder(const TempDir& dir) {
    const std::string part(100, 'd');
    return dir.MakeDir(part + "/" + part + "/Societ\xC3\xA0 " + part);
}

TEST(LongFolder, TheFileLayerWorksPastTheOldLimit) {
    TempDir dir;
    const std::string folder = AddTrailingSeparator(DeepFolder(dir));
    ASSERT_GT(folder.size(), 300u);
    const std::string file = folder + "ReMa0007.txt";

    EXPECT_EQ(CreateNewFile(file, "primo"), 0);
    EXPECT_EQ(CreateNewFile(file, "altro"), EEXIST);
    ReplaceFileAtomically(file, "secondo");
    EXPECT_EQ(ReadFileBytes(file), "secondo");
    const FileStatus status = StatPath(file);
    EXPECT_TRUE(status.regular);
    EXPECT_EQ(status.size, 7u);
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_TRUE(FolderReadable(folder));
    EXPECT_TRUE(FolderWritable(folder));
    EXPECT_TRUE(FileWritable(file));

    CopyFileOver(file, folder + "copia.txt");
    EXPECT_EQ(ReadFileBytes(folder + "copia.txt"), "secondo");
    EXPECT_EQ(AddHardLink(file, folder + "link.txt"), 0);
    EXPECT_EQ(RenameOver(folder + "link.txt", folder + "copia.txt"), 0);
    {
        TextFileWriter writer(folder + "testo.txt");
        writer.WriteLine("citt\xC3\xA0");
    }
    EXPECT_EQ(ReadFileBytes(folder + "testo.txt"), "citt\xE0\r\n");

    // What a killed run left is swept; what is listed is named plainly.
    const std::string stale = test_support::TempNameFor(file, test_support::EndedProcessId());
    ASSERT_EQ(CreateNewFile(stale, "resto"), 0);
    EXPECT_EQ(RemoveStaleTempFiles(folder), 1);
    {
        TempFile fresh(folder + "nuovo.txt");
        EXPECT_EQ(fresh.Path().rfind(folder, 0), 0u) << fresh.Path();
        fresh.WriteAll("nuovo");
        fresh.Commit(true);
    }
    EXPECT_EQ(test_support::NamesIn(folder),
              (std::vector<std::string>{"ReMa0007.txt", "copia.txt", "nuovo.txt", "testo.txt"}));

    EXPECT_TRUE(DeleteFileIfExists(file));
    EXPECT_FALSE(FileExists(file));
}

TEST(LongFolder, AnErrorNamesTheFileAsGiven) {
    TempDir dir;
    const std::string missing = AddTrailingSeparator(DeepFolder(dir)) + "manca.txt";
    try {
        ReadFileBytes(missing);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "Impossibile aprire il file \"" + missing + "\": file o cartella inesistente");
    }
}

}  // namespace
}  // namespace platform
