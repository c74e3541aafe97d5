// Copies delivered over earlier ones that Windows will not let go: held open
// by another program or marked read-only. The delivery is refused with the
// reason, and the destination keeps exactly what it held: the same names
// (no second name of an earlier file), the same bytes, the same attributes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "bankexport/packaging.h"
#include "packaging_fixture.h"
#include "platform/errors.h"
#include "support/file_faults_windows.h"

namespace bankexport {
namespace {

TEST_F(FailedDeliveryTest, AnEarlierCopyWindowsWillNotReplaceIsLeftAsItWas) {
    const BankMode& mode = *FindBankMode("8");
    ASSERT_EQ(mode.delivery, Delivery::CopyToFolder);
    struct Case {
        const char* what;
        std::optional<DWORD> share;  // held open with this sharing; none: read-only
        const char* reason;
    } cases[] = {
        {"held open, shared with nobody", DWORD(0), "file in uso da un altro programma"},
        {"held open, shared without delete", DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE),
         "file in uso da un altro programma"},
        {"read-only", std::nullopt, "accesso negato"},
    };
    // The first copy fails at once; the second after the first is in place,
    // which then goes back.
    for (const char* refused : {"ReMa0001.txt", "ReMa0002.txt"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + refused);
            std::filesystem::remove_all(temp.File("dest"));
            temp.MakeDir("dest");
            const auto earlier = PlantEarlier(mode);
            const std::string path = Dest() + refused;
            if (!c.share) test_support::SetReadOnly(path, true);
            std::map<std::string, DWORD> attributes;
            for (const auto& [name, bytes] : earlier) attributes[name] = test_support::AttributesOf(Dest() + name);
            {
                std::optional<test_support::HeldOpen> holder;
                if (c.share) holder.emplace(path, *c.share);
                try {
                    DeliverFiles(mode, {"ReMa0001.txt", "ReMa0002.txt"}, Dest(), ui);
                    ADD_FAILURE() << "delivered";
                } catch (const platform::FileError& e) {
                    EXPECT_EQ(std::string(e.what()), "Impossibile scrivere il file \"" + path + "\": " + c.reason);
                }
            }
            EXPECT_EQ(DestContents(), earlier);
            for (const auto& [name, bytes] : earlier)
                EXPECT_EQ(test_support::AttributesOf(Dest() + name), attributes[name]) << name;
            if (!c.share) test_support::SetReadOnly(path, false);
        }
    }
}

}  // namespace
}  // namespace bankexport
