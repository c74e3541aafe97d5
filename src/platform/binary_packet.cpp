// The parts of the binary form that the published description leaves open
// are read tolerantly and written as follows:
//   - BCD values: the platform's 34-byte TBcd (precision, sign and places,
//     64 digit nibbles); an 8-byte BCD field is read as a double.
//     WIDTH and DECIMALS travel as field properties.
//   - Booleans: 2 bytes, 1 for true (any non-zero value reads as true).
//   - Unicode strings: UTF-16LE, the length prefix counts bytes.
//   - Blob subtypes: a field property "SUBTYPE" with the text ("Text" ...).
//   - Nested tables: each value is a whole binary packet (4-byte length
//     prefix); the field property "FIELDDEFS" holds a packet without records
//     that carries the nested fields even when every value is null.
//   - Strings are cut to their WIDTH; a string field without a width gets the
//     length of its longest value.
#include "platform/binary_packet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/encoding.h"
#include "platform/errors.h"

namespace platform {

namespace {

// Header constants as the packets seen in the field carry them.
constexpr int32_t kHeaderVersion = 1;
// Read() consumes these three header values without comparing them, so a packet with other numbers
// there still loads. They matter to the writer alone.
constexpr int32_t kHeaderSecond = 18;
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
    // With this flag the size of a field or property is the width of a length prefix, not the
    // width of the value itself.
    kFlagVarying = 0x40,
    kFlagArray = 0x80,
};

// Bit 2 of the attribute word; ReadFieldDescriptor ignores the other attribute bits.
enum : uint16_t { kAttrRequired = 4 };
// Bits of the status byte that opens each record. Read() drops a record that has either of them,
// and the writer puts 0 there.
enum : uint8_t { kStatusOriginal = 1, kStatusDeleted = 2 };
// Two-bit codes, four fields to a byte with the first field in the lowest bits. Bytes for a field
// follow in the record for kBitsValue and for no other code.
enum : unsigned { kBitsValue = 0, kBitsNull = 1, kBitsUnchanged = 2 };

// One precision byte, one byte for sign and places, then 32 bytes with two digits each.
constexpr size_t kBcdSize = 34;
// ReadPacket calls itself for nested definitions and nested values. This limit stops a deeply
// nested packet from exhausting the stack.
constexpr int kMaxNestingDepth = 16;

// The field definitions of a nested table travel as a packet without records
// in this field property, so that they are known even when every value is null.
constexpr const char* kNestedDefsProperty = "FIELDDEFS";

// ---- Text conversions --------------------------------------------------------

std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Joins two bytes with the low one first. It does no bounds check, so each use must first know
    // that byte i + 1 exists.
    auto unit = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    // The condition i + 1 < size leaves out a single odd byte at the end.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t c = unit(i);
        // The i + 3 test has to come before unit(i + 2), which would otherwise read past the end.
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            // Skips the low surrogate just used; the loop itself steps over the high one.
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner is no character and has no valid UTF-8 form, so the
            // replacement character stands in for it.
            c = 0xFFFD;
        }
        // The code point decides between one and four bytes. Example: 0xE8 takes the second branch
        // and becomes C3 A8.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-8 (valid, as every text in memory) to UTF-16LE.
std::string Utf8ToUtf16Le(std::string_view text) {
    std::string out;
    auto put = [&](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t c;
        size_t len;
        // The lead byte gives the length and the top bits of the character. No branch looks for a
        // stray continuation byte, so this relies on the input being valid UTF-8.
        if (b < 0x80) c = b, len = 1;
        else if (b >= 0xF0) c = b & 0x07, len = 4;
        else if (b >= 0xE0) c = b & 0x0F, len = 3;
        else c = b & 0x1F, len = 2;
        // The i + k test keeps a sequence cut off at the end of the text from reading beyond it.
        for (size_t k = 1; k < len && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        // Characters above 0xFFFF need a surrogate pair. Example: 0x1F600 less 0x10000 is 0xF600,
        // which splits into D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// ---- Reading -------------------------------------------------------------------

class Reader {
public:
    // Keeps a view and a reference, no copies: both the packet bytes and the name must outlive the
    // reader.
    Reader(std::string_view data, const std::string& name) : data_(data), name_(name) {}

    [[noreturn]] void Fail(const std::string& detail) const {
        throw DatasetError("Il file \"" + name_ + "\" non è un pacchetto dati valido: " + detail);
    }

    size_t Pos() const { return pos_; }
    size_t Left() const { return data_.size() - pos_; }
    // Does not check the position. The caller must keep it within the data, because Left() would
    // wrap around for a position past the end.
    void Seek(size_t pos) { pos_ = pos; }

    // The one place where data is taken and the position moves, so every read is bounds-checked
    // here. The returned view points into the packet's own buffer.
    std::string_view Bytes(uint64_t count, const char* what) {
        // Comparing with what is left, rather than adding count to the position, keeps a huge
        // 64-bit count from overflowing the test.
        if (count > Left())
            Fail(std::string("dati troncati (") + what + ", posizione " + std::to_string(pos_) + ")");
        std::string_view out = data_.substr(pos_, count);
        pos_ += count;
        return out;
    }
    uint64_t Unsigned(size_t size, const char* what) {
        std::string_view b = Bytes(size, what);
        uint64_t value = 0;
        // Little-endian: starts at the last byte and shifts, so the bytes 2C 01 give 0x012C = 300.
        // Sizes up to 8 fit the result.
        for (size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(b[i]);
        return value;
    }
    int64_t Signed(size_t size, const char* what) {
        const uint64_t u = Unsigned(size, what);
        // The sign step below would overflow int64_t at 8 bytes, where the plain cast already
        // gives the signed value.
        if (size == 8) return static_cast<int64_t>(u);
        // Sign extension by flipping the sign bit and subtracting its weight. Example for one
        // byte: 0xFF ^ 0x80 = 127, and 127 - 128 = -1.
        const uint64_t sign = uint64_t{1} << (size * 8 - 1);
        return static_cast<int64_t>(u ^ sign) - static_cast<int64_t>(sign);
    }
    uint8_t U8(const char* what) { return static_cast<uint8_t>(Unsigned(1, what)); }
    uint16_t U16(const char* what) { return static_cast<uint16_t>(Unsigned(2, what)); }
    int32_t I32(const char* what) { return static_cast<int32_t>(Signed(4, what)); }
    double F64(const char* what) {
        // The eight bytes are assembled as an integer first and then reinterpreted bit by bit,
        // with no numeric conversion.
        const uint64_t u = Unsigned(8, what);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    }

private:
    std::string_view data_;
    const std::string& name_;
    size_t pos_ = 0;
};

// The data member is a view into the packet buffer, so a property must not be used after those
// bytes are gone. The size is that of one element for an array, of the length prefix for a varying
// value, and of the value otherwise.
struct Property {
    std::string name;
    uint16_t size = 0;
    uint16_t type = 0;
    std::string_view data;  // without the length prefix of a varying value
};

// Consumes exactly one property whatever its name, so callers can pass over those they don't know
// and still stand at the next item.
Property ReadProperty(Reader& r) {
    Property p;
    p.name = std::string(r.Bytes(r.U8("nome di proprietà"), "nome di proprietà"));
    p.size = r.U16("proprietà");
    p.type = r.U16("proprietà");
    // Tested before the varying flag, so a property that carries both is read as an array.
    if (p.type & kFlagArray) {
        const int32_t count = r.I32("proprietà");
        if (count < 0) r.Fail("proprietà \"" + p.name + "\" con numero di elementi negativo");
        // The product is taken in 64 bits, where a 31-bit count times a 16-bit size always fits.
        // Bytes() then rejects it if it exceeds the data.
        p.data = r.Bytes(static_cast<uint64_t>(count) * p.size, "proprietà");
    } else if (p.type & kFlagVarying) {
        if (p.size != 1 && p.size != 2 && p.size != 4) r.Fail("proprietà \"" + p.name + "\" con lunghezza non valida");
        p.data = r.Bytes(r.Unsigned(p.size, "proprietà"), "proprietà");
    } else {
        p.data = r.Bytes(p.size, "proprietà");
    }
    return p;
}

// Reads up to four little-endian bytes whatever the declared type. An empty value gives 0, and FF
// FF FF FF is held at INT32_MAX, so the result is never negative.
int PropertyInt(const Property& p) {
    uint64_t value = 0;
    const size_t n = std::min<size_t>(p.data.size(), 4);
    for (size_t i = n; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(p.data[i]);
    return static_cast<int>(std::min<uint64_t>(value, INT32_MAX));
}

// Ends the text at the first NUL, so a value stored with its C terminator still matches in the
// name comparisons.
std::string PropertyText(const Property& p) {
    std::string_view text = p.data;
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    return std::string(text);
}

// How one field is stored in the records.
struct BinaryField {
    uint16_t type = 0;  // low 6 bits
    bool varying = false;
    // Bytes of the length prefix when varying is set, bytes of the value otherwise.
    uint16_t size = 0;
};

// Declared ahead because PacketReader calls it for nested tables while it uses PacketReader
// itself.
std::unique_ptr<DatasetTable> ReadPacket(std::string_view bytes, const std::string& name, int depth);

// Needs all kBcdSize bytes. Example: precision 5, second byte 0x82 and digit bytes 12 34 50 give
// 12345 / 100 with the sign bit set, so -123.45. The result is a double, so digits beyond its
// precision are rounded.
double BcdToDouble(std::string_view b) {
    const int precision = static_cast<unsigned char>(b[0]);
    const int signPlaces = static_cast<unsigned char>(b[1]);
    const int places = signPlaces & 0x3F;
    double value = 0;
    // The limit of 64 keeps the index within the 32 digit bytes even if the precision byte claims
    // more.
    for (int i = 0; i < precision && i < 64; ++i) {
        const unsigned char byte = static_cast<unsigned char>(b[2 + i / 2]);
        const int digit = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        value = value * 10 + (digit > 9 ? 0 : digit);
    }
    value /= std::pow(10.0, places);
    return (signPlaces & 0x80) ? -value : value;
}

// Reads one packet. Each nested packet gets its own instance and its own Reader with depth one
// higher, so positions never mix between levels.
struct PacketReader {
    Reader& r;
    const std::string& name;
    int depth;

    // Returns the field as the table knows it and fills storage with how its values lie in the
    // records. The two can differ: a 4-byte float becomes a Float field but is still read as 4
    // bytes. The size checks here are what let ReadValue trust the sizes.
    FieldDef ReadFieldDescriptor(BinaryField& storage) {
        FieldDef def;
        def.name = Cp1252ToUtf8(r.Bytes(r.U8("nome di campo"), "nome di campo"));
        storage.size = r.U16("descrizione di campo");
        const uint16_t type = r.U16("descrizione di campo");
        const uint16_t attributes = r.U16("descrizione di campo");
        const uint16_t propertyCount = r.U16("descrizione di campo");
        def.required = attributes & kAttrRequired;
        storage.type = type & 0x3F;
        storage.varying = type & kFlagVarying;
        const std::string field = "il campo \"" + def.name + "\"";
        if (type & kFlagArray) r.Fail(field + " è un vettore, tipo non gestito");
        int width = 0;
        std::string nestedDefs;
        // Properties may come in any order and a repeated one overrides the earlier. That is why
        // the width and the nested definitions are applied after the loop, once all have been
        // read.
        for (uint16_t i = 0; i < propertyCount; ++i) {
            Property p = ReadProperty(r);
            if (SameTextAscii(p.name, "WIDTH")) width = PropertyInt(p);
            else if (SameTextAscii(p.name, "DECIMALS")) def.decimals = PropertyInt(p);
            else if (SameTextAscii(p.name, "SUBTYPE")) def.blobSubtype = PropertyText(p);
            else if (SameTextAscii(p.name, kNestedDefsProperty)) nestedDefs = std::string(p.data);
        }
        const uint16_t size = storage.size;
        // Fail() throws, so a case that calls this never runs on into the code after it.
        auto badSize = [&] { r.Fail(field + " ha una dimensione non valida (" + std::to_string(size) + ")"); };
        // ReadValue looks at the varying flag before the type. A varying number let through here
        // would end up in its text branch.
        if (storage.varying && storage.type != kTypeString && storage.type != kTypeUnicode &&
            storage.type != kTypeBytes && storage.type != kTypeNested)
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
                    // Eight unsigned bytes share the Int64 type. ReadValue casts the value, and
                    // the writer sends such a field out again as a signed integer.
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
                if (size != kBcdSize && size != 8) badSize();
                def.type = FieldType::Bcd;
                def.size = width;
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
            case kTypeString:
            case kTypeUnicode:
                if (size == 0) badSize();
                def.type = storage.type == kTypeString ? FieldType::String : FieldType::WideString;
                // A declared WIDTH wins. Without one, a fixed field takes its storage size and a
                // varying one gets 0, which makes LayoutOf measure the values when the table is
                // written.
                def.size = width > 0 ? width : (storage.varying ? 0 : size);
                break;
            case kTypeBytes:
                if (!storage.varying) badSize();
                // The subtype decides between text and raw bytes, and ReadValue uses it again to
                // choose the decoding.
                def.type = SameTextAscii(def.blobSubtype, "Text") || SameTextAscii(def.blobSubtype, "WideText")
                               ? FieldType::Memo
                               : FieldType::Blob;
                break;
            case kTypeNested:
                if (!storage.varying) badSize();
                def.type = FieldType::Nested;
                // Without this property the nested field list stays empty, and ReadValue takes it
                // from the first value that is present.
                if (!nestedDefs.empty()) {
                    if (depth >= kMaxNestingDepth) r.Fail("troppi livelli di tabelle annidate");
                    // Just the field list is taken from this packet.
                    def.nested = ReadPacket(nestedDefs, name, depth + 1)->fields;
                }
                break;
            default:
                r.Fail(field + " ha un tipo sconosciuto (" + std::to_string(type) + ")");
        }
        return def;
    }

    [[noreturn]] void BadValue(const FieldDef& def, const std::string& value) {
        r.Fail("valore " + value + " non valido per il campo \"" + def.name + "\"");
    }

    // Called for fields marked kBitsValue. It must consume exactly the bytes of the value, or
    // every later field and record would be read from the wrong place.
    void ReadValue(DatasetTable& table, uint32_t row, int f, const BinaryField& storage) {
        const FieldDef& def = table.fields[f];
        const char* what = def.name.c_str();
        uint64_t* cells = table.Row(row);
        if (storage.varying) {
            std::string_view bytes = r.Bytes(r.Unsigned(storage.size, what), what);
            switch (def.type) {
                case FieldType::String: {
                    // Writers may leave the C string terminator inside the length.
                    while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
                    table.SetText(cells, f, Cp1252ToUtf8(bytes));
                    break;
                }
                case FieldType::WideString: table.SetText(cells, f, Utf16LeToUtf8(bytes)); break;
                // Memo text is UTF-16 when the subtype says WideText; otherwise the decoder works
                // out whether it is UTF-8 or the code page.
                case FieldType::Memo:
                    table.SetText(cells, f,
                                  SameTextAscii(def.blobSubtype, "WideText") ? Utf16LeToUtf8(bytes)
                                                                              : DecodeUtf8OrCp1252(bytes));
                    break;
                case FieldType::Nested: {
                    if (depth >= kMaxNestingDepth) r.Fail("troppi livelli di tabelle annidate");
                    auto nested = ReadPacket(bytes, name, depth + 1);
                    // Without definitions in the descriptor the first value gives them.
                    if (def.nested.empty()) table.fields[f].nested = nested->fields;
                    // def refers to table.fields[f], so the assignment above shows here at once
                    // and the first value passes. Each later value must have the same layout as
                    // the field.
                    if (!SameLayout(nested->fields, def.nested))
                        r.Fail("la tabella annidata del campo \"" + def.name + "\" non corrisponde alla sua definizione");
                    table.SetNested(table.Row(row), f, std::move(nested));
                    break;
                }
                // Blob bytes are stored as they are, with no change of character set.
                default: table.SetText(cells, f, bytes); break;
            }
            return;
        }
        switch (storage.type) {
            case kTypeInt: table.SetInt(cells, f, r.Signed(storage.size, what)); break;
            case kTypeUInt: table.SetInt(cells, f, static_cast<int64_t>(r.Unsigned(storage.size, what))); break;
            case kTypeBool: table.SetInt(cells, f, r.Unsigned(storage.size, what) != 0); break;
            case kTypeFloat:
                if (storage.size == 8) {
                    table.SetDouble(cells, f, r.F64(what));
                } else {
                    // Widened to double on storing, so the field is written back with 8 bytes.
                    const uint32_t u = static_cast<uint32_t>(r.Unsigned(4, what));
                    float v;
                    std::memcpy(&v, &u, sizeof v);
                    table.SetDouble(cells, f, v);
                }
                break;
            case kTypeBcd:
                table.SetDouble(cells, f, storage.size == 8 ? r.F64(what) : BcdToDouble(r.Bytes(kBcdSize, what)));
                break;
            case kTypeDate: {
                const int32_t day = r.I32(what);
                // Checked before the shift. kDateDelta is the distance between the packet's day
                // count and the one in memory, and WriteValue adds it again.
                if (day < kFirstDay || day > kLastDay) BadValue(def, std::to_string(day));
                table.SetDouble(cells, f, static_cast<double>(day - kDateDelta));
                break;
            }
            case kTypeTime: {
                const int32_t ms = r.I32(what);
                // The upper bound is excluded: a full day in milliseconds would be midnight of the
                // next day.
                if (ms < 0 || ms >= kMsPerDay) BadValue(def, std::to_string(ms));
                table.SetDouble(cells, f, JoinDateTime(0, ms));
                break;
            }
            case kTypeTimestamp: {
                const double stamp = r.F64(what);
                // Written as a negated range so that NaN, for which every comparison is false, is
                // rejected too and never reaches llround.
                if (!(stamp >= static_cast<double>(kFirstDay * kMsPerDay) &&
                      stamp < static_cast<double>((kLastDay + 1) * kMsPerDay)))
                    BadValue(def, std::to_string(stamp));
                // Splits the milliseconds into whole days and a rest: 3 * kMsPerDay + 5 gives day
                // 3 and 5 ms. Just the day part is shifted by kDateDelta.
                const int64_t ms = std::llround(stamp);
                const int64_t days = ms / kMsPerDay;
                table.SetDouble(cells, f, JoinDateTime(days - kDateDelta, ms - days * kMsPerDay));
                break;
            }
            case kTypeString: {
                std::string_view bytes = r.Bytes(storage.size, what);
                // A fixed string ends at its first NUL. With none, find() returns npos and the
                // whole field is kept.
                bytes = bytes.substr(0, bytes.find('\0'));
                table.SetText(cells, f, Cp1252ToUtf8(bytes));
                break;
            }
            case kTypeUnicode: {
                std::string_view bytes = r.Bytes(storage.size, what);
                // Looks for a zero unit two bytes at a time. A search for a single zero byte would
                // stop inside the letter A, which is stored as 41 00.
                size_t end = 0;
                while (end + 1 < bytes.size() && (bytes[end] != 0 || bytes[end + 1] != 0)) end += 2;
                table.SetText(cells, f, Utf16LeToUtf8(bytes.substr(0, end)));
                break;
            }
            default: r.Fail("il campo \"" + def.name + "\" ha un tipo non leggibile");
        }
    }

    // The order of the steps is that of the packet: header, field descriptors, packet properties,
    // records. Nothing but the record start can be found by position, so each part must be
    // consumed fully to reach the next.
    std::unique_ptr<DatasetTable> Read() {
        const std::string_view signature = r.Bytes(4, "firma");
        if (std::memcmp(signature.data(), kBinaryPacketSignature, 4) != 0) r.Fail("firma errata");
        // The value is not used, but it has to be read to move on.
        r.I32("intestazione");
        r.I32("intestazione");
        const uint16_t fieldCount = r.U16("intestazione");
        const int32_t recordCount = r.I32("intestazione");
        r.I32("intestazione");
        // Counted from the packet's signature. The writer caps it at UINT16_MAX, so for a longer
        // header it lies behind the current position and the jump below is not taken.
        const uint16_t headerSize = r.U16("intestazione");
        if (recordCount < 0) r.Fail("numero di record negativo");

        std::vector<FieldDef> defs;
        // Runs parallel to defs: the same index holds the storage of the same field.
        std::vector<BinaryField> storage(fieldCount);
        for (uint16_t i = 0; i < fieldCount; ++i) defs.push_back(ReadFieldDescriptor(storage[i]));
        if (const FieldDef* twice = FindDuplicateName(defs))
            r.Fail("il campo \"" + twice->name + "\" è definito due volte");
        const uint16_t packetProperties = r.U16("proprietà del pacchetto");
        // The contents are dropped; the reading is needed to get past them.
        for (uint16_t i = 0; i < packetProperties; ++i) ReadProperty(r);
        // The header size says where the records begin; a writer that left
        // room after the properties is followed, one that got it wrong is not.
        if (headerSize > r.Pos() && headerSize <= r.Pos() + r.Left()) r.Seek(headerSize);

        auto table = std::make_unique<DatasetTable>(std::move(defs));
        // Two bits per field, rounded up to whole bytes: 5 fields need (5 + 3) / 4 = 2.
        const size_t bitBytes = (fieldCount + 3) / 4;
        // Every record takes at least its status byte and its bit bytes, so the remaining data
        // limits the reservation whatever the header claims. Example: 100 bytes left and 5 fields
        // allow at most 100 / 3 = 33 rows.
        table->ReserveRows(std::min<uint64_t>(static_cast<uint64_t>(recordCount), r.Left() / (1 + bitBytes)));
        std::vector<uint32_t> kept;
        bool dropped = false;
        // Row of the latest original record, or -1 before the first one.
        int64_t lastOriginal = -1;
        for (int32_t i = 0; i < recordCount; ++i) {
            const uint8_t status = r.U8("stato del record");
            const std::string_view bits = r.Bytes(bitBytes, "record");
            // Records to be dropped get a row too, because a later modified record may copy cells
            // from it.
            const uint32_t row = table->AddRow();
            for (int f = 0; f < fieldCount; ++f) {
                // Field 5, for example, is in byte 1 at bits 2 and 3. A null field, or an
                // unchanged one with no original before it, takes neither branch and keeps the
                // cell as AddRow left it.
                const unsigned code = (static_cast<unsigned char>(bits[f / 4]) >> (2 * (f % 4))) & 3u;
                if (code == kBitsValue) {
                    ReadValue(*table, row, f, storage[f]);
                } else if (code == kBitsUnchanged && lastOriginal >= 0) {
                    // A modified record holds only what changed; the rest is
                    // the original's, which precedes it.
                    table->CopyCell(table->Row(row), f, *table, table->Row(static_cast<uint32_t>(lastOriginal)));
                }
            }
            // An original is remembered before it is dropped. A record that is merely deleted does
            // not replace the remembered one.
            if (status & (kStatusOriginal | kStatusDeleted)) {
                dropped = true;
                if (status & kStatusOriginal) lastOriginal = row;
                continue;
            }
            kept.push_back(row);
        }
        // Copying the kept rows is needed just when something was dropped; otherwise the table
        // goes out as it is.
        if (dropped) return table->Copy(kept);
        return table;
    }
};

// The Reader and the PacketReader live for this call alone, which is enough since the result is a
// table of its own.
std::unique_ptr<DatasetTable> ReadPacket(std::string_view bytes, const std::string& name, int depth) {
    Reader reader(bytes, name);
    PacketReader packet{reader, name, depth};
    return packet.Read();
}

// ---- Writing -------------------------------------------------------------------

class Writer {
public:
    // Appends to a string owned by the caller, which may already hold data.
    explicit Writer(std::string& out) : out_(out) {}
    void Unsigned(uint64_t value, size_t size) {
        // Low byte first, the mirror of Reader::Unsigned. Bytes above the given size are left out,
        // so -2 in two bytes becomes FE FF.
        for (size_t i = 0; i < size; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    void U8(uint8_t v) { Unsigned(v, 1); }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void I32(int32_t v) { Unsigned(static_cast<uint32_t>(v), 4); }
    void F64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        Unsigned(u, 8);
    }
    void Bytes(std::string_view b) { out_.append(b); }
    void ShortName(std::string_view name) {
        // The length prefix is a single byte. The limit counts bytes of the name as passed in,
        // which for field names is after conversion to the code page.
        if (name.size() > 255) throw DatasetError("Nome di campo troppo lungo: \"" + std::string(name) + "\"");
        U8(static_cast<uint8_t>(name.size()));
        Bytes(name);
    }
    size_t Size() const { return out_.size(); }
    // The position is absolute in the output string, and the two bytes must already have been
    // written.
    void PatchU16(size_t at, uint16_t v) {
        out_[at] = static_cast<char>(v & 0xFF);
        out_[at + 1] = static_cast<char>(v >> 8);
    }

private:
    std::string& out_;
};

void WriteUIntProperty(Writer& w, std::string_view name, uint16_t value) {
    w.ShortName(name);
    w.U16(2);
    w.U16(kTypeUInt);
    w.U16(value);
}

void WriteVaryingProperty(Writer& w, std::string_view name, uint16_t type, std::string_view value) {
    // Takes the smallest prefix that can hold the length: 255 bytes need one byte, 300 need two.
    // The size word then tells the reader which was chosen.
    const uint16_t prefixSize = value.size() <= UINT8_MAX ? 1 : (value.size() <= UINT16_MAX ? 2 : 4);
    w.ShortName(name);
    w.U16(prefixSize);
    w.U16(type | kFlagVarying);
    w.Unsigned(value.size(), prefixSize);
    w.Bytes(value);
}

// How each field is written: type, size and the longest value a string may hold.
struct FieldLayout {
    uint16_t type = 0;
    uint16_t size = 0;
    bool varying = false;
    int width = 0;  // String/WideString: characters kept
};

// Called once per field in WriteTable, and the result serves both the descriptor and the values,
// so the two cannot disagree about sizes. A null rows pointer means all rows of the table.
FieldLayout LayoutOf(const FieldDef& def, const DatasetTable& table, int f, const std::vector<uint32_t>* rows) {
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
        case FieldType::Bcd: l = {kTypeBcd, kBcdSize}; break;
        case FieldType::Boolean: l = {kTypeBool, 2}; break;
        case FieldType::Date: l = {kTypeDate, 4}; break;
        case FieldType::Time: l = {kTypeTime, 4}; break;
        case FieldType::DateTime: l = {kTypeTimestamp, 8}; break;
        // Memo and Blob use a 4-byte prefix whatever their values; WriteValue has that same 4
        // written out.
        case FieldType::Memo:
        case FieldType::Blob: l = {kTypeBytes, 4, true}; break;
        case FieldType::Nested: l = {kTypeNested, 4, true}; break;
        case FieldType::String:
        case FieldType::WideString: {
            l.type = def.type == FieldType::String ? kTypeString : kTypeUnicode;
            l.varying = true;
            l.width = def.size;
            if (l.width <= 0) {
                // No declared width: the longest value decides it.
                size_t longest = 1;
                const uint32_t count = rows ? static_cast<uint32_t>(rows->size()) : table.RowCount();
                for (uint32_t i = 0; i < count; ++i) {
                    const uint64_t* row = table.Row(rows ? (*rows)[i] : i);
                    if (table.IsNull(row, f)) continue;
                    std::string_view text = DatasetTable::Text(row, f);
                    size_t chars = 0;
                    // Counts characters by skipping UTF-8 continuation bytes: C3 A8 is two bytes
                    // but counts as one.
                    for (char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                    longest = std::max(longest, chars);
                }
                // At least 1, even with no rows or just nulls, because a width of 0 would read as
                // no width at all.
                l.width = static_cast<int>(std::min<size_t>(longest, 32767));
            }
            l.width = std::min(l.width, 32767);
            // A character takes one byte in the code page, up to two UTF-16 units.
            const size_t maxBytes = static_cast<size_t>(l.width) * (l.type == kTypeUnicode ? 4 : 1);
            // The prefix follows from the width, not from the values: a String of 255 fits one
            // byte, a WideString of 64 may take 256 bytes and gets two.
            l.size = maxBytes <= 255 ? 1 : 2;
            break;
        }
    }
    return l;
}

// Declared ahead because DefsPacket and WriteValue call it for nested tables and it calls both.
void WriteTable(const DatasetTable& table, const std::vector<uint32_t>* rows, std::string& out);

// Writes a table with no rows, so just the header and descriptors come out. Nested fields inside
// these fields are handled by the same path, one level further down.
std::string DefsPacket(const std::vector<FieldDef>& fields) {
    DatasetTable empty(fields);
    std::string out;
    WriteTable(empty, nullptr, out);
    return out;
}

void WriteBcd(Writer& w, const FieldDef& def, double value) {
    // Held to what fits the six low bits of the second BCD byte.
    const int places = std::clamp(def.decimals, 0, 63);
    // Large enough for any finite double: up to 309 digits before the point, the point itself and
    // 63 places.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, places);
    std::string digits;
    if (ec == std::errc())
        for (char* p = buffer; p != end; ++p)
            if (*p >= '0' && *p <= '9') digits += *p;
    // Keeps all places and at least one digit before them. Example with 2 places: 0.05 prints as
    // 0.05, gives the digits 005 and keeps max(3, 1) = 3 of them, while 123.45 keeps 5.
    const size_t first = digits.find_first_not_of('0');
    const size_t keep = std::max<size_t>(places + 1, first == std::string::npos ? 0 : digits.size() - first);
    digits = digits.substr(digits.size() - std::min(keep, digits.size()));
    // The format has 64 digits for both sides of the point together, so many places leave less
    // room for the whole part.
    if (digits.size() > 64) throw DatasetError("Valore " + std::to_string(value) + " troppo grande per il campo \"" +
                                               def.name + "\"");
    char bcd[kBcdSize] = {};
    bcd[0] = static_cast<char>(digits.size());
    // A negative value that rounds to zero gets no sign: -0.001 with 2 places leaves just zeros,
    // so first is npos.
    bcd[1] = static_cast<char>(places | (value < 0 && first != std::string::npos ? 0x80 : 0));
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[i] - '0';
        // Even digits go to the high half of a byte, odd ones to the low half: 12345 becomes 12 34
        // 50.
        bcd[2 + i / 2] = static_cast<char>(bcd[2 + i / 2] | (i % 2 == 0 ? d << 4 : d));
    }
    w.Bytes(std::string_view(bcd, sizeof bcd));
}

// The caller must have ruled out null, and l must be the layout from the descriptor already
// written, since the reader relies on its sizes.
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
            w.Unsigned(static_cast<uint64_t>(DatasetTable::Int(row, f)), l.size);
            break;
        case FieldType::Boolean: w.U16(DatasetTable::Int(row, f) ? 1 : 0); break;
        case FieldType::Float: w.F64(DatasetTable::Double(row, f)); break;
        case FieldType::Bcd: WriteBcd(w, def, DatasetTable::Double(row, f)); break;
        case FieldType::Date:
            // Takes the day and ignores any time of day in the value; the Time case does the
            // opposite.
            w.I32(static_cast<int32_t>(SplitDateTime(DatasetTable::Double(row, f)).day + kDateDelta));
            break;
        case FieldType::Time: w.I32(static_cast<int32_t>(SplitDateTime(DatasetTable::Double(row, f)).ms)); break;
        case FieldType::DateTime: {
            const DayAndTime parts = SplitDateTime(DatasetTable::Double(row, f));
            // The sum is built in integers and converted once, so it is a whole number of
            // milliseconds.
            w.F64(static_cast<double>((parts.day + kDateDelta) * kMsPerDay + parts.ms));
            break;
        }
        case FieldType::String: {
            // One byte per character in the code page: the width in characters is the width in bytes.
            std::string bytes = Utf8ToCp1252(CutToChars(DatasetTable::Text(row, f), l.width));
            w.Unsigned(bytes.size(), l.size);
            w.Bytes(bytes);
            break;
        }
        case FieldType::WideString: {
            // Cut by characters before the conversion, so a surrogate pair is never split.
            const std::string bytes = Utf8ToUtf16Le(CutToChars(DatasetTable::Text(row, f), l.width));
            w.Unsigned(bytes.size(), l.size);
            w.Bytes(bytes);
            break;
        }
        case FieldType::Memo: {
            // The subtype must lead to the same choice as in ReadValue, or UTF-16 would be read as
            // single-byte text.
            const std::string bytes = SameTextAscii(def.blobSubtype, "WideText")
                                          ? Utf8ToUtf16Le(DatasetTable::Text(row, f))
                                          : Utf8ToCp1252(DatasetTable::Text(row, f));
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
            // Built apart because its length has to be written before it.
            std::string packet;
            WriteTable(table.Nested(row, f), nullptr, packet);
            w.Unsigned(packet.size(), 4);
            w.Bytes(packet);
            break;
        }
    }
}

// Writes the layout that PacketReader::Read() expects, so a change to the order here needs the
// same change there. A null rows pointer writes the whole table, as is done for nested values and
// definitions.
void WriteTable(const DatasetTable& table, const std::vector<uint32_t>* rows, std::string& out) {
    if (table.FieldCount() > UINT16_MAX) throw DatasetError("Troppi campi per un pacchetto dati binario");
    const uint32_t count = rows ? static_cast<uint32_t>(rows->size()) : table.RowCount();
    Writer w(out);
    // The output may already hold data, so the header size has to be counted from here.
    const size_t start = w.Size();
    w.Bytes(std::string_view(reinterpret_cast<const char*>(kBinaryPacketSignature), 4));
    w.I32(kHeaderVersion);
    w.I32(kHeaderSecond);
    w.U16(static_cast<uint16_t>(table.FieldCount()));
    w.I32(static_cast<int32_t>(count));
    w.I32(kHeaderThird);
    const size_t headerSizeAt = w.Size();
    // Place for the header size, which is known after the descriptors and patched in then.
    w.U16(0);

    std::vector<FieldLayout> layouts;
    for (int f = 0; f < table.FieldCount(); ++f) {
        const FieldDef& def = table.fields[f];
        const FieldLayout l = LayoutOf(def, table, f, rows);
        layouts.push_back(l);
        w.ShortName(Utf8ToCp1252(def.name));
        w.U16(l.size);
        w.U16(static_cast<uint16_t>(l.type | (l.varying ? kFlagVarying : 0)));
        w.U16(def.required ? kAttrRequired : 0);
        std::string subtype = def.blobSubtype;
        // Without a subtype the reader would take the field for a Blob, so a plain Memo always
        // names one.
        if (subtype.empty() && def.type == FieldType::Memo) subtype = "Text";
        const bool hasWidth = def.type == FieldType::String || def.type == FieldType::WideString ||
                              (def.type == FieldType::Bcd && def.size > 0);
        const bool hasDecimals = def.type == FieldType::Bcd;
        const bool hasSubtype = (def.type == FieldType::Memo || def.type == FieldType::Blob) && !subtype.empty();
        const bool hasDefs = def.type == FieldType::Nested;
        // Must equal the number of properties written below, since the reader takes exactly this
        // many.
        w.U16(static_cast<uint16_t>(hasWidth + hasDecimals + hasSubtype + hasDefs));
        // Strings send the width worked out by LayoutOf, which is set even when the field declares
        // none.
        if (hasWidth) WriteUIntProperty(w, "WIDTH", static_cast<uint16_t>(def.type == FieldType::Bcd ? def.size : l.width));
        if (hasDecimals) WriteUIntProperty(w, "DECIMALS", static_cast<uint16_t>(def.decimals));
        if (hasSubtype) WriteVaryingProperty(w, "SUBTYPE", kTypeString, subtype);
        if (hasDefs) WriteVaryingProperty(w, kNestedDefsProperty, kTypeBytes, DefsPacket(def.nested));
    }
    w.U16(0);  // packet properties: no change log
    const size_t headerSize = w.Size() - start;
    // A capped value is smaller than the real header, and the reader ignores a size that points
    // backwards.
    w.PatchU16(headerSizeAt, static_cast<uint16_t>(std::min<size_t>(headerSize, UINT16_MAX)));

    const size_t bitBytes = (table.FieldCount() + 3) / 4;
    std::string bits;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t* row = table.Row(rows ? (*rows)[i] : i);
        // Neither original nor deleted, so the reader keeps every record.
        w.U8(0);
        bits.assign(bitBytes, '\0');
        // Bits start at zero, which is kBitsValue, so just nulls need marking. Example: a null in
        // field 5 sets byte 1 to 1 << 2 = 4.
        for (int f = 0; f < table.FieldCount(); ++f)
            if (table.IsNull(row, f)) bits[f / 4] = static_cast<char>(bits[f / 4] | (kBitsNull << (2 * (f % 4))));
        w.Bytes(bits);
        // Null fields take no bytes; the rest follow in field order, as the reader fetches them.
        for (int f = 0; f < table.FieldCount(); ++f)
            if (!table.IsNull(row, f)) WriteValue(w, table, row, f, layouts[f]);
    }
}

}  // namespace

bool HasBinaryPacketSignature(std::string_view bytes) {
    // The size test comes first so that memcmp never reads past a shorter input, which simply
    // gives false.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kBinaryPacketSignature, 4) == 0;
}

std::unique_ptr<DatasetTable> ReadBinaryPacket(std::string_view bytes, const std::string& name) {
    return ReadPacket(bytes, name, 0);
}

void WriteBinaryPacket(const DatasetTable& table, const std::vector<uint32_t>& rows, std::string& out) {
    // The rows are written in the order of the list, and a number that appears twice gives two
    // records. The packet is appended to out.
    WriteTable(table, &rows, out);
}

}  // namespace platform
