// On Linux the program's version is the one the build compiled in.
#include <gtest/gtest.h>

#include "app_version.h"
#include "platform/program/program_version.h"

namespace platform {
namespace {

TEST(ProgramVersion, IsTheBuildsVersion) {
    const std::optional<FileVersion> version = ProgramFileVersion();
    ASSERT_TRUE(version);
    EXPECT_EQ(VersionText(*version), KV_VERSION_TEXT);
}

}  // namespace
}  // namespace platform
