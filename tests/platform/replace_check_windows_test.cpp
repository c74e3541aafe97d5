// A file another program holds open (a viewer, the host, an antivirus scan)
// is refused before the action whose outcome it must record: the rename that
// would replace it needs it shared for writing and deleting.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/files/replace_check.h"
#include "platform/text/wide_text.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

TEST(ReplaceCheckWindows, AFileHeldOpenIsRefusedUnlessItsHolderSharesWritingAndDeleting) {
    test_support::TempDir dir;
    const std::string file = dir.Write("inviaFlusso.cds", "prima");
    struct Case {
        const char* holder;
        DWORD share;
        bool free;
    } cases[] = {
        {"reads, shares reading", FILE_SHARE_READ, false},
        {"reads, shares reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"reads, shares reading and deleting", FILE_SHARE_READ | FILE_SHARE_DELETE, false},
        {"reads, shares everything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        const HANDLE held = CreateFileW(Utf8ToWide(file).c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        if (c.free)
            EXPECT_NO_THROW(CheckFileFreeToReplace(file));
        else
            EXPECT_THAT([&] { CheckFileFreeToReplace(file); },
                        testing::ThrowsMessage<FileError>(testing::StrEq(
                            "Impossibile aggiornare il file \"" + file + "\": file in uso da un altro programma")));
        CloseHandle(held);
    }
    EXPECT_EQ(dir.Read("inviaFlusso.cds"), "prima");
    EXPECT_NO_THROW(CheckFileFreeToReplace(file));
}

}  // namespace
}  // namespace platform
