#pragma once
// The binary form of a data packet (little-endian; header, field descriptors,
// packet properties, records).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datasets/dataset_table.h"

namespace platform {

constexpr unsigned char kBinaryPacketSignature[4] = {0x96, 0x19, 0xE0, 0xBD};

bool HasBinaryPacketSignature(std::string_view bytes);

// Reads a binary packet; rows that are not part of the current view
// (originals, deleted rows) are left out. Throws DatasetError naming `name`.
std::unique_ptr<DatasetTable> ReadBinaryPacket(std::string_view bytes, const std::string& name);

// Writes the given rows of `table`: the header constants of the files seen
// in the field, records with status 0 and no change log.
void WriteBinaryPacket(const DatasetTable& table, const std::vector<uint32_t>& rows, std::string& out);

}  // namespace platform
