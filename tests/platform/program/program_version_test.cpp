// The version label of the exporters: three of the four numbers, or nothing.
#include <gtest/gtest.h>

#include "platform/program/program_version.h"

namespace platform {
namespace {

TEST(ProgramVersion, LabelShowsThreeNumbersAndTextAllFour) {
    EXPECT_EQ(VersionLabel(FileVersion{2, 3, 8, 0}), "Versione: 2.3.8");
    EXPECT_EQ(VersionLabel(FileVersion{10, 0, 65535, 7}), "Versione: 10.0.65535");
    EXPECT_EQ(VersionLabel(std::nullopt), "");
    EXPECT_EQ(VersionText(FileVersion{2, 3, 8, 0}), "2.3.8.0");
}

}  // namespace
}  // namespace platform
