// Where sendflows looks for its settings on Linux (the XDG user folder, then
// /etc, then the program's folder) and which file it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/paths.h"
#include "sendflows/service_settings.h"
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

// A file found empty is not passed over for the next place: it stops the
// program naming it, as a named one does.
TEST(ServiceSettingsPlaces, AFileFoundThatSaysNothingIsAnError) {
    TempDir dir;
    ScopedEnv config("XDG_CONFIG_HOME", dir.File("config").c_str());
    const std::string user = dir.Write("config/kormavale/sendflows.ini", "");
    try {
        LoadServiceSettings(std::nullopt);
        ADD_FAILURE() << "read";
    } catch (const SettingsError& e) {
        EXPECT_EQ(std::string(e.what()), "Impossibile leggere il file delle impostazioni \"" + user +
                                             "\": nessuna delle sezioni [Servizio], [Console] e [Sviluppo]");
    }
}

}  // namespace
}  // namespace sendflows
