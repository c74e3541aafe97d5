#pragma once
// The binary form of a data packet, as the files the client-dataset component
// writes show it: what its reader and its writer share. A nested table is a
// descriptor (type word 0x050E, size = the number of descriptors below it,
// its nested tables' fields included) followed inline by its fields'
// descriptors and its own properties; the header counts every descriptor of
// every level. Its value in a record is a row count followed by whole records
// of its level.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/datasets/dataset_table.h"

namespace platform::binary_layout {

// Header constants as every packet the component writes carries them.
constexpr int32_t kHeaderVersion = 1;
constexpr int32_t kHeaderVersionExtended = 2;  // with a type 17, 18 or structured field
constexpr int32_t kHeaderSecond = 24;
constexpr int32_t kHeaderThird = 3;

// Field types (low 6 bits) and flags.
enum : uint16_t {
    kTypeInt = 1,
    kTypeUInt = 2,
    kTypeBool = 3,
    kTypeFloat = 4,
    kTypeBcd = 5,
    kTypeDate = 6,
    kTypeTime = 7,
    kTypeTimestamp = 8,
    kTypeString = 9,
    kTypeUnicode = 10,
    kTypeBytes = 11,
    kTypeNested = 14,
    kTypeNestedWord = 0x050E,  // whole word: a nested table as the component writes it
    kTypeSqlTimestamp = 17,
    kTypeFmtBcd = 18,
    kTypeAdt = 0x10C,  // whole word: a structured field
    kFlagVarying = 0x40,
    kFlagArray = 0x80,
};

enum : uint16_t { kAttrHidden = 1, kAttrReadOnly = 2, kAttrRequired = 4, kAttrLink = 8 };
enum : unsigned { kBitsValue = 0, kBitsNull = 1, kBitsUnchanged = 2 };

constexpr size_t kSqlTimestampSize = 16;
// The most bytes of a name a field descriptor holds.
constexpr size_t kDescriptorNameBytes = 31;

// The text of a property: its bytes up to the first NUL.
inline std::string PropertyText(const PacketProperty& p) {
    std::string_view text = p.data;
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    return std::string(text);
}

}  // namespace platform::binary_layout
