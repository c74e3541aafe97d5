// The atomic replacement of a file keeps its POSIX permission bits, which
// Windows does not have.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files/textfile.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(ReplaceFileAtomically, TheReplacedFileKeepsItsPermissions) {
    test_support::TempDir dir;
    const std::string path = dir.Write("param.cds", "old");
    chmod(path.c_str(), 0640);
    ReplaceFileAtomically(path, "new");
    EXPECT_EQ(dir.Read("param.cds"), "new");
    struct stat info {};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace platform
