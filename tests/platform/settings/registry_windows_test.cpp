// The real registry, read-only: the 32-bit view first, then the 64-bit one;
// string values only, expanded; UTF-8 out.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/settings/registry.h"
#include "platform/text/wide_text.h"

namespace platform {
namespace {

// Checks ReadRegistryString against the live registry, under a key used by these tests alone. The
// fixture's Set writes string values into a chosen view, the test reads them back through the
// platform function, and the destructor deletes the key under both roots and in both views.
constexpr wchar_t kTestKey[] = L"SOFTWARE\\KormaVale-test";

// A test key of its own, removed from both views at the end.
class WindowsRegistryTest : public ::testing::Test {
protected:
    ~WindowsRegistryTest() override {
        // Runs after a failed assertion too. Results are ignored, because the key may be absent in
        // a given place or the rights may be lacking.
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) RegDeleteKeyExW(root, kTestKey, view, 0);
    }
    // False when the key cannot be written (HKEY_LOCAL_MACHINE without administrator rights).
    static bool Set(HKEY root, REGSAM view, const wchar_t* name, DWORD type, const std::wstring& text) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(root, kTestKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        // The size is in bytes and counts the terminating null: the 12 characters of
        // "C:\Scuola64\" make 13 * 2 = 26.
        const LSTATUS status = RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        return status == ERROR_SUCCESS;
    }
};

TEST_F(WindowsRegistryTest, ReadsStringValuesOnly) {
    ASSERT_TRUE(Set(HKEY_CURRENT_USER, 0, L"MainDir", REG_SZ, Utf8ToWide("C:\\Scuola città\\")));
    ASSERT_TRUE(Set(HKEY_CURRENT_USER, 0, L"Espansa", REG_EXPAND_SZ, L"%SystemRoot%\\kv"));
    HKEY key = nullptr;
    // Set writes text only, so the key is opened again by hand to store a number.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    const DWORD number = 5;
    RegSetValueExW(key, L"Numero", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);

    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER", "SOFTWARE\\KormaVale-test\\", "MainDir"), "C:\\Scuola città\\");
    // The short root name, a leading backslash and another case all reach the same value.
    EXPECT_EQ(ReadRegistryString("hkcu", "\\software\\kormavale-test", "maindir"), "C:\\Scuola città\\");
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // The expected text is built from the system's own answer, so the test holds wherever Windows
    // is installed.
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER", "SOFTWARE\\KormaVale-test", "Espansa"),
              WideToUtf8(std::wstring(windows, length)) + "\\kv");
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER", "SOFTWARE\\KormaVale-test", "Numero"), std::nullopt);
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER", "SOFTWARE\\KormaVale-test", "Manca"), std::nullopt);
    EXPECT_EQ(ReadRegistryString("HKEY_CURRENT_USER", "SOFTWARE\\KormaVale-manca", "MainDir"), std::nullopt);
    // An unknown root means no value, not an error.
    EXPECT_EQ(ReadRegistryString("HKEY_NESSUNA", "SOFTWARE\\KormaVale-test", "MainDir"), std::nullopt);
}

TEST_F(WindowsRegistryTest, MachineKeyFromThe32BitViewFirst) {
    if (!Set(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"MainDir", REG_SZ, L"C:\\Scuola64\\"))
        GTEST_SKIP() << "HKEY_LOCAL_MACHINE cannot be written without administrator rights";
    // Only the 64-bit view holds the value at this point, so this read proves the fallback.
    // Writing the 32-bit value earlier would hide it.
    EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE\\KormaVale-test\\", "MainDir"), "C:\\Scuola64\\");
    // Now both views hold a value and the 32-bit one must win. The write above succeeded, so a
    // refusal here is a failure and not a reason to skip.
    ASSERT_TRUE(Set(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"MainDir", REG_SZ, L"C:\\Scuola32\\"));
    EXPECT_EQ(ReadRegistryString("HKEY_LOCAL_MACHINE", "SOFTWARE\\KormaVale-test\\", "MainDir"), "C:\\Scuola32\\");
}

}  // namespace
}  // namespace platform
