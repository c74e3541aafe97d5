// libFuzzer target: the binary form of data packets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dataset_fuzz_check.h"
#include "platform/datasets/binary_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!platform::HasBinaryPacketSignature(bytes)) return 0;  // the other target's inputs
    if (!fuzz_support::CheckPacket(bytes)) std::abort();
    return 0;
}
