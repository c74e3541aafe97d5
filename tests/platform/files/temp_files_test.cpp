// The programs' own temporary files: hidden names beside the target, and the
// removal of what a killed run left. A planted link and a full disk are in
// temp_files_posix_test.cpp.
#include "platform/files/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>

#include "platform/errors.h"
#include "platform/files/file_system.h"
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

// Follows a temporary file from its hidden name beside the target to its end: put in the target's
// place by Commit, deleted by the destructor, or left by a process that died and swept later. The
// name ties these together: it carries the writer's process id, which IsOurTempFileName reads back
// and by which RemoveStaleTempFiles tells an ended run from a live one.
TEST(TempFile, IsHiddenBesideItsTargetAndGoesUnlessCommitted) {
    TempDir dir;
    std::string path;
    {
        TempFile file(dir.File("intesa.zip"));
        path = file.Path();
        EXPECT_EQ(ExtractFilePath(path), test_support::NativePath(dir.Path() + "/"));
        EXPECT_TRUE(IsOurTempFileName(ExtractFileName(path)));
        // rfind from position 0 is a starts-with test, so the tail after the last dash is not
        // compared.
        EXPECT_EQ(ExtractFileName(path).rfind(".intesa.zip.kvtmp-" + std::to_string(CurrentProcessId()) + "-", 0), 0u) << path;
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

// A name of ours is a dot, a target name that is not empty, .kvtmp-, a process id in digits, a
// dash and six letters or digits, with at most one more dot and six-character tail. The target may
// itself be such a name, as in the third case. Each refused name breaks one part of this, such as
// AbC12 with five characters.
TEST(TempFile, NamesOfOursAndOfOthers) {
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
    // ASSERT, not EXPECT: without a match the process id below would mean nothing.
    ASSERT_TRUE(IsOurTempFileName(".a.kvtmp-4242-AbC123", &pid));
    EXPECT_EQ(pid, 4242);
}

TEST(TempFile, OnlyOurFilesOfEndedRunsAreRemoved) {
    TempDir dir;
    const long ended = test_support::EndedProcessId();
    const std::string target = dir.File("ReMa0007.txt");
    dir.Write(ExtractFileName(TempNameFor(target, ended)), "killed run");
    dir.Write(ExtractFileName(TempNameFor(target, ended, "zZ9zZ9")) + ".q1w2e3", "killed run, library's rewrite");
    dir.Write(ExtractFileName(TempNameFor(target, CurrentProcessId())), "this run's own");
    dir.Write("ReMa0007.txt.qrmn1i", "not ours");
    dir.Write(".appunti", "not ours");

    // Two go, the ended run's file and its rewrite with the extra tail. The file with this
    // process's id stays although its name has the same form.
    EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), 2);
    std::vector<std::string> kept = {ExtractFileName(TempNameFor(target, CurrentProcessId())), ".appunti",
                                     "ReMa0007.txt.qrmn1i"};
    // Vectors compare in order, and where the name with the process id falls is left to the sort.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(NamesIn(dir.Path()), kept);
}

TEST(TempFile, TheFirstFileWrittenInAFolderSweepsIt) {
    TempDir dir;
    const std::string leftover = TempNameFor(dir.File("param.cds"), test_support::EndedProcessId());
    dir.Write(ExtractFileName(leftover), "half");
    // Nothing here calls RemoveStaleTempFiles: the write itself clears the folder, which is new
    // and so has not been swept before.
    ReplaceFileAtomically(dir.File("param.cds"), "new");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"param.cds"});
}

}  // namespace
}  // namespace platform
