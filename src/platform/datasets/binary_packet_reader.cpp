// Reads the binary form of a data packet (binary_packet_layout.h).
#include "platform/datasets/binary_packet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/datasets/bcd_value.h"
#include "platform/datasets/binary_packet_layout.h"
#include "platform/text/datetime.h"
#include "platform/text/encoding.h"
#include "platform/text/utf16.h"
#include "platform/errors.h"

namespace platform {

namespace {

using namespace binary_layout;

// The slot a BCD value was found to take in the records of a real packet
// (its 12-byte value, then filler): read when the declared size does not
// make the records end at the end of the data.
constexpr int kBcdWideSlot = 18;
// ReadNestedDescriptors refuses a nested table once this depth is reached. The packet's own fields
// are at depth 0, so tables may nest 16 levels below the packet. ReadRecords and WidenBcdSlots
// recurse over the same field tree, so the limit bounds them too.
constexpr int kMaxNestingDepth = 16;

// UTF-16LE text without the NUL characters that end it (an empty text is
// stored as one NUL); an odd last byte is not a character.
std::string_view WithoutNulUnits(std::string_view bytes) {
    // The odd byte goes first so that the pairs stay aligned from the start: 41 00 00 00 00
    // becomes 41 00 00 00, then the loop leaves 41 00.
    if (bytes.size() % 2 != 0) bytes.remove_suffix(1);
    while (bytes.size() >= 2 && bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0) bytes.remove_suffix(2);
    return bytes;
}

// Expects a value that is not finite; a finite one would also come out as "Inf" or "-Inf". NaN is
// tested first because its comparison with 0 is false.
std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

// Bytes that decode to no value, as the error shows them.
std::string HexText(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        if (!out.empty()) out += ' ';
        // The cast matters where char is signed: a byte such as 0xE0 would otherwise be negative
        // and index outside the digits. Bytes 0A FF give "0A FF".
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

// A cursor over the packet's bytes. Reads go through Bytes, so the check against the end of the
// data is made in one place, and pos_ stays within the data as long as Seek is given a position
// inside it. It owns neither the bytes nor the name; both must outlive it.
class Reader {
public:
    Reader(std::string_view data, const std::string& name) : data_(data), name_(name) {}

    // Throws the same exception type that Read catches around its first attempt at the records, so
    // a failure there may lead to a second reading instead of reaching the caller.
    [[noreturn]] void Fail(const std::string& detail) const {
        throw DatasetError("Il file \"" + name_ + "\" non è un pacchetto dati valido: " + detail);
    }

    size_t Pos() const { return pos_; }
    size_t Left() const { return data_.size() - pos_; }
    // Makes no check: a position past the end would make the subtraction in Left wrap around.
    // Callers pass a position they have compared with the end or one taken from Pos.
    void Seek(size_t pos) { pos_ = pos; }

    // Compares the count with what is left instead of adding it to pos_, so a huge count from the
    // file cannot overflow the test. The result is a view into the packet, not a copy.
    std::string_view Bytes(uint64_t count, const char* what) {
        if (count > Left())
            Fail(std::string("dati troncati (") + what + ", posizione " + std::to_string(pos_) + ")");
        std::string_view out = data_.substr(pos_, count);
        pos_ += count;
        return out;
    }
    uint64_t Unsigned(size_t size, const char* what) {
        std::string_view b = Bytes(size, what);
        uint64_t value = 0;
        // Goes from the last byte to the first, since the lowest byte is stored first: 34 12 gives
        // 0x12, then 0x1234. Holds for sizes up to 8.
        for (size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(b[i]);
        return value;
    }
    int64_t Signed(size_t size, const char* what) {
        const uint64_t u = Unsigned(size, what);
        // Eight bytes need no sign extension, and the subtraction below could overflow for them.
        if (size == 8) return static_cast<int64_t>(u);
        const uint64_t sign = uint64_t{1} << (size * 8 - 1);
        // Extends the sign of a shorter value. For one byte, FF becomes 0x7F (127) after the XOR,
        // less 128 is -1; 05 becomes 0x85 (133), less 128 is 5.
        return static_cast<int64_t>(u ^ sign) - static_cast<int64_t>(sign);
    }
    uint8_t U8(const char* what) { return static_cast<uint8_t>(Unsigned(1, what)); }
    uint16_t U16(const char* what) { return static_cast<uint16_t>(Unsigned(2, what)); }
    int32_t I32(const char* what) { return static_cast<int32_t>(Signed(4, what)); }
    double F64(const char* what) {
        const uint64_t u = Unsigned(8, what);
        double d;
        // Copies the bits, since a view into the packet has no alignment a double could rely on.
        std::memcpy(&d, &u, sizeof d);
        return d;
    }

private:
    std::string_view data_;
    const std::string& name_;
    size_t pos_ = 0;
};

// The size word means something else in each of the three shapes: the bytes of one element for an
// array, the width of the length prefix for a varying value, the length of the data itself
// otherwise. A varying property of size 2 followed by 03 00 thus has three bytes of data.
PacketProperty ReadProperty(Reader& r) {
    PacketProperty p;
    p.name = std::string(r.Bytes(r.U8("nome di proprietà"), "nome di proprietà"));
    p.size = r.U16("proprietà");
    p.type = r.U16("proprietà");
    if (p.type & kFlagArray) {
        const int32_t count = r.I32("proprietà");
        if (count < 0) r.Fail("proprietà \"" + p.name + "\" con numero di elementi negativo");
        if (count > 0 && p.size == 0) r.Fail("proprietà \"" + p.name + "\" con elementi di dimensione nulla");
        // The count is widened before the multiplication, so the product of a 31-bit count and a
        // 16-bit size cannot overflow; Bytes then refuses it if the data is shorter.
        p.data = std::string(r.Bytes(static_cast<uint64_t>(count) * p.size, "proprietà"));
    } else if (p.type & kFlagVarying) {
        if (p.size != 1 && p.size != 2 && p.size != 4) r.Fail("proprietà \"" + p.name + "\" con lunghezza non valida");
        p.data = std::string(r.Bytes(r.Unsigned(p.size, "proprietà"), "proprietà"));
    } else {
        p.data = std::string(r.Bytes(p.size, "proprietà"));
    }
    return p;
}

uint64_t LittleEndian(std::string_view bytes) {
    uint64_t value = 0;
    // Takes at most the first eight bytes; missing high bytes count as zero and an empty view
    // gives 0. Unlike Reader::Unsigned it moves no cursor and does not fail on short input.
    for (size_t i = std::min<size_t>(bytes.size(), 8); i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

int PropertyInt(const PacketProperty& p) {
    // Uses up to four bytes and caps the result, so it is never negative: FF FF FF FF gives
    // 2147483647. ReadFieldDescriptor relies on this to tell a WIDTH that was read from its own -1
    // for none.
    return static_cast<int>(std::min<uint64_t>(LittleEndian(std::string_view(p.data).substr(0, 4)), INT32_MAX));
}
// How one field is stored in the records.
struct BinaryField {
    uint16_t type = 0;  // low 6 bits; kTypeAdt whole
    bool varying = false;
    // For a varying field this is the width of the length prefix in each value; for a nested
    // table, the number of descriptors below it; for a structured field, the number of its child
    // fields.
    uint16_t size = 0;
    uint16_t slot = 0;  // bytes a fixed-size value takes (BCD: may exceed `size`)
    // Runs parallel to FieldDef::nested, index by index, at every level.
    std::vector<BinaryField> children;  // a nested table's fields
};

bool IsBcdStorage(const BinaryField& storage) { return storage.type == kTypeBcd || storage.type == kTypeFmtBcd; }

// Gives every BCD field of every level the slot found in real files; false
// when no field had a narrower one.
bool WidenBcdSlots(std::vector<BinaryField>& storage, std::vector<FieldDef>& defs) {
    // Both vectors must describe the same fields in the same order. The slot is set in the
    // storage, which ReadValue follows, and in the definitions, from which the table is built.
    bool widened = false;
    for (size_t f = 0; f < storage.size(); ++f) {
        if (IsBcdStorage(storage[f]) && storage[f].size < kBcdWideSlot) {
            storage[f].slot = kBcdWideSlot;
            defs[f].binarySlot = kBcdWideSlot;
            widened = true;
        }
        // The compound assignment evaluates its right side even when widened is already true, so
        // the nested levels are visited regardless of what was found before.
        widened |= WidenBcdSlots(storage[f].children, defs[f].nested);
    }
    return widened;
}

// Reads one packet from start to end: Read takes the header, the descriptors and the properties,
// then hands the records to ReadRecords. The descriptors produce two parallel trees, FieldDef for
// what the table shows and BinaryField for how the bytes lie. The counters below are used up by
// the reading, so an instance serves one packet.
struct PacketReader {
    Reader& r;
    int descriptorsLeft = 0;  // of the header's field count, which counts every level's fields
    int descriptorsEnd = 0;   // what descriptorsLeft will be when the table being read has all its fields

    // One level's fields: their names must be unique, their structured fields whole.
    void CheckFields(const std::vector<FieldDef>& defs) {
        try {
            AdtParents(defs);
        } catch (const DatasetError& e) {
            // Raised again through Fail so that the message names the packet.
            r.Fail(e.what());
        }
        if (const FieldDef* twice = FindDuplicateName(defs))
            r.Fail("il campo \"" + twice->name + "\" è definito due volte");
    }

    FieldDef ReadFieldDescriptor(BinaryField& storage, int depth) {
        // Every descriptor, at whatever level, uses up one of the header's count here, before its
        // nested fields are read.
        if (descriptorsLeft == 0) r.Fail("le tabelle annidate hanno più campi di quelli dell'intestazione");
        --descriptorsLeft;
        FieldDef def;
        def.name = Cp1252ToUtf8(r.Bytes(r.U8("nome di campo"), "nome di campo"));
        storage.size = r.U16("descrizione di campo");
        const uint16_t type = r.U16("descrizione di campo");
        const uint16_t attributes = r.U16("descrizione di campo");
        const uint16_t propertyCount = r.U16("descrizione di campo");
        def.required = attributes & kAttrRequired;
        def.readOnly = attributes & kAttrReadOnly;
        def.hidden = attributes & kAttrHidden;
        def.link = attributes & kAttrLink;
        def.binarySize = storage.size;
        // The structured type is compared as a whole word because masked it would be 12 (0x10C &
        // 0x3F), which is refused as unknown. A varying string, 0x49, gives type 9 with the
        // varying flag; the nested word 0x050E gives 14.
        storage.type = type == kTypeAdt ? kTypeAdt : type & 0x3F;
        storage.varying = type & kFlagVarying;
        // Starts as the declared size; WidenBcdSlots may raise it later for BCD fields.
        storage.slot = storage.size;
        // Stays -1 when there is no WIDTH property, which is not the same as a WIDTH of 0: the
        // defaults below apply to the former alone.
        int width = -1;
        for (uint16_t i = 0; i < propertyCount; ++i) {
            PacketProperty p = ReadProperty(r);
            if (SameTextAscii(p.name, "WIDTH")) {
                width = PropertyInt(p);
            } else if (SameTextAscii(p.name, "DECIMALS")) {
                def.decimals = PropertyInt(p);
            } else if (SameTextAscii(p.name, "SUBTYPE")) {
                def.blobSubtype = PropertyText(p);
            } else {
                // The whole name when the descriptor holds it cut; the
                // property stays in its place for the rewrite.
                if (IsFieldNameProperty(p) && !PropertyText(p).empty()) def.name = Cp1252ToUtf8(PropertyText(p));
                def.otherProperties.push_back(std::move(p));
            }
        }
        // Built after the properties, so the messages show the whole name when a property supplied
        // it.
        const std::string field = "il campo \"" + def.name + "\"";
        if (type & kFlagArray) r.Fail(field + " è un vettore, tipo non gestito");
        const uint16_t size = storage.size;
        // Does not return, as Fail throws; the cases that call it need no break of their own.
        auto badSize = [&] { r.Fail(field + " ha una dimensione non valida (" + std::to_string(size) + ")"); };
        if (storage.varying && storage.type != kTypeString && storage.type != kTypeUnicode && storage.type != kTypeBytes)
            r.Fail(field + " ha un tipo sconosciuto (" + std::to_string(type) + ")");
        if (storage.varying && size != 1 && size != 2 && size != 4) badSize();
        switch (storage.type) {
            case kTypeInt:
                switch (size) {
                    case 1: def.type = FieldType::Int8; break;
                    case 2: def.type = FieldType::Int16; break;
                    case 4: def.type = FieldType::Int32; break;
                    case 8: def.type = FieldType::Int64; break;
                    default: badSize();
                }
                break;
            case kTypeUInt:
                switch (size) {
                    case 1: def.type = FieldType::UInt8; break;
                    case 2: def.type = FieldType::UInt16; break;
                    case 4: def.type = FieldType::UInt32; break;
                    // Shares the type of a signed eight-byte field; the storage type still tells
                    // them apart, and ReadValue casts what it reads.
                    case 8: def.type = FieldType::Int64; break;
                    default: badSize();
                }
                break;
            case kTypeBool:
                if (size != 1 && size != 2 && size != 4) badSize();
                def.type = FieldType::Boolean;
                break;
            case kTypeFloat:
                if (size != 8 && size != 4) badSize();
                def.type = FieldType::Float;
                break;
            case kTypeBcd:
            case kTypeFmtBcd:
                if (size < 3 || size > BcdSizeForWidth(kBcdMaxDigits)) badSize();
                def.type = FieldType::Bcd;
                // Without WIDTH, the digits are two for each byte after the first two: 12 bytes
                // give 20.
                def.size = width >= 0 ? width : (size - 2) * 2;
                if (storage.type == kTypeFmtBcd) def.packetType = "fixedFMT";
                break;
            case kTypeDate:
            case kTypeTime:
                if (size != 4) badSize();
                def.type = storage.type == kTypeDate ? FieldType::Date : FieldType::Time;
                break;
            case kTypeTimestamp:
                if (size != 8) badSize();
                def.type = FieldType::DateTime;
                break;
            case kTypeSqlTimestamp:
                if (size != kSqlTimestampSize) badSize();
                def.type = FieldType::DateTime;
                def.packetType = "SQLdateTime";
                break;
            case kTypeString:
            case kTypeUnicode:
                // Can be true for a fixed-size string alone, as a varying one has passed the
                // prefix check above.
                if (size == 0) badSize();
                def.type = storage.type == kTypeString ? FieldType::String : FieldType::WideString;
                // WIDTH counts bytes: two per character of a Unicode string.
                if (width < 0) width = storage.varying ? 0 : size;
                // A fixed Unicode field of 20 bytes without WIDTH holds 10 characters. A varying
                // one without WIDTH gets 0, because its size is that of the prefix and says
                // nothing about the text.
                def.size = storage.type == kTypeUnicode ? width / 2 : width;
                break;
            case kTypeBytes:
                if (!storage.varying) badSize();
                // The subtype decides between text and bytes here, and again in ReadValue, where
                // "WideText" selects UTF-16. It is known by now because the properties have been
                // read.
                def.type = SameTextAscii(def.blobSubtype, "Text") || SameTextAscii(def.blobSubtype, "WideText")
                               ? FieldType::Memo
                               : FieldType::Blob;
                def.size = std::max(width, 0);
                break;
            case kTypeNested:
                def.type = FieldType::Nested;
                // Must be read at this point: the nested descriptors lie between this one and the
                // next field of the same level.
                ReadNestedDescriptors(def, storage, depth);
                break;
            case kTypeAdt:
                def.type = FieldType::Adt;
                def.size = size;  // the number of child fields that follow
                break;
            default:
                r.Fail(field + " ha un tipo sconosciuto (" + std::to_string(type) + ")");
        }
        return def;
    }

    // A nested table's fields follow its descriptor, then its own properties.
    // Its size counts every descriptor below it, those of the tables nested
    // in it included: its fields are read until that many are used up.
    void ReadNestedDescriptors(FieldDef& def, BinaryField& storage, int depth) {
        if (depth >= kMaxNestingDepth) r.Fail("troppi livelli di tabelle annidate");
        // descriptorsEnd is not below 0, so the next check would stop this case too; this one
        // gives the more exact message when the whole header count is exceeded.
        if (storage.size > descriptorsLeft)
            r.Fail("la tabella annidata \"" + def.name + "\" dichiara " + std::to_string(storage.size) +
                   " campi, più di quelli dell'intestazione");
        if (storage.size > descriptorsLeft - descriptorsEnd)
            r.Fail("la tabella annidata \"" + def.name + "\" dichiara " + std::to_string(storage.size) +
                   " campi, più di quelli della tabella che la contiene");
        const int enclosingEnd = descriptorsEnd;
        // With a header count of 5 for A, T (size 3) holding B and U, and U (size 1) holding C:
        // after T, 3 are left and the end is 0. B leaves 2, U leaves 1 and sets its own end to 0,
        // C leaves 0, and both loops stop.
        descriptorsEnd = descriptorsLeft - storage.size;
        while (descriptorsLeft > descriptorsEnd) {
            // The reference to the new element stays valid during the call: the recursion adds to
            // that element's own children, and this vector grows again only on the next turn.
            storage.children.emplace_back();
            def.nested.push_back(ReadFieldDescriptor(storage.children.back(), depth + 1));
        }
        // Given back before anything else is read, so the enclosing loop stops at its own end.
        descriptorsEnd = enclosingEnd;
        // Names are compared within one level, so a nested table may repeat a name of the table
        // that holds it.
        CheckFields(def.nested);
        const uint16_t count = r.U16("proprietà della tabella annidata");
        for (uint16_t i = 0; i < count; ++i) {
            PacketProperty p = ReadProperty(r);
            // Properties about the change log are read, to move past them, but not kept: nested
            // rows are read without a log.
            if (!DescribesChangeLog(p.name)) def.nestedParams.push_back(std::move(p));
        }
    }

    [[noreturn]] void BadValue(const FieldDef& def, const std::string& value) {
        r.Fail("valore " + EchoedValue(value) + " non valido per il campo \"" + def.name + "\"");
    }

    // Reads one value at the cursor into its cell. Called for fields whose bits say a value is
    // present; null, unchanged, nested and structured fields are dealt with by ReadRecords.
    // Whatever the value, the bytes taken must be those the storage states, or all later fields
    // are read from the wrong place.
    void ReadValue(DatasetTable& table, uint32_t row, int f, const BinaryField& storage) {
        const FieldDef& def = table.fields[f];
        const char* what = def.name.c_str();
        uint64_t* cells = table.Row(row);
        if (storage.varying) {
            // The inner read takes the length prefix, storage.size bytes wide, and the outer one
            // takes that many bytes of value.
            std::string_view bytes = r.Bytes(r.Unsigned(storage.size, what), what);
            switch (def.type) {
                case FieldType::String:
                    // An empty text is stored as one NUL; writers may leave the
                    // terminator inside the length.
                    while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
                    table.SetText(cells, f, Cp1252ToUtf8(bytes));
                    break;
                case FieldType::WideString: table.SetText(cells, f, DecodeUtf16LeLenient(WithoutNulUnits(bytes))); break;
                case FieldType::Memo:
                    table.SetText(cells, f,
                                  SameTextAscii(def.blobSubtype, "WideText") ? DecodeUtf16LeLenient(bytes)
                                                                              : DecodeUtf8OrCp1252(bytes));
                    break;
                // Blob bytes are stored as they are, ending NULs included.
                default: table.SetText(cells, f, bytes); break;
            }
            return;
        }
        switch (storage.type) {
            case kTypeInt: table.SetInt(cells, f, r.Signed(storage.size, what)); break;
            case kTypeUInt: table.SetInt(cells, f, static_cast<int64_t>(r.Unsigned(storage.size, what))); break;
            case kTypeBool: table.SetInt(cells, f, r.Unsigned(storage.size, what) != 0); break;
            case kTypeFloat: {
                double value;
                if (storage.size == 8) {
                    value = r.F64(what);
                } else {
                    const uint32_t u = static_cast<uint32_t>(r.Unsigned(4, what));
                    float v;
                    std::memcpy(&v, &u, sizeof v);
                    value = v;
                }
                if (!std::isfinite(value)) BadValue(def, NonFiniteText(value));
                table.SetDouble(cells, f, value);
                break;
            }
            case kTypeBcd:
            case kTypeFmtBcd: {
                // The whole slot is consumed but only the declared size is decoded: with size 12
                // and slot 18, the last six bytes are passed over as filler.
                const std::string_view slot = r.Bytes(storage.slot, what);
                double value;
                if (!BcdToDouble(slot.substr(0, storage.size), value)) BadValue(def, HexText(slot.substr(0, storage.size)));
                table.SetDouble(cells, f, value);
                break;
            }
            case kTypeDate: {
                const int32_t day = r.I32(what);
                if (day < kFirstDay || day > kLastDay) BadValue(def, std::to_string(day));
                // The file counts days from another origin than the table's dates; kDateDelta is
                // the distance between them. The range is tested on the file's own number, before
                // the shift.
                table.SetDouble(cells, f, static_cast<double>(day - kDateDelta));
                break;
            }
            case kTypeTime: {
                const int32_t ms = r.I32(what);
                if (ms < 0 || ms >= kMsPerDay) BadValue(def, std::to_string(ms));
                table.SetDouble(cells, f, JoinDateTime(0, ms));
                break;
            }
            case kTypeTimestamp: {
                const double stamp = r.F64(what);
                // Written as a negated "in range" so that NaN, for which both comparisons are
                // false, is refused as well. The test precedes llround, whose result is
                // unspecified for values outside its type.
                if (!(stamp >= static_cast<double>(kFirstDay * kMsPerDay) &&
                      stamp < static_cast<double>((kLastDay + 1) * kMsPerDay)))
                    BadValue(def, std::isfinite(stamp) ? std::to_string(stamp) : NonFiniteText(stamp));
                const int64_t ms = std::llround(stamp);
                const int64_t days = ms / kMsPerDay;
                table.SetDouble(cells, f, JoinDateTime(days - kDateDelta, ms - days * kMsPerDay));
                break;
            }
            case kTypeSqlTimestamp: {
                const std::string_view b = r.Bytes(kSqlTimestampSize, what);
                auto part = [&](size_t at, size_t size) { return static_cast<int>(LittleEndian(b.substr(at, size))); };
                // Six two-byte numbers, year to second, fill bytes 0 to 11; the last four bytes
                // hold the fraction, in milliseconds as the limit of 999 and the sum below show.
                const int year = part(0, 2), month = part(2, 2), day = part(4, 2);
                const int hour = part(6, 2), minute = part(8, 2), second = part(10, 2);
                // Kept unsigned and wide: as an int, FF FF FF FF could become -1 and pass the
                // upper limit.
                const uint64_t fraction = LittleEndian(b.substr(12, 4));
                TDateTime date;
                // Hour, minute and second come from two unsigned bytes each, so testing their
                // upper limits is enough.
                if (!TryEncodeDate(year, month, day, date) || hour > 23 || minute > 59 || second > 59 || fraction > 999)
                    BadValue(def, HexText(b));
                table.SetDouble(cells, f,
                                JoinDateTime(static_cast<int64_t>(date),
                                             ((hour * 60 + minute) * 60 + second) * int64_t{1000} +
                                                 static_cast<int64_t>(fraction)));
                break;
            }
            case kTypeString: {
                std::string_view bytes = r.Bytes(storage.size, what);
                // Without a NUL, find gives npos and the whole field is text. Whatever follows the
                // first NUL is padding.
                bytes = bytes.substr(0, bytes.find('\0'));
                table.SetText(cells, f, Cp1252ToUtf8(bytes));
                break;
            }
            case kTypeUnicode: {
                std::string_view bytes = r.Bytes(storage.size, what);
                // Stops at the first zero unit, where WithoutNulUnits trims from the end: 41 00 00
                // 00 42 00 gives the two bytes 41 00. The loop also leaves out an odd last byte.
                size_t end = 0;
                while (end + 1 < bytes.size() && (bytes[end] != 0 || bytes[end + 1] != 0)) end += 2;
                table.SetText(cells, f, DecodeUtf16LeLenient(bytes.substr(0, end)));
                break;
            }
            default: r.Fail("il campo \"" + def.name + "\" ha un tipo non leggibile");
        }
    }

    // Reads `count` records of one level: the packet's, or the rows a nested
    // value holds. Values flagged "not changed" are resolved along the change
    // log, then rows that are not part of the current view are dropped.
    std::unique_ptr<DatasetTable> ReadRecords(const std::vector<FieldDef>& defs, const std::vector<BinaryField>& storage,
                                              int64_t count, const PacketProperty* changeLog) {
        auto table = std::make_unique<DatasetTable>(defs);
        const int fieldCount = table->FieldCount();
        // Two bits for each field, rounded up to whole bytes: 5 fields take 2 bytes, 4 take 1.
        const size_t bitBytes = (static_cast<size_t>(fieldCount) + 3) / 4;
        // A record takes at least its status and its bits, so the bytes left limit how many there
        // can be. With 300 bytes left and 5 fields, a declared million reserves 100 rows. Callers
        // have refused negative counts.
        table->ReserveRows(std::min<uint64_t>(static_cast<uint64_t>(count), r.Left() / (1 + bitBytes)));
        std::vector<uint8_t> status;
        std::vector<bool> unchanged;
        auto markUnchanged = [&](uint32_t row, int f) {
            const size_t at = static_cast<size_t>(row) * fieldCount + f;
            // Grows to the end of the flagged row, filled with false, so rows after the last
            // flagged one may have no entry; isUnchanged in ResolveUnchanged allows for that. The
            // vector stays empty when nothing is flagged.
            if (unchanged.size() <= at) unchanged.resize(static_cast<size_t>(row + 1) * fieldCount);
            unchanged[at] = true;
        };
        for (int64_t i = 0; i < count; ++i) {
            status.push_back(r.U8("stato del record"));
            const std::string_view bits = r.Bytes(bitBytes, "record");
            const uint32_t row = table->AddRow();
            for (int f = 0; f < fieldCount; ++f) {
                // Four fields share a byte, lowest bits first: field 5 is in byte 1, bits 2 and 3.
                const unsigned code = (static_cast<unsigned char>(bits[f / 4]) >> (2 * (f % 4))) & 3u;
                if (storage[f].type == kTypeAdt) continue;  // no value of its own, whatever its bits
                // An unchanged field has no bytes in the record. Neither has a null one, which
                // matches no branch here and keeps the cell as AddRow made it.
                if (code == kBitsUnchanged) {
                    markUnchanged(row, f);
                } else if (code == kBitsValue && storage[f].type == kTypeNested) {
                    const int32_t rows = r.I32(table->fields[f].name.c_str());
                    if (rows < 0) r.Fail("la tabella annidata \"" + table->fields[f].name + "\" ha un numero di righe negativo");
                    // A modified record whose nested table holds no rows keeps
                    // its original's, as an empty element says in the XML form.
                    if (rows == 0 && (status.back() & kRowModified)) markUnchanged(row, f);
                    // The nested rows go into a table of their own, so reading them does not
                    // disturb this row. For a field just marked unchanged, the empty table stands
                    // unless ResolveUnchanged finds a value to copy over it.
                    table->SetNested(table->Row(row), f,
                                     ReadRecords(table->fields[f].nested, storage[f].children, rows, nullptr));
                } else if (code == kBitsValue) {
                    ReadValue(*table, row, f, storage[f]);
                }
            }
        }
        // Has to come before rows are dropped: the originals are found by their position among all
        // the records read, and they are themselves among the rows left out below.
        ResolveUnchanged(*table, OriginalsOf(changeLog, status), unchanged);
        std::vector<uint32_t> kept;
        for (uint32_t row = 0; row < status.size(); ++row)
            if (!(status[row] & (kRowOriginal | kRowDeleted))) kept.push_back(row);
        if (kept.size() != status.size()) return table->Copy(kept);
        return table;
    }

    std::unique_ptr<DatasetTable> Read() {
        const std::string_view signature = r.Bytes(4, "firma");
        if (std::memcmp(signature.data(), kBinaryPacketSignature, 4) != 0) r.Fail("firma errata");
        // The header fields whose results are ignored are read to move past them; their values are
        // not compared with the constants the writer uses.
        r.I32("intestazione");
        r.I32("intestazione");
        const uint16_t fieldCount = r.U16("intestazione");
        const int32_t recordCount = r.I32("intestazione");
        r.I32("intestazione");
        const uint16_t headerSize = r.U16("intestazione");
        if (recordCount < 0) r.Fail("numero di record negativo");

        std::vector<FieldDef> defs;
        std::vector<BinaryField> storage;
        // At this level descriptorsEnd is 0, so a nested table may use up all that is left. One
        // turn of the loop may consume many descriptors, hence no count of fields here.
        descriptorsLeft = fieldCount;
        while (descriptorsLeft > 0) {
            storage.emplace_back();
            defs.push_back(ReadFieldDescriptor(storage.back(), 0));
        }
        CheckFields(defs);
        const uint16_t packetProperties = r.U16("proprietà del pacchetto");
        std::vector<PacketProperty> params;
        // Kept apart from the other properties: it serves ReadRecords and does not reach the
        // table's params.
        std::optional<PacketProperty> changeLog;
        for (uint16_t i = 0; i < packetProperties; ++i) {
            PacketProperty p = ReadProperty(r);
            if (SameTextAscii(p.name, "CHANGE_LOG")) changeLog = std::move(p);
            else if (!DescribesChangeLog(p.name)) params.push_back(std::move(p));
        }
        // The header size says where the records begin; a writer that left
        // room after the properties is followed, one that got it wrong is not.
        if (headerSize > r.Pos() && headerSize <= r.Pos() + r.Left()) r.Seek(headerSize);

        // Records must end exactly at the end of the data. A BCD value may
        // take more room in a record than its field's size says: when the
        // declared sizes do not fit, the slot found in real files is tried.
        const size_t recordsAt = r.Pos();
        std::unique_ptr<DatasetTable> table;
        std::string firstError;  // the first reading's error, whole
        std::string firstDetail;
        // A record with one BCD field of size 12 takes 14 bytes as declared (status, bits, value)
        // and 20 with the wide slot. Read the first way, such data meets a bad value or does not
        // end where it should, and the second turn starts again with the wide slot.
        for (int attempt = 0; attempt < 2 && !table; ++attempt) {
            // With no slot to widen, a second reading would only repeat the first.
            if (attempt == 1 && !WidenBcdSlots(storage, defs)) break;
            r.Seek(recordsAt);
            try {
                auto candidate = ReadRecords(defs, storage, recordCount, changeLog ? &*changeLog : nullptr);
                // Reading without an error is not enough: a wrong slot can still decode, and the
                // exact end is what confirms the sizes.
                if (r.Left() == 0) table = std::move(candidate);
                else if (firstError.empty() && firstDetail.empty())
                    firstDetail = "i record non finiscono alla fine dei dati (" + std::to_string(r.Left()) + " byte in più)";
            } catch (const DatasetError& e) {
                // The error of the declared sizes is the one reported; a failure of the wide slot,
                // which is a guess, does not replace it.
                if (firstError.empty() && firstDetail.empty()) firstError = e.what();
            }
        }
        if (!table) {
            // The caught text already carries the packet's name from Fail, so it is thrown as it
            // is; passing it through Fail would add the opening words twice.
            if (!firstError.empty()) throw DatasetError(firstError);
            r.Fail(firstDetail);
        }
        table->params = std::move(params);
        return table;
    }

    // A field flagged "not changed" takes its value from the record's
    // original (see OriginalsOf), following the chain of originals until one
    // holds a value (or a null). Without an original, as in an inserted
    // record, the field is null.
    static void ResolveUnchanged(DatasetTable& table, const std::vector<uint32_t>& originals,
                                 const std::vector<bool>& unchanged) {
        if (unchanged.empty()) return;
        const uint32_t rows = table.RowCount();
        const int fieldCount = table.FieldCount();
        auto isUnchanged = [&](uint32_t row, int f) {
            const size_t at = static_cast<size_t>(row) * fieldCount + f;
            return at < unchanged.size() && unchanged[at];
        };
        for (uint32_t row = 0; row < rows; ++row) {
            for (int f = 0; f < fieldCount; ++f) {
                if (!isUnchanged(row, f)) continue;
                // Records are numbered from 1 in this list and 0 means no original, hence row + 1
                // here and source - 1 for rows. If record 3 points to 2, 2 points to 1, and the
                // field is unchanged in 3 and 2, source goes from 2 to 1 and row 0 is copied into
                // row 2.
                uint32_t source = originals[row + 1];
                // A chain cannot be longer than the packet; a loop in a broken log ends here.
                for (uint32_t steps = 0; source != 0 && steps < rows && isUnchanged(source - 1, f); ++steps)
                    source = originals[source];
                // False when the chain ran out or the step limit ended a loop; the cell then keeps
                // what it had. Flags are not cleared after a copy, so the outcome does not depend
                // on the order of the rows.
                if (source != 0 && !isUnchanged(source - 1, f))
                    table.CopyCell(table.Row(row), f, table, table.Row(source - 1));
            }
        }
    }
};

std::unique_ptr<DatasetTable> ReadPacket(std::string_view bytes, const std::string& name) {
    Reader reader(bytes, name);
    PacketReader packet{reader};
    return packet.Read();
}

}  // namespace

bool HasBinaryPacketSignature(std::string_view bytes) {
    // The length is tested first, so input shorter than a signature is simply not a packet and
    // memcmp stays within the bytes.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kBinaryPacketSignature, 4) == 0;
}

std::unique_ptr<DatasetTable> ReadBinaryPacket(std::string_view bytes, const std::string& name) {
    return ReadPacket(bytes, name);
}

}  // namespace platform
