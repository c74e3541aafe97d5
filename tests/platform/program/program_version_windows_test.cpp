// On Windows the program's version is read back from its own file: this test
// program is built with the programs' version resource.
#include <gtest/gtest.h>

#include "app_version.h"
#include "platform/program/program_version.h"

namespace platform {
namespace {

TEST(WindowsProgramVersion, IsReadFromTheVersionResource) {
    const std::optional<FileVersion> version = ProgramFileVersion();
    ASSERT_TRUE(version);
    EXPECT_EQ(VersionText(*version), KV_VERSION_TEXT);
    EXPECT_EQ(VersionLabel(version), "Versione: " + std::to_string(KV_VERSION_MAJOR) + "." +
                                         std::to_string(KV_VERSION_MINOR) + "." + std::to_string(KV_VERSION_PATCH));
}

}  // namespace
}  // namespace platform
