// The programs' own temporary files: hidden names beside the target, files
// written anew instead of through a planted link, a failed write that keeps
// the earlier file, and the removal of what a killed run left.
#include "platform/files/temp_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/errors.h"
#include "platform/files/paths.h"
#include "platform/files/textfile.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test_support::NamesIn;
using test_support::TempDir;
using test_support::TempNameFor;

// Follows a temporary file from its creation beside the target to its commit under the final name,
// or to its removal when it is dropped, its writer fails or its run has ended. The name carries
// the process id, which is how the sweep tells leftovers from files still in use. A table of
// writer functions then puts each way of writing a file through the same two trials, a link in the
// target's place and a disk that fills up.
TEST(TempFile, IsHiddenBesideItsTargetAndGoesUnlessCommitted) {
    TempDir dir;
    std::string path;
    {
        TempFile file(dir.File("intesa.zip"));
        path = file.Path();
        EXPECT_EQ(ExtractFilePath(path), dir.Path() + "/");
        EXPECT_TRUE(IsOurTempFileName(ExtractFileName(path)));
        EXPECT_EQ(ExtractFileName(path).rfind(".intesa.zip.kvtmp-" + std::to_string(getpid()) + "-", 0), 0u) << path;
        file.WriteAll("dati");
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(NamesIn(dir.Path()).empty());

    TempFile file(dir.File("intesa.zip"));
    file.WriteAll("dati");
    file.Commit(true);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"intesa.zip"});
    EXPECT_EQ(dir.Read("intesa.zip"), "dati");
}

TEST(TempFile, NamesOfOursAndOfOthers) {
    // The accepted form is a dot, the target's name, ".kvtmp-", a process id in digits, "-" and
    // six letters or digits, with an optional further dot and six more. Near misses differ in one
    // point: "AbC12" is one character short, "42x" is no number, and ".kvtmp-4242-AbC123" lacks
    // the target's name.
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        {".intesa.zip.kvtmp-4242-AbC123", true},
        {".intesa.zip.kvtmp-4242-AbC123.x9Y8z7", true},  // the archive library's rewrite of it
        {"..vidcons2011.zip.kvtmp-7-aaaaaa.kvtmp-7-bbbbbb", true},
        {"intesa.zip.kvtmp-4242-AbC123", false},  // not hidden
        {".intesa.zip.qrmn1i", false},             // the library's own name for a file not ours
        {"intesa.zip.qrmn1i", false},
        {".intesa.zip.kvtmp-4242-AbC12", false},
        {".intesa.zip.kvtmp--AbC123", false},
        {".intesa.zip.kvtmp-42x-AbC123", false},
        {".intesa.zip.kvtmp-4242-AbC1_3", false},
        {".kvtmp-4242-AbC123", false},
        {".appunti.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOurTempFileName(c.name), c.ours) << c.name;
    long pid = 0;
    // The optional second argument receives the process id found in the name.
    ASSERT_TRUE(IsOurTempFileName(".a.kvtmp-4242-AbC123", &pid));
    EXPECT_EQ(pid, 4242);
}

TEST(TempFile, OnlyOurFilesOfEndedRunsAreRemoved) {
    TempDir dir;
    // A process that has already ended, so files bearing its id count as leftovers.
    const long ended = test_support::EndedProcessId();
    const std::string target = dir.File("ReMa0007.txt");
    dir.Write(ExtractFileName(TempNameFor(target, ended)), "killed run");
    dir.Write(ExtractFileName(TempNameFor(target, ended, "zZ9zZ9")) + ".q1w2e3", "killed run, library's rewrite");
    dir.Write(ExtractFileName(TempNameFor(target, getpid())), "this run's own");
    // Process 1 runs as long as the system does, so a file with its id must be kept even though
    // this run did not create it.
    dir.Write(ExtractFileName(TempNameFor(target, 1)), "a running process");
    dir.Write("ReMa0007.txt.qrmn1i", "not ours");
    dir.Write(".appunti", "not ours");
    // A link with our name is not a file of ours: neither it nor what it names is touched.
    const std::string elsewhere = dir.Write("altrove.txt", "altrove");
    fs::create_symlink(elsewhere, TempNameFor(target, ended, "L1nk00"));

    // The two removed are the ended run's file and the library's rewrite of another; the link
    // bears the same ended id but is neither counted nor deleted.
    EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), 2);
    const std::vector<std::string> kept = {
        ExtractFileName(TempNameFor(target, 1)),      ExtractFileName(TempNameFor(target, ended, "L1nk00")),
        ExtractFileName(TempNameFor(target, getpid())), ".appunti", "ReMa0007.txt.qrmn1i", "altrove.txt"};
    // The list is compared in order with NamesIn, hence the sort; the names that start with a dot
    // come first.
    std::vector<std::string> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(NamesIn(dir.Path()), sorted);
    EXPECT_EQ(dir.Read("altrove.txt"), "altrove");
}

TEST(TempFile, TheFirstFileWrittenInAFolderSweepsIt) {
    TempDir dir;
    const std::string leftover = TempNameFor(dir.File("param.cds"), test_support::EndedProcessId());
    dir.Write(ExtractFileName(leftover), "half");
    // Nothing here calls RemoveStaleTempFiles: the writer itself has to clear the leftover, on its
    // first use in this new folder.
    ReplaceFileAtomically(dir.File("param.cds"), "new");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"param.cds"});
}

// Every writer of the suite: writes `content` to `path`, on a disk that fills
// up at `limit` bytes when one is given.
using Limit = std::optional<rlim_t>;
// One common signature lets the tests below run every writer through the same steps; a new way of
// writing files is covered by adding an entry.
const struct Writer {
    const char* name;
    std::function<void(const std::string&, const std::string&, const TempDir&, Limit)> write;
} kWriters[] = {
    {"TextFileWriter",
     [](const std::string& path, const std::string& content, const TempDir&, Limit limit) {
         // Declared before the writer and so destroyed after it: the writer's own cleanup still
         // runs under the limit, which ends when the function returns or throws.
         std::optional<test_support::ScopedFileSizeLimit> full;
         if (limit) full.emplace(*limit);
         TextFileWriter writer(path);
         writer.Write(content);
         // Called explicitly so that an error on closing reaches the test as an exception.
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
         // The source must be written before the limit starts. At 200000 bytes it would itself hit
         // the limit of 100000, and CopyFileOver would never be reached.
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
        // Looks at the entry itself without following it. The content check below would also pass
        // through a link, so it could not tell the two apart.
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
            // The content is twice the limit, so the write breaks off partway, with an earlier
            // file to preserve and an unfinished one to clear away.
            writer.write(dir.File("ordini.txt"), std::string(200000, 'x'), dir, 100000);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            // Just the target's name is required in the message, so the wording may differ from
            // writer to writer.
            EXPECT_NE(std::string(e.what()).find("ordini.txt"), std::string::npos) << e.what();
        }
        EXPECT_EQ(dir.Read("ordini.txt"), "earlier");
        // The folder is not expected to hold "ordini.txt" alone, because the CopyFileOver entry
        // leaves its "sorgente" there; only names of our temporary form are ruled out.
        for (const std::string& name : NamesIn(dir.Path())) EXPECT_FALSE(IsOurTempFileName(name)) << name;
    }
}

}  // namespace
}  // namespace platform
