// The registry stand-in of Linux: read-only, key and root matched without regard to case.
#include <gtest/gtest.h>

#include "platform/settings/inifile.h"
#include "platform/settings/registry.h"
#include "support/temp_dir.h"
#include "support/text_forms.h"

namespace platform {
namespace {

using test_support::ScopedEnv;
using test_support::TempDir;

// Checks ReadRegistryString against an INI file whose path comes from an environment variable, or
// from a fixed default when the variable is unset. Root and key together form the section name and
// the value name is the INI key, so a lookup ends in a string or in nullopt. The variable has to
// be set before the lookup, and the file is consulted again at each call, which lets one test swap
// its content between calls.
TEST(Registry, ReadsTheStandInNamedByTheEnvironment) {
    TempDir dir;
    const std::string file = dir.Write("registry.ini",
                                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale]\n"
                                       "MainDir=/opt/kormavale città/\n"
                                       "[HKEY_CURRENT_USER\\Software\\Altro\\]\n"
                                       "Valore=1\n");
    ScopedEnv registry("KORMAVALE_REGISTRY", file.c_str());
    EXPECT_EQ(RegistryStandInPath(), file);
    EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE\\KormaVale\\", "MainDir"), "/opt/kormavale città/");
    EXPECT_EQ(ReadRegistryString("hkey_local_machine", "software\\kormavale", "maindir"), "/opt/kormavale città/");
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER", "Software\\Altro", "Valore"), "1");
    // The root takes part in the match: the same key under another root has no value.
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER", "SOFTWARE\\KormaVale\\", "MainDir"), std::nullopt);
    EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE\\KormaVale\\", "Manca"), std::nullopt);
    // A parent key does not answer for its subkey; the path must match as a whole, apart from a
    // backslash at its end.
    EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE", "MainDir"), std::nullopt);
}

TEST(Registry, MissingStandInHasNoKeys) {
    TempDir dir;
    const std::string missing = dir.File("none.ini");
    ScopedEnv registry("KORMAVALE_REGISTRY", missing.c_str());
    EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE\\KormaVale\\", "MainDir"), std::nullopt);
    // The null pointer stands for an unset variable, in which case the default path is used.
    ScopedEnv unset("KORMAVALE_REGISTRY", nullptr);
    EXPECT_EQ(RegistryStandInPath(), "/etc/kormavale/registry.ini");
}

// Saved by a Windows editor the stand-in still names the folder; bytes that
// are not text stop the program naming the file, where reading no keys would
// put the installation folder at "/"; a file emptied has no keys.
TEST(Registry, TheStandInIsReadByItsMarkAndRefusedWhenNotText) {
    TempDir dir;
    const std::string file = dir.File("registry.ini");
    ScopedEnv registry("KORMAVALE_REGISTRY", file.c_str());
    dir.Write("registry.ini",
              "\xFF\xFE" + test_support::Utf16Bytes("[HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale]\r\nMainDir=/opt/città/\r\n", false));
    EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE\\KormaVale\\", "MainDir"), "/opt/città/");

    // The byte E0 followed by "/" is not valid UTF-8. With no mark the file is taken as UTF-8, not
    // as Windows-1252, so this save is refused.
    dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KormaVale]\nMainDir=/opt/citt\xE0/\n");
    try {
        ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE\\KormaVale\\", "MainDir");
        ADD_FAILURE() << "read";
    } catch (const IniTextError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Impossibile leggere il file delle impostazioni \"" + file + "\": testo UTF-8 non valido alla riga 2");
    }

    dir.Write("registry.ini", "");
    EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE\\KormaVale\\", "MainDir"), std::nullopt);
}

}  // namespace
}  // namespace platform
