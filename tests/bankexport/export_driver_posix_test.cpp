// The export driver on a POSIX system when no log folder can be made: neither
// beside the program nor under the user's state folder ($XDG_STATE_HOME, which
// a test can point anywhere; Windows' local application data it cannot).
#include <gtest/gtest.h>

#include "export_driver_fixture.h"

namespace {

using namespace bank_test;

TEST_F(ExportDriverTest, ALogFolderThatCannotBeMadeStopsTheExport) {
    folder.Temp().Write("bin/var", "a file where the log folder should be");
    folder.Temp().Write("state", "a file where the user's state folder should be");
    const auto run = folder.Run("2", {"--lists", "12", "--id", "1", "--id2", "2"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "ERROR\nCartella non creata!!")) << run.err;
    ExpectNothingWritten();
}

}  // namespace
