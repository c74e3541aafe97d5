// The settings files that come with sendflows (service_settings_*_test.cpp:
// where each system looks for them, which one is read).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sendflows/service_settings.h"
#include "support/run_program.h"

namespace sendflows {
namespace {

// The file the package installs in /etc, and the sample, keep the built-in
// values: an installation behaves as before until its administrator sets one.
TEST(ServiceSettingsPlaces, TheInstalledFileAndTheSampleHoldTheBuiltInValues) {
    const ServiceSettings builtIn;
    for (const char* file : {"packaging/sendflows.ini", "samples/sendflows/sendflows.ini"}) {
        SCOPED_TRACE(file);
        const ServiceSettings read = LoadServiceSettings(test_support::SourcePath(file));
        EXPECT_EQ(read.productionBaseUrl, builtIn.productionBaseUrl);
        EXPECT_EQ(read.testBaseUrl, builtIn.testBaseUrl);
        EXPECT_EQ(read.caFile, "");
        EXPECT_EQ(read.limits.connectSeconds, builtIn.limits.connectSeconds);
        EXPECT_EQ(read.limits.idleSeconds, builtIn.limits.idleSeconds);
        EXPECT_EQ(read.limits.maxAnswerBytes, builtIn.limits.maxAnswerBytes);
        EXPECT_EQ(read.limits.minBytesPerSecond, builtIn.limits.minBytesPerSecond);
        EXPECT_EQ(read.limits.slowSeconds, builtIn.limits.slowSeconds);
        EXPECT_EQ(read.developerFolder, "");
    }
}

}  // namespace
}  // namespace sendflows
