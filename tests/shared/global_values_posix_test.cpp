// MainDir in the Linux registry stand-in: only the section of the KormaVale
// key counts, and a folder ending with this system's separator keeps it.
#include <gtest/gtest.h>

#include "shared/global_values.h"
#include "support/main_dir.h"
#include "support/temp_dir.h"

namespace {

TEST(MainDirStandIn, AValueUnderAnotherKeyIsNotTheFolder) {
    test_support::TempDir dir;
    test_support::ScopedEnv registry{"KORMAVALE_REGISTRY",
        dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Altro]\r\nMainDir=/no\r\n").c_str()};
    EXPECT_EQ(shared::TKmParam().GetMainDir(), "/");
}

TEST(MainDirStandIn, AFolderEndingWithASlashKeepsIt) {
    test_support::ScopedMainDir mainDir;
    mainDir.Set("/opt/kormavale/");
    EXPECT_EQ(shared::TKmParam().GetMainDir(), "/opt/kormavale/");
}

}  // namespace
