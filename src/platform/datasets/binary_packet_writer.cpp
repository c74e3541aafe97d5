// Writes the binary form of a data packet (binary_packet_layout.h). Where
// the component leaves a choice to its writer, this one writes:
//   - Strings are cut to their WIDTH; a string field without a width gets the
//     length of its longest value.
//   - An empty, non-null text as the component stores it: one NUL character.
//   - A name longer than a descriptor holds: cut there, and whole in the
//     FIELDNAME property, after the field's other properties.
#include "platform/datasets/binary_packet.h"

#include <algorithm>
#include <cstring>

#include "platform/datasets/bcd_value.h"
#include "platform/datasets/binary_packet_layout.h"
#include "platform/text/datetime.h"
#include "platform/text/encoding.h"
#include "platform/text/utf16.h"
#include "platform/text/utf8.h"
#include "platform/errors.h"

namespace platform {

namespace {

using namespace binary_layout;

// Appends to a string that the caller owns and that must outlive the Writer. Numbers go out lowest
// byte first, whatever the host's byte order. Size() and the `at` of PatchU16 count from the start
// of the whole string, which may hold bytes from before.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    // Emits the low `size` bytes of the value and drops the rest without an error, so callers
    // check ranges first: 0x1234 in 2 bytes gives 34 12. The size must not exceed 8, since
    // shifting a 64-bit value by 64 or more is undefined.
    void Unsigned(uint64_t value, size_t size) {
        for (size_t i = 0; i < size; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    void U8(uint8_t v) { Unsigned(v, 1); }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void I32(int32_t v) { Unsigned(static_cast<uint32_t>(v), 4); }
    // The bits are copied with memcpy because reading a double through an integer pointer would
    // break the aliasing rules.
    void F64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        Unsigned(u, 8);
    }
    void Bytes(std::string_view b) { out_.append(b); }
    // One length byte and then the name, hence the limit of 255. The name is already in the code
    // page; it is turned back to UTF-8 just for the message.
    void ShortName(std::string_view name) {
        if (name.size() > 255) throw DatasetError("Nome di proprietà troppo lungo: \"" + Cp1252ToUtf8(name.substr(0, 64)) + "...\"");
        U8(static_cast<uint8_t>(name.size()));
        Bytes(name);
    }
    size_t Size() const { return out_.size(); }
    // Overwrites two bytes appended earlier, for a value known only after the bytes that follow it
    // are out. Both must exist already, as nothing here extends the string.
    void PatchU16(size_t at, uint16_t v) {
        out_[at] = static_cast<char>(v & 0xFF);
        out_[at + 1] = static_cast<char>(v >> 8);
    }

private:
    std::string& out_;
};

void WriteProperty(Writer& w, const PacketProperty& p) {
    w.ShortName(p.name);
    w.U16(p.size);
    w.U16(p.type);
    // Array data is preceded by its element count in 4 bytes: 12 bytes of data with size 4 give 3.
    // The test for size 0 avoids a division by zero.
    if (p.type & kFlagArray) {
        w.I32(static_cast<int32_t>(p.size == 0 ? 0 : p.data.size() / p.size));
    } else if (p.type & kFlagVarying) {
        // For a varying property `size` is the width of the length prefix, not of the data: 5
        // bytes with size 2 go out as 05 00 and then the data.
        w.Unsigned(p.data.size(), p.size);
    }
    w.Bytes(p.data);
}

// The count takes 2 bytes, so a longer list is refused before any of it is written. The caller
// supplies the message because it knows whose list this is.
void WriteProperties(Writer& w, const std::vector<PacketProperty>& props, const std::string& tooMany) {
    if (props.size() > UINT16_MAX) throw DatasetError(tooMany);
    w.U16(static_cast<uint16_t>(props.size()));
    for (const PacketProperty& p : props) WriteProperty(w, p);
}

// The data is 2 bytes, low byte first: 300 is stored as 2C 01.
PacketProperty UIntProperty(std::string name, uint16_t value) {
    PacketProperty p{std::move(name), 2, kTypeUInt, {}};
    p.data = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    return p;
}

// How each field is written: type, size and the longest value a string may hold.
struct FieldLayout {
    uint16_t type = 0;
    // The meaning follows the type: the bytes of a value for fixed types (a Bcd value takes `slot`
    // bytes instead), the width of the length prefix for varying ones, the number of descriptors
    // below for a nested table.
    uint16_t size = 0;
    bool varying = false;
    int width = 0;  // String/WideString: characters kept; Bcd: digits
    int slot = 0;   // Bcd: bytes each value takes
    std::vector<FieldLayout> children{};  // a nested table's fields
};

// Rows of one level: the packet's (the rows asked for), or those of one
// nested value (all of them).
struct LevelRows {
    // Both pointers are borrowed, so the table and the list must outlive this object.
    const DatasetTable* table;
    const std::vector<uint32_t>* rows;  // nullptr: every row

    uint32_t Count() const { return rows ? static_cast<uint32_t>(rows->size()) : table->RowCount(); }
    // `i` is a position in the level, not a row number: with rows {5, 2}, Row(0) returns table row
    // 5.
    const uint64_t* Row(uint32_t i) const { return table->Row(rows ? (*rows)[i] : i); }
};

// The longest text of a string field over every value of its level, in characters.
size_t LongestText(const std::vector<LevelRows>& level, int f) {
    // Starting from 1 keeps the width above 0 when all values are null or empty, or when the level
    // has no rows.
    size_t longest = 1;
    for (const LevelRows& rows : level) {
        for (uint32_t i = 0; i < rows.Count(); ++i) {
            const uint64_t* row = rows.Row(i);
            if (rows.table->IsNull(row, f)) continue;
            longest = std::max(longest, CountUtf8Chars(DatasetTable::Text(row, f)));
        }
    }
    return longest;
}

// Declared ahead because LayoutOf and LayoutsOf call each other, one round for each depth of
// nested tables.
std::vector<FieldLayout> LayoutsOf(const std::vector<FieldDef>& defs, const std::vector<LevelRows>& level);
void CountDescriptors(const std::vector<FieldLayout>& layouts, size_t& count, bool& extended);

// Settles how one field is written before any byte goes out, so that descriptors and values follow
// the same decision. `level` holds the rows of all tables that share this definition, and `f` is
// the field's index in them.
FieldLayout LayoutOf(const FieldDef& def, const std::vector<LevelRows>& level, int f) {
    FieldLayout l;
    switch (def.type) {
        case FieldType::Int8: l = {kTypeInt, 1}; break;
        case FieldType::Int16: l = {kTypeInt, 2}; break;
        case FieldType::Int32: l = {kTypeInt, 4}; break;
        case FieldType::Int64: l = {kTypeInt, 8}; break;
        case FieldType::UInt8: l = {kTypeUInt, 1}; break;
        case FieldType::UInt16: l = {kTypeUInt, 2}; break;
        case FieldType::UInt32: l = {kTypeUInt, 4}; break;
        case FieldType::Float: l = {kTypeFloat, 8}; break;
        case FieldType::Bcd: {
            l.type = SameTextAscii(def.packetType, "fixedFMT") ? kTypeFmtBcd : kTypeBcd;
            // A size of zero or less takes the default; the clamp then holds the width between 1
            // and kBcdMaxDigits.
            l.width = std::clamp(def.size > 0 ? def.size : kBcdDefaultWidth, 1, kBcdMaxDigits);
            const int needed = BcdSizeForWidth(l.width);
            // The size read is kept when it holds the digits.
            l.size = static_cast<uint16_t>(def.binarySize >= needed && def.binarySize <= BcdSizeForWidth(kBcdMaxDigits)
                                               ? def.binarySize
                                               : needed);
            // A slot smaller than the size is raised to it.
            l.slot = std::max<int>(l.size, def.binarySlot);
            break;
        }
        case FieldType::Boolean: l = {kTypeBool, 2}; break;
        case FieldType::Date: l = {kTypeDate, 4}; break;
        case FieldType::Time: l = {kTypeTime, 4}; break;
        case FieldType::DateTime:
            if (SameTextAscii(def.packetType, "SQLdateTime")) l = {kTypeSqlTimestamp, kSqlTimestampSize};
            else l = {kTypeTimestamp, 8};
            break;
        case FieldType::Memo:
        case FieldType::Blob: l = {kTypeBytes, 4, true}; break;
        case FieldType::Nested: {
            // A nested table is described once but has separate contents in each parent row.
            // Gathering all non-null values lets a string without a width be measured over all of
            // them: longest texts of 3 and 8 characters under two parents give a width of 8 for
            // both.
            std::vector<LevelRows> values;
            for (const LevelRows& rows : level)
                for (uint32_t i = 0; i < rows.Count(); ++i)
                    if (!rows.table->IsNull(rows.Row(i), f)) values.push_back({&rows.table->Nested(rows.Row(i), f), nullptr});
            l.type = kTypeNestedWord;
            l.children = LayoutsOf(def.nested, values);
            // The size counts every descriptor below the table, at every level.
            size_t below = 0;
            bool extended = false;
            CountDescriptors(l.children, below, extended);
            // Checked before the cast to 16 bits, which would wrap 65536 to 0.
            if (below > UINT16_MAX) throw DatasetError("Troppi campi nella tabella annidata \"" + def.name + "\"");
            l.size = static_cast<uint16_t>(below);
            break;
        }
        case FieldType::Adt: l = {kTypeAdt, static_cast<uint16_t>(std::max(def.size, 0))}; break;
        case FieldType::String:
        case FieldType::WideString: {
            l.type = def.type == FieldType::String ? kTypeString : kTypeUnicode;
            l.varying = true;
            // No declared width: the longest value decides it.
            l.width = def.size > 0 ? def.size : static_cast<int>(std::min<size_t>(LongestText(level, f), 32767));
            // 32767 is the highest width whose doubled byte count, 65534, still fits the 16-bit
            // WIDTH of a wide string. Both string types share the cap.
            l.width = std::min(l.width, 32767);
            // WIDTH counts bytes; the length prefix takes 2 bytes from 255 up.
            const size_t widthBytes = static_cast<size_t>(l.width) * (l.type == kTypeUnicode ? 2 : 1);
            // A prefix width of 1 or 2 in the definition wins over the computed one. Otherwise a
            // wide string of 127 characters (254 bytes) gets 1 byte and one of 128 (256 bytes)
            // gets 2. WriteValue later cuts each text to what the prefix can count.
            l.size = def.binarySize == 1 || def.binarySize == 2 ? static_cast<uint16_t>(def.binarySize)
                                                                : (widthBytes >= 255 ? 2 : 1);
            break;
        }
    }
    return l;
}

// Entry i belongs to defs[i]; WriteDescriptors and WriteRecords rely on this shared index.
std::vector<FieldLayout> LayoutsOf(const std::vector<FieldDef>& defs, const std::vector<LevelRows>& level) {
    std::vector<FieldLayout> layouts;
    layouts.reserve(defs.size());
    for (size_t f = 0; f < defs.size(); ++f) layouts.push_back(LayoutOf(defs[f], level, static_cast<int>(f)));
    return layouts;
}

// The header counts the descriptors of every level; its version word is 2
// with any field of type 17, 18, a structured field or a nested table.
void CountDescriptors(const std::vector<FieldLayout>& layouts, size_t& count, bool& extended) {
    // Both results accumulate through the recursion, so the caller starts with 0 and false. Two
    // plain fields and a nested table of three count 6, and the nested table sets `extended`.
    for (const FieldLayout& l : layouts) {
        ++count;
        extended |= l.type == kTypeSqlTimestamp || l.type == kTypeFmtBcd || l.type == kTypeAdt || l.type == kTypeNestedWord;
        CountDescriptors(l.children, count, extended);
    }
}

PacketProperty FieldNameProperty(const std::string& name) {
    // The size stored below includes the closing NUL, so the longest name accepted is 65534 bytes.
    if (name.size() >= UINT16_MAX) throw DatasetError("Nome di campo troppo lungo: \"" + Cp1252ToUtf8(name.substr(0, 64)) + "...\"");
    return PacketProperty{kFieldNameProperty, static_cast<uint16_t>(name.size() + 1), 0x8000 | kTypeString, name + '\0'};
}

// The properties of a field: subtype, decimals and width as the component
// orders them, then those kept from the file read. A name longer than a
// descriptor holds travels whole in FIELDNAME. `name` is in the code page.
std::vector<PacketProperty> PropertiesOf(const FieldDef& def, const FieldLayout& l, const std::string& name) {
    std::vector<PacketProperty> props;
    std::string subtype = def.blobSubtype;
    // A memo without a stored subtype is still marked as text.
    if (subtype.empty() && def.type == FieldType::Memo) subtype = "Text";
    if (!subtype.empty() && def.type != FieldType::Adt && def.type != FieldType::Nested)
        props.push_back(TextProperty("SUBTYPE", subtype));
    switch (def.type) {
        case FieldType::Bcd:
            // Decimals cannot exceed the digits: 12 decimals at width 10 are written as 10.
            props.push_back(UIntProperty("DECIMALS", static_cast<uint16_t>(std::clamp(def.decimals, 0, l.width))));
            props.push_back(UIntProperty("WIDTH", static_cast<uint16_t>(l.width)));
            break;
        case FieldType::String: props.push_back(UIntProperty("WIDTH", static_cast<uint16_t>(l.width))); break;
        case FieldType::WideString: props.push_back(UIntProperty("WIDTH", static_cast<uint16_t>(l.width * 2))); break;
        case FieldType::Memo:
        case FieldType::Blob:
            if (def.size > 0) props.push_back(UIntProperty("WIDTH", static_cast<uint16_t>(std::min(def.size, 65535))));
            break;
        default: break;
    }
    bool nameWritten = false;
    for (const PacketProperty& p : def.otherProperties) {
        // At most one FIELDNAME comes out of this loop, in the place of the first one read; later
        // ones are dropped. After a rename, a property built from the current name replaces the
        // old one.
        if (!IsFieldNameProperty(p)) {
            props.push_back(p);
        } else if (!nameWritten) {
            // Kept as read while it holds the field's name.
            props.push_back(PropertyText(p) == name ? p : FieldNameProperty(name));
            nameWritten = true;
        }
    }
    if (!nameWritten && name.size() > kDescriptorNameBytes) props.push_back(FieldNameProperty(name));
    return props;
}

// Walks the tree depth first: a nested table's descriptor and properties, then its children's
// descriptors, then its own parameters. `layouts` must come from LayoutsOf on the same
// definitions.
void WriteDescriptors(Writer& w, const std::vector<FieldDef>& defs, const std::vector<FieldLayout>& layouts) {
    for (size_t f = 0; f < defs.size(); ++f) {
        const FieldDef& def = defs[f];
        const FieldLayout& l = layouts[f];
        const std::string name = Utf8ToCp1252(def.name);
        // The cut comes after the conversion because the limit counts code page bytes, where one
        // byte is one character.
        w.ShortName(std::string_view(name).substr(0, kDescriptorNameBytes));
        w.U16(l.size);
        w.U16(static_cast<uint16_t>(l.type | (l.varying ? kFlagVarying : 0)));
        w.U16(static_cast<uint16_t>((def.hidden ? kAttrHidden : 0) | (def.readOnly ? kAttrReadOnly : 0) |
                                    (def.required ? kAttrRequired : 0) | (def.link ? kAttrLink : 0)));
        const std::vector<PacketProperty> props = PropertiesOf(def, l, name);
        WriteProperties(w, props, "Troppe proprietà per il campo \"" + def.name + "\"");
        if (def.type == FieldType::Nested) {
            WriteDescriptors(w, def.nested, l.children);
            WriteProperties(w, def.nestedParams, "Troppi parametri per la tabella annidata \"" + def.name + "\"");
        }
    }
}

void WriteBcd(Writer& w, const FieldDef& def, const FieldLayout& l, double value) {
    // Decimals are limited to the field's digits, as in its DECIMALS property, and also to 63.
    const int places = std::clamp(def.decimals, 0, std::min(l.width, 63));
    const std::optional<std::string> bcd = DoubleToBcd(value, l.width, places, l.size, l.slot);
    if (!bcd)
        throw DatasetError("Il valore " + std::to_string(value) + " non entra nel campo \"" + def.name + "\" (" +
                           std::to_string(l.width) + " cifre)");
    w.Bytes(*bcd);
}

// Takes 16 bytes: six 2-byte parts from year to second, then the milliseconds in 4. For
// 13:45:30.250 the time is 49530250 ms, which splits into 13, 45, 30 and 250.
void WriteSqlTimestamp(Writer& w, double value) {
    const DayAndTime parts = SplitDateTime(value);
    int y, m, d;
    DecodeDate(static_cast<double>(parts.day), y, m, d);
    const int64_t ms = parts.ms;
    for (int64_t part : {int64_t{y}, int64_t{m}, int64_t{d}, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60})
        w.Unsigned(static_cast<uint64_t>(part), 2);
    w.Unsigned(static_cast<uint64_t>(ms % 1000), 4);
}

// The prefix counts bytes, and the caller must already have cut the text to fit it, because
// Unsigned would silently shorten a larger length. With a 1-byte prefix an empty String goes out
// as 01 00.
void WriteText(Writer& w, std::string_view bytes, const FieldLayout& l, std::string_view emptyForm) {
    if (bytes.empty()) bytes = emptyForm;
    w.Unsigned(bytes.size(), l.size);
    w.Bytes(bytes);
}

void WriteRecords(Writer& w, const LevelRows& level, const std::vector<FieldLayout>& layouts);

// Expects a non-null value and the layout its descriptor was written from. The sizes must agree
// with that descriptor, since no marker separates one value from the next.
void WriteValue(Writer& w, const DatasetTable& table, const uint64_t* row, int f, const FieldLayout& l) {
    const FieldDef& def = table.fields[f];
    switch (def.type) {
        case FieldType::Int8:
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::Int64:
        case FieldType::UInt8:
        case FieldType::UInt16:
        case FieldType::UInt32:
            // Taking the low bytes keeps the two's complement form of negatives: -2 in an Int16
            // field is FE FF.
            w.Unsigned(static_cast<uint64_t>(DatasetTable::Int(row, f)), l.size);
            break;
        case FieldType::Boolean: w.U16(DatasetTable::Int(row, f) ? 1 : 0); break;
        case FieldType::Float: w.F64(DatasetTable::Double(row, f)); break;
        case FieldType::Bcd: WriteBcd(w, def, l, DatasetTable::Double(row, f)); break;
        case FieldType::Date:
            w.I32(static_cast<int32_t>(SplitDateTime(DatasetTable::Double(row, f)).day + kDateDelta));
            break;
        case FieldType::Time: w.I32(static_cast<int32_t>(SplitDateTime(DatasetTable::Double(row, f)).ms)); break;
        case FieldType::DateTime: {
            if (l.type == kTypeSqlTimestamp) {
                WriteSqlTimestamp(w, DatasetTable::Double(row, f));
                break;
            }
            const DayAndTime parts = SplitDateTime(DatasetTable::Double(row, f));
            // The shifted day is turned into milliseconds before the time of day is added, so the
            // double holds a single count of milliseconds.
            w.F64(static_cast<double>((parts.day + kDateDelta) * kMsPerDay + parts.ms));
            break;
        }
        case FieldType::String: {
            // One byte per character in the code page: the width in characters is the width in bytes.
            const std::string bytes = Utf8ToCp1252(CutToChars(DatasetTable::Text(row, f), l.width));
            // A 1-byte prefix kept from the definition can be too narrow for the width, so the
            // bytes are cut again: width 300 with such a prefix writes at most 255 bytes.
            WriteText(w, std::string_view(bytes).substr(0, l.size == 1 ? 255 : 65535), l, std::string_view("\0", 1));
            break;
        }
        case FieldType::WideString: {
            const std::string bytes = EncodeUtf16Le(CutToUtf16Units(DatasetTable::Text(row, f), l.width));
            // The limits are even because each unit takes 2 bytes; 255 would leave half of one.
            WriteText(w, CutUtf16Le(bytes, l.size == 1 ? 254 : 65534), l, std::string_view("\0\0", 2));
            break;
        }
        case FieldType::Memo: {
            const std::string bytes = SameTextAscii(def.blobSubtype, "WideText")
                                          ? EncodeUtf16Le(DatasetTable::Text(row, f))
                                          : Utf8ToCp1252(DatasetTable::Text(row, f));
            // Unlike a string, an empty memo is written with length 0 and no NUL.
            w.Unsigned(bytes.size(), 4);
            w.Bytes(bytes);
            break;
        }
        case FieldType::Blob: {
            const std::string_view bytes = DatasetTable::Text(row, f);
            w.Unsigned(bytes.size(), 4);
            w.Bytes(bytes);
            break;
        }
        case FieldType::Nested: {
            const DatasetTable& nested = table.Nested(row, f);
            // The row count precedes the records, which go through WriteRecords again with their
            // own status bytes and null bits. An empty table writes a count of 0 and nothing more.
            w.I32(static_cast<int32_t>(nested.RowCount()));
            WriteRecords(w, {&nested, nullptr}, l.children);
            break;
        }
        case FieldType::Adt: break;  // its children carry the values
    }
}

// Every record as current: status 0, then 2 bits per field of this level.
void WriteRecords(Writer& w, const LevelRows& level, const std::vector<FieldLayout>& layouts) {
    const DatasetTable& table = *level.table;
    // Four fields share a byte, rounded up: 5 fields need 2 bytes.
    const size_t bitBytes = (table.FieldCount() + 3) / 4;
    std::string bits;
    for (uint32_t i = 0; i < level.Count(); ++i) {
        const uint64_t* row = level.Row(i);
        w.U8(0);
        bits.assign(bitBytes, '\0');
        for (int f = 0; f < table.FieldCount(); ++f) {
            const unsigned code = layouts[f].type == kTypeAdt ? kBitsUnchanged : (table.IsNull(row, f) ? kBitsNull : kBitsValue);
            // Field 5, for example, goes to byte 1, shifted left by 2 bits.
            bits[f / 4] = static_cast<char>(bits[f / 4] | (code << (2 * (f % 4))));
        }
        w.Bytes(bits);
        // Null fields add no bytes here, so the bits above are what tells which values follow.
        // Values keep the field order.
        for (int f = 0; f < table.FieldCount(); ++f)
            if (!table.IsNull(row, f)) WriteValue(w, table, row, f, layouts[f]);
    }
}

// Works in two passes. The layouts scan the data first, because the header needs the descriptor
// count and version, and the descriptors need the string widths. Then header, descriptors,
// parameters and records are appended in that order. An exception in the second pass leaves a
// partial packet in `out`, for the caller to discard.
void WriteTable(const DatasetTable& table, const std::vector<uint32_t>& rows, std::string& out) {
    const LevelRows level{&table, &rows};
    const std::vector<FieldLayout> layouts = LayoutsOf(table.fields, {level});
    size_t descriptors = 0;
    bool extended = false;
    CountDescriptors(layouts, descriptors, extended);
    if (descriptors > UINT16_MAX) throw DatasetError("Troppi campi per un pacchetto dati binario");

    Writer w(out);
    const size_t start = w.Size();
    w.Bytes(std::string_view(reinterpret_cast<const char*>(kBinaryPacketSignature), 4));
    w.I32(extended ? kHeaderVersionExtended : kHeaderVersion);
    w.I32(kHeaderSecond);
    w.U16(static_cast<uint16_t>(descriptors));
    w.I32(static_cast<int32_t>(level.Count()));
    w.I32(kHeaderThird);
    const size_t headerSizeAt = w.Size();
    // Placeholder: the header's length is known only once descriptors and parameters are out, and
    // is patched in below.
    w.U16(0);
    WriteDescriptors(w, table.fields, layouts);
    // The packet's parameters; no change log: every record is written as current.
    WriteProperties(w, table.params, "Troppi parametri per un pacchetto dati binario");
    // Measured from `start` rather than 0, so that earlier contents of `out` are not counted. The
    // length includes the signature and the length field itself.
    const size_t headerSize = w.Size() - start;
    w.PatchU16(headerSizeAt, static_cast<uint16_t>(std::min<size_t>(headerSize, UINT16_MAX)));
    WriteRecords(w, level, layouts);
}

}  // namespace

// Appends to `out` without clearing it. `rows` decides which records are written and in what
// order.
void WriteBinaryPacket(const DatasetTable& table, const std::vector<uint32_t>& rows, std::string& out) {
    WriteTable(table, rows, out);
}

}  // namespace platform
