// Replays the fuzz corpora of both packet readers (seeds and every input that
// once broke them) through the normal, sanitized build: each file loads or is
// refused with a DatasetError, and what loads saves and loads back.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../../fuzz/dataset_fuzz_check.h"
#include "platform/files/textfile.h"
#include "support/run_program.h"

namespace platform {
namespace {

TEST(DatasetFuzzCorpus, EveryInputLoadsOrIsRefusedCleanly) {
    const std::filesystem::path root = test_support::SourcePath("fuzz/corpus");
    int files = 0;
    for (const char* target : {"xml_packet_fuzz", "binary_packet_fuzz"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / target)) {
            if (!entry.is_regular_file()) continue;
            SCOPED_TRACE(entry.path().string());
            ++files;
            EXPECT_TRUE(fuzz_support::CheckPacket(ReadFileBytes(entry.path().string())));
        }
    }
    EXPECT_GE(files, 10) << "the corpora are missing";
}

}  // namespace
}  // namespace platform
