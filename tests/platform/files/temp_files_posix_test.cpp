// The programs' own temporary files against a planted symbolic link and a full
// disk, made with POSIX's symlinks and its limit on the size of a process's
// files: files written anew instead of through the link, a failed write that
// keeps the earlier file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/errors.h"
#include "platform/files/paths.h"
#include "platform/files/temp_files.h"
#include "platform/files/textfile.h"
#include "support/file_faults.h"
#include "support/file_faults_posix.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test_support::NamesIn;
using test_support::TempDir;
using test_support::TempNameFor;

// Process 1 runs as long as a POSIX system does: its files are never stale.
TEST(TempFile, TheFilesOfARunningProcessAreKept) {
    TempDir dir;
    const std::string target = dir.File("ReMa0007.txt");
    dir.Write(ExtractFileName(TempNameFor(target, 1)), "a running process");
    EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), 0);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{ExtractFileName(TempNameFor(target, 1))});
}

TEST(TempFile, ALinkWithOurNameIsNoFileOfOursAndWhatItNamesIsKept) {
    TempDir dir;
    const long ended = test_support::EndedProcessId();
    const std::string target = dir.File("ReMa0007.txt");
    dir.Write(ExtractFileName(TempNameFor(target, ended)), "killed run");
    const std::string elsewhere = dir.Write("altrove.txt", "altrove");
    fs::create_symlink(elsewhere, TempNameFor(target, ended, "L1nk00"));

    EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), 1);
    EXPECT_EQ(NamesIn(dir.Path()),
              (std::vector<std::string>{ExtractFileName(TempNameFor(target, ended, "L1nk00")), "altrove.txt"}));
    EXPECT_EQ(dir.Read("altrove.txt"), "altrove");
}

// Every writer of the suite: writes `content` to `path`, on a disk that fills
// up at `limit` bytes when one is given.
using Limit = std::optional<rlim_t>;
const struct Writer {
    const char* name;
    std::function<void(const std::string&, const std::string&, const TempDir&, Limit)> write;
} kWriters[] = {
    {"TextFileWriter",
     [](const std::string& path, const std::string& content, const TempDir&, Limit limit) {
         std::optional<test_support::ScopedFileSizeLimit> full;
         if (limit) full.emplace(*limit);
         TextFileWriter writer(path);
         writer.Write(content);
         writer.Close();
     }},
    {"ReplaceFileAtomically",
     [](const std::string& path, const std::string& content, const TempDir&, Limit limit) {
         std::optional<test_support::ScopedFileSizeLimit> full;
         if (limit) full.emplace(*limit);
         ReplaceFileAtomically(path, content);
     }},
    {"CopyFileOver",
     [](const std::string& path, const std::string& content, const TempDir& dir, Limit limit) {
         const std::string source = dir.Write("sorgente", content);
         std::optional<test_support::ScopedFileSizeLimit> full;
         if (limit) full.emplace(*limit);
         CopyFileOver(source, path);
     }},
};

TEST(TempFile, APlantedLinkIsReplacedNeverWrittenThrough) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        TempDir elsewhere;
        const std::string victim = elsewhere.Write("victim.txt", "da non toccare");
        fs::create_symlink(victim, dir.File("c_modm.txt"));
        writer.write(dir.File("c_modm.txt"), "nuovo\r\n", dir, std::nullopt);
        EXPECT_EQ(elsewhere.Read("victim.txt"), "da non toccare");
        EXPECT_FALSE(fs::is_symlink(dir.File("c_modm.txt")));
        EXPECT_EQ(dir.Read("c_modm.txt"), "nuovo\r\n");
    }
}

TEST(TempFile, AFullDiskKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        TempDir dir;
        dir.Write("ordini.txt", "earlier");
        try {
            writer.write(dir.File("ordini.txt"), std::string(200000, 'x'), dir, 100000);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find("ordini.txt"), std::string::npos) << e.what();
        }
        EXPECT_EQ(dir.Read("ordini.txt"), "earlier");
        for (const std::string& name : NamesIn(dir.Path())) EXPECT_FALSE(IsOurTempFileName(name)) << name;
    }
}

}  // namespace
}  // namespace platform
