// The monthly export over an earlier archive another program holds open,
// shared with nobody: the run says the archive is in use, by its name, and
// the archive and its folder are left as they were.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/temp_files.h"
#include "support/file_faults.h"
#include "support/file_faults_windows.h"
#include "support/temp_dir.h"
#include "work_folder.h"

namespace {

TEST(MonthlyExportWindows, AnEarlierArchiveHeldOpenIsNamedAsInUseAndKept) {
    mx_test::MonthlyFolder folder;
    test_support::TempDir dest;
    const std::string earlier = dest.Write("viproann2012.zip", "archivio precedente");
    test_support::ProgramResult run;
    {
        test_support::HeldOpen holder(earlier, 0);
        run = mx_test::RunExporter(folder.Path(), {"1", "--dest", dest.Path(), "--vipro", "yes"});
    }
    EXPECT_NE(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("viproann2012.zip\":\nfile in uso da un altro programma"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("accesso negato"), std::string::npos) << run.err;
    EXPECT_EQ(dest.Read("viproann2012.zip"), "archivio precedente");
    for (const std::string& name : test_support::NamesIn(dest.Path()))
        EXPECT_FALSE(platform::IsOurTempFileName(name)) << name;
}

}  // namespace
