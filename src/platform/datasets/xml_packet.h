#pragma once
// The XML form of a data packet: DATAPACKET / METADATA / FIELDS / ROWDATA.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datasets/dataset_table.h"

namespace platform {

// Parses a packet held in `bytes` (modified in place: the buffer is the
// parser's working memory). Rows of a change log that are not part of the
// current view (originals, deleted rows) are left out. Throws DatasetError
// naming `name`.
std::unique_ptr<DatasetTable> ReadXmlPacket(std::string& bytes, const std::string& name);

// The pugixml options the reader parses with (the benchmark's floor uses them too).
unsigned XmlPacketParseOptions();

// Writes the given rows of `table` (UTF-8, with declaration).
void WriteXmlPacket(const DatasetTable& table, const std::vector<uint32_t>& rows, std::string& out);

}  // namespace platform
