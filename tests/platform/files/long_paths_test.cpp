// The names Windows takes past MAX_PATH: made absolute, cleaned and prefixed
// when long, left as they are otherwise; the prefix taken off again for the
// names the user sees.
#include <gtest/gtest.h>

#include "platform/files/long_paths.h"

namespace platform {
namespace {

// A folder name that makes a path long whatever leads to it.
const std::wstring kDeep = std::wstring(125, L'a') + L"\\" + std::wstring(125, L'b');

TEST(LongPaths, LongNamesTakeThePrefixWhole) {
    struct Case {
        const char* what;
        std::wstring path;
        // Passed in, so the rows need not change the folder of the test process. It shows in the
        // result only where the path lacks a drive or a share: "\" plus kDeep takes just "E:" from
        // "E:\Scuola".
        std::wstring currentDir;
        std::wstring expected;
    } cases[] = {
        {"short absolute", L"C:\\Scuola\\usr/zel\\..\\lf", L"D:\\x", L"C:\\Scuola\\usr/zel\\..\\lf"},
        {"short relative in a short folder", L"ReMa0007.txt", L"C:\\Scuola", L"ReMa0007.txt"},
        {"long drive path, cleaned", L"C:/Scuola/./usr\\\\zel\\..\\" + kDeep + L"\\ReMa0007.txt", L"D:\\x",
         L"\\\\?\\C:\\Scuola\\usr\\" + kDeep + L"\\ReMa0007.txt"},
        {"long folder keeps its final separator", L"C:\\" + kDeep + L"\\", L"D:\\x", L"\\\\?\\C:\\" + kDeep + L"\\"},
        {"long UNC path", L"\\\\server\\share\\" + kDeep + L"\\f.txt", L"C:\\x",
         L"\\\\?\\UNC\\server\\share\\" + kDeep + L"\\f.txt"},
        {"UNC: \"..\" stops at the share", L"//server/share/../../" + kDeep, L"C:\\x",
         L"\\\\?\\UNC\\server\\share\\" + kDeep},
        {"long relative path", kDeep + L"\\..\\c.txt", L"C:\\Scuola",
         L"\\\\?\\C:\\Scuola\\" + std::wstring(125, L'a') + L"\\c.txt"},
        {"short relative name in a long folder", L"c.txt", L"C:\\" + kDeep, L"\\\\?\\C:\\" + kDeep + L"\\c.txt"},
        {"relative to the current folder's drive root", L"\\" + kDeep, L"E:\\Scuola", L"\\\\?\\E:\\" + kDeep},
        {"current folder already in the long form", L"c.txt", L"\\\\?\\C:\\" + kDeep,
         L"\\\\?\\C:\\" + kDeep + L"\\c.txt"},
        {"already prefixed", L"\\\\?\\C:\\" + kDeep + L"\\.\\x", L"D:\\x", L"\\\\?\\C:\\" + kDeep + L"\\.\\x"},
        {"already prefixed UNC", L"\\\\?\\UNC\\s\\h\\" + kDeep, L"D:\\x", L"\\\\?\\UNC\\s\\h\\" + kDeep},
        {"a device", L"\\\\.\\" + kDeep, L"D:\\x", L"\\\\.\\" + kDeep},
    };
    for (const Case& c : cases) EXPECT_EQ(LongPathForm(c.path, c.currentDir), c.expected) << c.what;
}

TEST(LongPaths, TheLimitIsWhereAFolderStopsFittingMaxPath) {
    // "C:\" is 3 characters, so with kLongPathLength - 4 more the path is one short of the limit
    // and stays as it is; the "y" added below reaches the limit and brings the prefix.
    const std::wstring justShort = L"C:\\" + std::wstring(kLongPathLength - 4, L'x');
    ASSERT_EQ(justShort.size(), kLongPathLength - 1);
    EXPECT_EQ(LongPathForm(justShort, L"D:\\"), justShort);
    EXPECT_EQ(LongPathForm(justShort + L"y", L"D:\\"), L"\\\\?\\" + justShort + L"y");
}

TEST(LongPaths, ThePrefixComesOffForTheUser) {
    EXPECT_EQ(WithoutLongPathPrefix(L"\\\\?\\C:\\" + kDeep), L"C:\\" + kDeep);
    // Cutting just "\\?\" would leave "UNC\server\share\x", a relative name; the "UNC\" has to go
    // too and the two leading backslashes come back.
    EXPECT_EQ(WithoutLongPathPrefix(L"\\\\?\\UNC\\server\\share\\x"), L"\\\\server\\share\\x");
    EXPECT_EQ(WithoutLongPathPrefix(L"C:\\Scuola"), L"C:\\Scuola");
    // A volume has no other name.
    EXPECT_EQ(WithoutLongPathPrefix(L"\\\\?\\Volume{1234}\\x"), L"\\\\?\\Volume{1234}\\x");
}

}  // namespace
}  // namespace platform
