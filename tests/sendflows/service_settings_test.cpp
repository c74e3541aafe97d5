// Where sendflows looks for its settings, which file it reads, and the bounds
// of a call it takes from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/paths.h"
#include "sendflows/service_settings.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace sendflows {
namespace {

using test_support::ScopedEnv;
using test_support::TempDir;

TEST(ServiceSettingsPlaces, TheUsersFolderThenTheMachinesThenTheProgramsFolder) {
    TempDir dir;
    const std::string machine = "/etc/kormavale/sendflows.ini";
    const std::string beside = platform::ProgramDir() + "sendflows.ini";
    {
        ScopedEnv config("XDG_CONFIG_HOME", dir.File("config").c_str());
        EXPECT_EQ(SettingsFilePlaces(),
                  (std::vector<std::string>{dir.File("config/kormavale/sendflows.ini"), machine, beside}));
    }
    {
        // A relative XDG_CONFIG_HOME is not one: the home folder's .config.
        ScopedEnv config("XDG_CONFIG_HOME", "relativa");
        ScopedEnv home("HOME", dir.Path().c_str());
        EXPECT_EQ(SettingsFilePlaces(),
                  (std::vector<std::string>{dir.File(".config/kormavale/sendflows.ini"), machine, beside}));
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        EXPECT_EQ(SettingsFilePlaces(), (std::vector<std::string>{machine, beside}));
    }
}

TEST(ServiceSettingsPlaces, TheFileFoundFirstIsReadWholeAndANamedOneBeforeAll) {
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.File("config").c_str());
    const std::string user = dir.File("config/kormavale/sendflows.ini");
    EXPECT_NE(SettingsFileToRead(std::nullopt), user);

    dir.Write("config/kormavale/sendflows.ini",
              "[Servizio]\r\nTimeoutConnessione=7\r\nVelocitaMinima=2048\r\nTempoVelocitaMinima=30\r\n");
    EXPECT_EQ(SettingsFileToRead(std::nullopt), user);
    const TransportLimits limits = LoadServiceSettings(std::nullopt).limits;
    EXPECT_EQ(limits.connectSeconds, 7);
    EXPECT_EQ(limits.minBytesPerSecond, 2048);
    EXPECT_EQ(limits.slowSeconds, 30);

    // A named file is read alone: the user's values do not fill its gaps.
    const std::string named = dir.Write("altre.ini", "[Servizio]\r\nTimeoutInattivita=9\r\n");
    const TransportLimits fromNamed = LoadServiceSettings(named).limits;
    EXPECT_EQ(fromNamed.idleSeconds, 9);
    EXPECT_EQ(fromNamed.connectSeconds, TransportLimits{}.connectSeconds);
    EXPECT_EQ(fromNamed.minBytesPerSecond, TransportLimits{}.minBytesPerSecond);
    EXPECT_THROW(LoadServiceSettings(dir.File("mancante.ini")), SettingsError);
}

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
