// The settings files that come with sendflows and the values read from one
// (service_settings_*_test.cpp: where each system looks for them, which one
// is read).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sendflows/service_settings.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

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
        EXPECT_EQ(read.revocation, RevocationCheck::Tolerant);
        EXPECT_EQ(read.limits.connectSeconds, builtIn.limits.connectSeconds);
        EXPECT_EQ(read.limits.idleSeconds, builtIn.limits.idleSeconds);
        EXPECT_EQ(read.limits.maxAnswerBytes, builtIn.limits.maxAnswerBytes);
        EXPECT_EQ(read.limits.minBytesPerSecond, builtIn.limits.minBytesPerSecond);
        EXPECT_EQ(read.limits.slowSeconds, builtIn.limits.slowSeconds);
        EXPECT_EQ(read.developerFolder, "");
    }
}

TEST(ServiceSettingsValues, TheRevocationCheckIsTolerantUnlessTheFileSaysRigoroso) {
    test_support::TempDir dir;
    struct Case {
        const char* line;
        RevocationCheck check;
    } cases[] = {
        {"", RevocationCheck::Tolerant},
        {"ControlloRevoca=\r\n", RevocationCheck::Tolerant},
        {"ControlloRevoca=tollerante\r\n", RevocationCheck::Tolerant},
        {"ControlloRevoca=rigoroso\r\n", RevocationCheck::Strict},
        {"ControlloRevoca=Rigoroso\r\n", RevocationCheck::Strict},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string file = dir.Write("sendflows.ini", std::string("[Servizio]\r\n") + c.line);
        EXPECT_EQ(LoadServiceSettings(file).revocation, c.check);
    }
    const std::string file = dir.Write("sendflows.ini", "[Servizio]\r\nControlloRevoca=nessuno\r\n");
    EXPECT_THAT([&] { LoadServiceSettings(file); },
                testing::ThrowsMessage<SettingsError>(
                    testing::StrEq("Valore non valido per ControlloRevoca in " + file + ": serve tollerante o rigoroso")));
}

}  // namespace
}  // namespace sendflows
