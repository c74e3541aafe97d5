// Delivery on a full disk, made with POSIX's limit on the size of a
// process's files (Windows has none).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bankexport/packaging.h"
#include "packaging_fixture.h"
#include "platform/errors.h"
#include "support/file_faults_posix.h"

namespace bankexport {
namespace {

TEST_F(FailedDeliveryTest, AFullDiskInAnyModeLeavesTheEarlierDelivery) {
    // Order files large enough to fill the "disk" while they are delivered.
    std::string orders;
    for (int i = 0; orders.size() < 300000; ++i) orders += "ordine " + std::to_string(i * 2654435761u) + "\r\n";
    temp.Write("work/ReMa0001.txt", orders);
    temp.Write("work/ReMa0002.txt", orders);
    for (int number = 1; number <= 14; ++number) {
        const BankMode& mode = *FindBankMode(std::to_string(number));
        SCOPED_TRACE("mode " + std::to_string(number));
        std::filesystem::remove_all(temp.File("dest"));
        temp.MakeDir("dest");
        const auto earlier = PlantEarlier(mode);
        {
            test_support::ScopedFileSizeLimit full(50000);
            EXPECT_THROW(DeliverFiles(mode, {"ReMa0001.txt", "ReMa0002.txt"}, Dest(), ui), platform::AppError);
        }
        EXPECT_EQ(DestContents(), earlier);
    }
}

}  // namespace
}  // namespace bankexport
