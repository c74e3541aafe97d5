// MainDir in the Windows registry: the host is a 32-bit program and writes
// HKEY_LOCAL_MACHINE\SOFTWARE\KormaVale in the 32-bit view; a 64-bit
// installer writes the 64-bit one. The 32-bit view wins.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/text/wide_text.h"
#include "shared/global_values.h"
#include "support/main_dir.h"

namespace {

// Writes MainDir in the 64-bit view (ScopedMainDir writes the 32-bit one and
// puts both back).
void Set64(const std::string& folder) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KormaVale", 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring text = platform::Utf8ToWide(folder);
    RegSetValueExW(key, L"MainDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

TEST(MainDirRegistry, The32BitViewComesFirstThenThe64BitOne) {
    test_support::ScopedMainDir mainDir;
    if (!mainDir.Writable()) GTEST_SKIP() << "MainDir cannot be written without administrator rights";
    Set64("C:\\Scuola64");
    EXPECT_EQ(shared::TKmParam().GetMainDir(), "C:\\Scuola64\\");
    mainDir.Set("C:\\Scuola32\\");
    EXPECT_EQ(shared::TKmParam().GetMainDir(), "C:\\Scuola32\\");
    mainDir.Remove();
    EXPECT_EQ(shared::TKmParam().GetMainDir(), "\\");
}

// Only a backslash ends a Windows folder: one written with a slash gets one.
TEST(MainDirRegistry, AFolderEndingWithASlashGetsABackslash) {
    test_support::ScopedMainDir mainDir;
    if (!mainDir.Writable()) GTEST_SKIP() << "MainDir cannot be written without administrator rights";
    mainDir.Set("C:/KormaVale/");
    EXPECT_EQ(shared::TKmParam().GetMainDir(), "C:/KormaVale/\\");
}

}  // namespace
