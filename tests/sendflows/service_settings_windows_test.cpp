// Where sendflows looks for its settings on Windows: the user's roaming
// application data, then the machine's program data, then the program's
// folder, each under KormaVale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/paths.h"
#include "sendflows/service_settings.h"

namespace sendflows {
namespace {

// Windows names the same folders in the environment of every process.
std::string FolderOf(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

TEST(ServiceSettingsPlaces, TheUsersRoamingFolderThenTheMachinesThenTheProgramsFolder) {
    const std::string appData = FolderOf("APPDATA"), programData = FolderOf("ProgramData");
    ASSERT_FALSE(appData.empty());
    ASSERT_FALSE(programData.empty());
    EXPECT_EQ(SettingsFilePlaces(), (std::vector<std::string>{appData + "\\KormaVale\\sendflows.ini",
                                                              programData + "\\KormaVale\\sendflows.ini",
                                                              platform::ProgramDir() + "sendflows.ini"}));
}

}  // namespace
}  // namespace sendflows
