// The binary form of a data packet, as the files the client-dataset component
// writes show it. A nested table is a descriptor (type word 0x050E, size =
// the number of descriptors below it, its nested tables' fields included)
// followed inline by its fields' descriptors and its own properties; the
// header counts every descriptor of every level. Its
// value in a record is a row count followed by whole records of its level.
// Where the component leaves a choice to its writer, this one writes:
//   - Strings are cut to their WIDTH; a string field without a width gets the
//     length of its longest value.
//   - An empty, non-null text as the component stores it: one NUL character.
//   - A name longer than a descriptor holds: cut there, and whole in the
//     FIELDNAME property, after the field's other properties.
#include "platform/datasets/binary_packet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/text/datetime.h"
#include "platform/text/encoding.h"
#include "platform/errors.h"

namespace platform {

namespace {

// Header constants as every packet the component writes carries them.
constexpr int32_t kHeaderVersion = 1;
// Goes into the header's version word, chosen in WriteTable from the flag CountDescriptors raises.
// Read steps over that word without testing it, so the reader does not depend on the choice.
constexpr int32_t kHeaderVersionExtended = 2;  // with a type 17, 18 or structured field
constexpr int32_t kHeaderSecond = 24;
constexpr int32_t kHeaderThird = 3;

// Field types (low 6 bits) and flags.
enum : uint16_t {
    // Plain numbers here are compared with the type word after masking it with 0x3F; the two
    // constants marked as whole words do not fit in six bits. The flags lie outside the mask: 0x40
    // says that a length comes before each value, 0x80 that the data is an array of elements.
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

// Bits of a field's attribute word, which combine freely: a hidden and required field carries 1 |
// 4 = 5.
enum : uint16_t { kAttrHidden = 1, kAttrReadOnly = 2, kAttrRequired = 4, kAttrLink = 8 };
// The two-bit codes at the head of each record, one per field. Only kBitsValue is followed by
// data, so a wrong code shifts the reading of everything after it. Code 3 matches none of them,
// and ReadRecords then reads nothing for the field.
enum : unsigned { kBitsValue = 0, kBitsNull = 1, kBitsUnchanged = 2 };

// A BCD value: precision, sign and places, then up to 64 digits two per byte.
constexpr int kBcdMaxDigits = 64;
// Digits given to a BCD field that declares no size; by BcdSizeForWidth this makes an 18-byte
// value.
constexpr int kBcdDefaultWidth = 32;
// The slot a BCD value was found to take in the records of a real packet
// (its 12-byte value, then filler): read when the declared size does not
// make the records end at the end of the data.
constexpr int kBcdWideSlot = 18;
// Six 2-byte parts from year to second, then 4 bytes of milliseconds: 6 * 2 + 4 = 16.
// WriteSqlTimestamp must produce exactly this many bytes.
constexpr size_t kSqlTimestampSize = 16;
// Bounds the recursion of ReadFieldDescriptor and ReadNestedDescriptors, whose depth is decided by
// the data. Fields of the packet itself are at depth 0, so nested tables at depths 0 to 15 are
// accepted.
constexpr int kMaxNestingDepth = 16;
// The most bytes of a name a field descriptor holds.
constexpr size_t kDescriptorNameBytes = 31;

// Two leading bytes (precision, then sign with places) and one byte for every two digits, rounding
// up: 32 digits take 2 + 16 = 18 bytes, 5 digits take 2 + 3 = 5, and the 64-digit limit takes 34.
int BcdSizeForWidth(int width) { return 2 + (width + 1) / 2; }

// ---- Text conversions --------------------------------------------------------

// UTF-16LE text without the NUL characters that end it (an empty text is
// stored as one NUL); an odd last byte is not a character.
std::string_view WithoutNulUnits(std::string_view bytes) {
    // Dropping the odd byte first keeps the loop below aligned on whole 2-byte units. Both bytes
    // of a unit must be zero to remove it, so a final character such as 0x0100, stored 00 01,
    // stays.
    if (bytes.size() % 2 != 0) bytes.remove_suffix(1);
    while (bytes.size() >= 2 && bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0) bytes.remove_suffix(2);
    return bytes;
}

// Expects a value already known not to be finite: any number that is not NaN is reported as an
// infinity with its sign.
std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

// Bytes that decode to no value, as the error shows them.
std::string HexText(std::string_view bytes) {
    // Two digits per byte with a space between bytes, so the bytes 0A FF read "0A FF". The casts
    // to unsigned char keep bytes from 0x80 up from giving a negative index.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

// Decodes unit by unit and joins surrogate pairs. A surrogate without its partner becomes U+FFFD,
// so the result is valid UTF-8 whatever the input holds; an odd last byte is ignored by the loop
// condition.
std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]) |
                                     static_cast<unsigned char>(bytes[i + 1]) << 8);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t c = unit(i);
        // A high surrogate counts only when a whole low one follows within the data. D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra step of i skips the second
        // unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // The usual UTF-8 ranges: one byte below 0x80, two below 0x800, three below 0x10000 and
        // four above. Only joined pairs reach the last branch.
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
    // Takes the sequence length from the lead byte alone, without validating the bytes that
    // follow; the text must already be valid UTF-8 for the result to mean anything.
    std::string out;
    auto put = [&](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t c;
        size_t len;
        if (b < 0x80) c = b, len = 1;
        else if (b >= 0xF0) c = b & 0x07, len = 4;
        else if (b >= 0xE0) c = b & 0x0F, len = 3;
        else c = b & 0x1F, len = 2;
        // Each continuation byte adds six bits. The bound on i + k keeps a sequence cut off by the
        // end of the text from reading past it.
        for (size_t k = 1; k < len && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        // Characters above 0xFFFF become a surrogate pair, the inverse of Utf16LeToUtf8: 0x1F600 -
        // 0x10000 = 0xF600, whose upper bits give D83D and lower ten bits DE00.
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
    Reader(std::string_view data, const std::string& name) : data_(data), name_(name) {}

    // Does not return, which lets callers go on without a value after it. The message given is
    // only the detail; the sentence naming the file is added here, so text that already came from
    // Fail must not be passed in again.
    [[noreturn]] void Fail(const std::string& detail) const {
        throw DatasetError("Il file \"" + name_ + "\" non è un pacchetto dati valido: " + detail);
    }

    size_t Pos() const { return pos_; }
    size_t Left() const { return data_.size() - pos_; }
    // No check is made: the position must not pass the end of the data, or the subtraction in Left
    // would wrap round to a huge number and Bytes would stop refusing reads.
    void Seek(size_t pos) { pos_ = pos; }

    // Returns a view into the packet and moves past it. The count is compared with what is left,
    // not added to the position, so a huge length taken from the file cannot overflow the test.
    std::string_view Bytes(uint64_t count, const char* what) {
        if (count > Left())
            Fail(std::string("dati troncati (") + what + ", posizione " + std::to_string(pos_) + ")");
        std::string_view out = data_.substr(pos_, count);
        pos_ += count;
        return out;
    }
    // Little-endian, built from the last byte down: the bytes 34 12 give 0x1234. The size must not
    // exceed 8, or the first bytes shifted in would be lost.
    uint64_t Unsigned(size_t size, const char* what) {
        std::string_view b = Bytes(size, what);
        uint64_t value = 0;
        for (size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(b[i]);
        return value;
    }
    int64_t Signed(size_t size, const char* what) {
        const uint64_t u = Unsigned(size, what);
        if (size == 8) return static_cast<int64_t>(u);
        // Extends the sign by flipping the top bit and subtracting its weight. For the single byte
        // 0xFE: 0xFE ^ 0x80 = 126, and 126 - 128 = -2. Eight bytes need no extension and return
        // above.
        const uint64_t sign = uint64_t{1} << (size * 8 - 1);
        return static_cast<int64_t>(u ^ sign) - static_cast<int64_t>(sign);
    }
    uint8_t U8(const char* what) { return static_cast<uint8_t>(Unsigned(1, what)); }
    uint16_t U16(const char* what) { return static_cast<uint16_t>(Unsigned(2, what)); }
    int32_t I32(const char* what) { return static_cast<int32_t>(Signed(4, what)); }
    double F64(const char* what) {
        const uint64_t u = Unsigned(8, what);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    }

private:
    std::string_view data_;
    // A reference, not a copy: the string passed to the constructor has to stay alive as long as
    // the reader.
    const std::string& name_;
    size_t pos_ = 0;
};

// Reads name, size word, type word and data. What the size means depends on the flags: the size of
// one element for an array, the size of the length prefix for varying data, otherwise the size of
// the data itself. WriteProperty mirrors this and must test the flags in the same order.
PacketProperty ReadProperty(Reader& r) {
    PacketProperty p;
    p.name = std::string(r.Bytes(r.U8("nome di proprietà"), "nome di proprietà"));
    p.size = r.U16("proprietà");
    p.type = r.U16("proprietà");
    if (p.type & kFlagArray) {
        const int32_t count = r.I32("proprietà");
        // The count is signed in the file and multiplied as unsigned just below, so a negative one
        // has to stop here. The product is made in 64 bits, where a 31-bit count times a 16-bit
        // size cannot overflow.
        if (count < 0) r.Fail("proprietà \"" + p.name + "\" con numero di elementi negativo");
        // With a zero element size any count would pass, since no data would be needed to back it,
        // and the count could not be worked out again from the data when writing.
        if (count > 0 && p.size == 0) r.Fail("proprietà \"" + p.name + "\" con elementi di dimensione nulla");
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
    // Takes any length: missing high bytes count as zero, an empty view gives 0, and bytes after
    // the eighth are ignored.
    for (size_t i = std::min<size_t>(bytes.size(), 8); i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

int PropertyInt(const PacketProperty& p) {
    // Reads at most four bytes as unsigned and caps the result, so it is never negative: FF FF FF
    // FF gives 2147483647. ReadFieldDescriptor relies on this when it uses -1 for an absent WIDTH.
    return static_cast<int>(std::min<uint64_t>(LittleEndian(std::string_view(p.data).substr(0, 4)), INT32_MAX));
}

std::string PropertyText(const PacketProperty& p) {
    std::string_view text = p.data;
    // Text properties may carry a terminating NUL, as those made by FieldNameProperty do; whatever
    // follows the first NUL is dropped.
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    return std::string(text);
}

// How one field is stored in the records.
struct BinaryField {
    uint16_t type = 0;  // low 6 bits; kTypeAdt whole
    bool varying = false;
    // Bytes of a fixed value, bytes of the length prefix for a varying one, or the number of
    // fields for a nested table or structured field.
    uint16_t size = 0;
    uint16_t slot = 0;  // bytes a fixed-size value takes (BCD: may exceed `size`)
    std::vector<BinaryField> children;  // a nested table's fields
};

// Both BCD types share one value format, so they are decoded and widened alike.
bool IsBcdStorage(const BinaryField& storage) { return storage.type == kTypeBcd || storage.type == kTypeFmtBcd; }

// Gives every BCD field of every level the slot found in real files; false
// when no field had a narrower one.
bool WidenBcdSlots(std::vector<BinaryField>& storage, std::vector<FieldDef>& defs) {
    // The two vectors must describe the same fields in the same order. The slot is set in
    // `storage` for the reading that follows and in `defs` so that LayoutOf can write the field
    // back with the same room.
    bool widened = false;
    for (size_t f = 0; f < storage.size(); ++f) {
        if (IsBcdStorage(storage[f]) && storage[f].size < kBcdWideSlot) {
            storage[f].slot = kBcdWideSlot;
            defs[f].binarySlot = kBcdWideSlot;
            widened = true;
        }
        // The recursive call is made even when a field was already widened; a short-circuiting ||
        // would skip the remaining nested levels.
        widened |= WidenBcdSlots(storage[f].children, defs[f].nested);
    }
    return widened;
}

// The decimal value of a BCD; false when a digit is not a decimal digit or
// the precision exceeds the digits stored.
bool BcdToDouble(std::string_view b, double& out) {
    // The first byte is the number of digits, the second holds the sign in bit 0x80 and the
    // decimal places in its low six bits. At least two bytes must be present, which the size check
    // in ReadFieldDescriptor ensures.
    const int precision = static_cast<unsigned char>(b[0]);
    const int signPlaces = static_cast<unsigned char>(b[1]);
    const int places = signPlaces & 0x3F;
    if (precision > static_cast<int>(b.size() - 2) * 2 || places > std::max(precision, 0)) return false;
    std::string digits;
    for (int i = 0; i < precision; ++i) {
        const unsigned char byte = static_cast<unsigned char>(b[2 + i / 2]);
        // The high half of a byte is the earlier digit: 12 50 reads as 1, 2, 5, 0.
        const int digit = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        if (digit > 9) return false;
        digits += static_cast<char>('0' + digit);
    }
    if (digits.empty()) digits = "0";
    // Puts the point `places` digits from the right. Bytes 06 82 00 12 50 give the digits 001250
    // and two places, hence 0012.50, and the sign bit makes it -12.5. When places equals the
    // precision the point comes first.
    digits.insert(digits.size() - std::min<size_t>(places, digits.size()), ".");
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    // The test against zero keeps a zero with its sign bit set from becoming a negative zero.
    out = (signPlaces & 0x80) && value != 0 ? -value : value;
    return true;
}

struct PacketReader {
    Reader& r;
    int descriptorsLeft = 0;  // of the header's field count, which counts every level's fields
    int descriptorsEnd = 0;   // what descriptorsLeft will be when the table being read has all its fields

    // One level's fields: their names must be unique, their structured fields whole.
    void CheckFields(const std::vector<FieldDef>& defs) {
        try {
            // Called for its checks alone, the result being dropped. Its error is raised again
            // through Fail so that the message names the file.
            AdtParents(defs);
        } catch (const DatasetError& e) {
            r.Fail(e.what());
        }
        if (const FieldDef* twice = FindDuplicateName(defs))
            r.Fail("il campo \"" + twice->name + "\" è definito due volte");
    }

    // Reads name, size, type, attributes and properties, then for a nested table its inner
    // descriptors, which follow at once. Fills `storage` for the record reader and returns the
    // matching FieldDef. `storage` must stay in place during the call.
    FieldDef ReadFieldDescriptor(BinaryField& storage, int depth) {
        if (descriptorsLeft == 0) r.Fail("le tabelle annidate hanno più campi di quelli dell'intestazione");
        // Shared by all levels: a nested table's fields use up the same budget as the outer ones,
        // which also bounds the work that inner field counts can ask for.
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
        // A structured field is compared before masking, since 0x10C & 0x3F is 12, which no case
        // below accepts. A nested table survives the mask: 0x050E & 0x3F = 14, kTypeNested.
        storage.type = type == kTypeAdt ? kTypeAdt : type & 0x3F;
        storage.varying = type & kFlagVarying;
        // The slot starts equal to the declared size; only WidenBcdSlots makes it larger.
        storage.slot = storage.size;
        // -1 stands for no WIDTH property, which is different from a WIDTH of 0.
        int width = -1;
        for (uint16_t i = 0; i < propertyCount; ++i) {
            PacketProperty p = ReadProperty(r);
            // WIDTH, DECIMALS and SUBTYPE are taken out of the property list because PropertiesOf
            // creates them anew from the FieldDef. Kept among the others, they would be written
            // twice.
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
        const std::string field = "il campo \"" + def.name + "\"";
        // Checked after the properties have been read, so that the message can show the whole name
        // from FIELDNAME.
        if (type & kFlagArray) r.Fail(field + " è un vettore, tipo non gestito");
        const uint16_t size = storage.size;
        auto badSize = [&] { r.Fail(field + " ha una dimensione non valida (" + std::to_string(size) + ")"); };
        if (storage.varying && storage.type != kTypeString && storage.type != kTypeUnicode && storage.type != kTypeBytes)
            r.Fail(field + " ha un tipo sconosciuto (" + std::to_string(type) + ")");
        // For a varying field the size is that of the length prefix, so only 1, 2 or 4 bytes make
        // sense. The checks in the cases below concern the fixed form of a value.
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
                    // An 8-byte unsigned field shares Int64 with the signed one, so LayoutOf
                    // writes it back with the signed type.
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
                // From 3 bytes, the two leading ones and a pair of digits, to the 34 that 64
                // digits need. The lower bound is also what lets BcdToDouble read its first two
                // bytes without a test.
                if (size < 3 || size > BcdSizeForWidth(kBcdMaxDigits)) badSize();
                def.type = FieldType::Bcd;
                // Without a WIDTH the digits come from the room available: 18 bytes give (18 - 2)
                // * 2 = 32.
                def.size = width >= 0 ? width : (size - 2) * 2;
                // Remembered so that LayoutOf chooses the same BCD type again; both types give the
                // same field type in memory.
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
                if (size == 0) badSize();
                def.type = storage.type == kTypeString ? FieldType::String : FieldType::WideString;
                // WIDTH counts bytes: two per character of a Unicode string.
                if (width < 0) width = storage.varying ? 0 : size;
                def.size = storage.type == kTypeUnicode ? width / 2 : width;
                break;
            case kTypeBytes:
                // Binary data is accepted only with a length before it; a fixed-size byte field is
                // refused.
                if (!storage.varying) badSize();
                // The subtype alone separates text from binary data, as both are stored as type
                // 11.
                def.type = SameTextAscii(def.blobSubtype, "Text") || SameTextAscii(def.blobSubtype, "WideText")
                               ? FieldType::Memo
                               : FieldType::Blob;
                def.size = std::max(width, 0);
                break;
            case kTypeNested:
                def.type = FieldType::Nested;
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
        if (storage.size > descriptorsLeft)
            r.Fail("la tabella annidata \"" + def.name + "\" dichiara " + std::to_string(storage.size) +
                   " campi, più di quelli dell'intestazione");
        if (storage.size > descriptorsLeft - descriptorsEnd)
            r.Fail("la tabella annidata \"" + def.name + "\" dichiara " + std::to_string(storage.size) +
                   " campi, più di quelli della tabella che la contiene");
        const int enclosingEnd = descriptorsEnd;
        descriptorsEnd = descriptorsLeft - storage.size;
        while (descriptorsLeft > descriptorsEnd) {
            storage.children.emplace_back();
            def.nested.push_back(ReadFieldDescriptor(storage.children.back(), depth + 1));
        }
        descriptorsEnd = enclosingEnd;
        CheckFields(def.nested);
        const uint16_t count = r.U16("proprietà della tabella annidata");
        for (uint16_t i = 0; i < count; ++i) {
            PacketProperty p = ReadProperty(r);
            if (!DescribesChangeLog(p.name)) def.nestedParams.push_back(std::move(p));
        }
    }

    [[noreturn]] void BadValue(const FieldDef& def, const std::string& value) {
        r.Fail("valore " + EchoedValue(value) + " non valido per il campo \"" + def.name + "\"");
    }

    // Consumes exactly the bytes of one value and stores it in the given cell. It is called only
    // for fields whose bits announce a value; nested tables and structured fields are handled by
    // ReadRecords before it gets here.
    void ReadValue(DatasetTable& table, uint32_t row, int f, const BinaryField& storage) {
        const FieldDef& def = table.fields[f];
        const char* what = def.name.c_str();
        uint64_t* cells = table.Row(row);
        if (storage.varying) {
            // The inner read takes the length prefix, whose size is the field's declared size, and
            // the outer one that many bytes.
            std::string_view bytes = r.Bytes(r.Unsigned(storage.size, what), what);
            switch (def.type) {
                case FieldType::String:
                    // An empty text is stored as one NUL; writers may leave the
                    // terminator inside the length.
                    while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
                    table.SetText(cells, f, Cp1252ToUtf8(bytes));
                    break;
                case FieldType::WideString: table.SetText(cells, f, Utf16LeToUtf8(WithoutNulUnits(bytes))); break;
                case FieldType::Memo:
                    table.SetText(cells, f,
                                  SameTextAscii(def.blobSubtype, "WideText") ? Utf16LeToUtf8(bytes)
                                                                              : DecodeUtf8OrCp1252(bytes));
                    break;
                default: table.SetText(cells, f, bytes); break;
            }
            return;
        }
        switch (storage.type) {
            case kTypeInt: table.SetInt(cells, f, r.Signed(storage.size, what)); break;
            case kTypeUInt: table.SetInt(cells, f, static_cast<int64_t>(r.Unsigned(storage.size, what))); break;
            // Any nonzero value is true, whichever of the three sizes it is stored in.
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
                // Infinities and NaN are refused for both float sizes, so none of them enters the
                // table from a float field.
                if (!std::isfinite(value)) BadValue(def, NonFiniteText(value));
                table.SetDouble(cells, f, value);
                break;
            }
            case kTypeBcd:
            case kTypeFmtBcd: {
                // The whole slot is consumed but only the declared size is decoded. The filler of
                // a widened slot takes no part in the value.
                const std::string_view slot = r.Bytes(storage.slot, what);
                double value;
                if (!BcdToDouble(slot.substr(0, storage.size), value)) BadValue(def, HexText(slot.substr(0, storage.size)));
                table.SetDouble(cells, f, value);
                break;
            }
            case kTypeDate: {
                const int32_t day = r.I32(what);
                if (day < kFirstDay || day > kLastDay) BadValue(def, std::to_string(day));
                // The file counts days from another origin than TDateTime, and kDateDelta is the
                // distance between them; WriteValue adds it back.
                table.SetDouble(cells, f, static_cast<double>(day - kDateDelta));
                break;
            }
            case kTypeTime: {
                const int32_t ms = r.I32(what);
                if (ms < 0 || ms >= kMsPerDay) BadValue(def, std::to_string(ms));
                // Day 0 with the milliseconds since midnight: a time of day has no date part.
                table.SetDouble(cells, f, JoinDateTime(0, ms));
                break;
            }
            case kTypeTimestamp: {
                const double stamp = r.F64(what);
                // The stamp counts milliseconds on the file's day origin. Written as a negated
                // range, the test also catches NaN, for which both comparisons are false.
                if (!(stamp >= static_cast<double>(kFirstDay * kMsPerDay) &&
                      stamp < static_cast<double>((kLastDay + 1) * kMsPerDay)))
                    BadValue(def, std::isfinite(stamp) ? std::to_string(stamp) : NonFiniteText(stamp));
                const int64_t ms = std::llround(stamp);
                // Splits the total into whole days and the rest: 2 days and 5 ms arrive as 2 *
                // kMsPerDay + 5 and come out as days = 2, remainder 5.
                const int64_t days = ms / kMsPerDay;
                table.SetDouble(cells, f, JoinDateTime(days - kDateDelta, ms - days * kMsPerDay));
                break;
            }
            case kTypeSqlTimestamp: {
                const std::string_view b = r.Bytes(kSqlTimestampSize, what);
                auto part = [&](size_t at, size_t size) { return static_cast<int>(LittleEndian(b.substr(at, size))); };
                // Offsets 0 to 10 hold six 2-byte numbers, and the last four bytes a count of
                // milliseconds; WriteSqlTimestamp writes them in this order.
                const int year = part(0, 2), month = part(2, 2), day = part(4, 2);
                const int hour = part(6, 2), minute = part(8, 2), second = part(10, 2);
                const uint64_t fraction = LittleEndian(b.substr(12, 4));
                TDateTime date;
                // The date is tried by conversion, which also fills `date` for the line that
                // stores it. The time parts are checked by hand, and 60 seconds is not accepted.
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
                // A fixed string ends at its first NUL. When there is none, find returns npos and
                // substr keeps the full width.
                bytes = bytes.substr(0, bytes.find('\0'));
                table.SetText(cells, f, Cp1252ToUtf8(bytes));
                break;
            }
            case kTypeUnicode: {
                std::string_view bytes = r.Bytes(storage.size, what);
                // Searches for the end two bytes at a time, because a single zero byte is an
                // ordinary half of many characters: "A" is stored 41 00.
                size_t end = 0;
                while (end + 1 < bytes.size() && (bytes[end] != 0 || bytes[end + 1] != 0)) end += 2;
                table.SetText(cells, f, Utf16LeToUtf8(bytes.substr(0, end)));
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
        // Two bits per field rounded up to whole bytes, structured fields included: 4 fields take
        // 1 byte, 5 take 2.
        const size_t bitBytes = (static_cast<size_t>(fieldCount) + 3) / 4;
        // Each record needs at least its status byte and its bits, so the data left limits how
        // many there can be. Without this a false record count could reserve a huge amount of
        // memory.
        table->ReserveRows(std::min<uint64_t>(static_cast<uint64_t>(count), r.Left() / (1 + bitBytes)));
        std::vector<uint8_t> status;
        std::vector<bool> unchanged;
        // Flags are kept in one vector by row and field, grown only when first needed. A packet
        // without unchanged values leaves it empty and ResolveUnchanged returns at once; rows
        // after the last flagged one have no entry.
        auto markUnchanged = [&](uint32_t row, int f) {
            const size_t at = static_cast<size_t>(row) * fieldCount + f;
            if (unchanged.size() <= at) unchanged.resize(static_cast<size_t>(row + 1) * fieldCount);
            unchanged[at] = true;
        };
        for (int64_t i = 0; i < count; ++i) {
            status.push_back(r.U8("stato del record"));
            const std::string_view bits = r.Bytes(bitBytes, "record");
            const uint32_t row = table->AddRow();
            for (int f = 0; f < fieldCount; ++f) {
                // Four fields share a byte, the lowest bits first: field 5 is in byte 1, shifted
                // right by 2.
                const unsigned code = (static_cast<unsigned char>(bits[f / 4]) >> (2 * (f % 4))) & 3u;
                if (storage[f].type == kTypeAdt) continue;  // no value of its own, whatever its bits
                if (code == kBitsUnchanged) {
                    // No bytes follow such a field. It can only be filled once every record of the
                    // level has been read, since its original may be anywhere in the log.
                    markUnchanged(row, f);
                } else if (code == kBitsValue && storage[f].type == kTypeNested) {
                    const int32_t rows = r.I32(table->fields[f].name.c_str());
                    if (rows < 0) r.Fail("la tabella annidata \"" + table->fields[f].name + "\" ha un numero di righe negativo");
                    // A modified record whose nested table holds no rows keeps
                    // its original's, as an empty element says in the XML form.
                    if (rows == 0 && (status.back() & kRowModified)) markUnchanged(row, f);
                    // The inner rows have their own status bytes and bits and are reduced to their
                    // current view by the recursive call. They have no change log of their own,
                    // hence the null pointer.
                    table->SetNested(table->Row(row), f,
                                     ReadRecords(table->fields[f].nested, storage[f].children, rows, nullptr));
                } else if (code == kBitsValue) {
                    ReadValue(*table, row, f, storage[f]);
                }
            }
        }
        // Must come before rows are dropped: the values needed here are in the originals, which
        // the next step removes, and row numbers in the log refer to the full list.
        ResolveUnchanged(*table, OriginalsOf(changeLog, status), unchanged);
        std::vector<uint32_t> kept;
        for (uint32_t row = 0; row < status.size(); ++row)
            if (!(status[row] & (kRowOriginal | kRowDeleted))) kept.push_back(row);
        // The copy is made only when something was dropped; otherwise the table is returned as it
        // is.
        if (kept.size() != status.size()) return table->Copy(kept);
        return table;
    }

    // Reads the parts in file order. The two lists of fields have to be complete before the
    // records, which carry no types or sizes beyond what the descriptors say.
    std::unique_ptr<DatasetTable> Read() {
        const std::string_view signature = r.Bytes(4, "firma");
        if (std::memcmp(signature.data(), kBinaryPacketSignature, 4) != 0) r.Fail("firma errata");
        r.I32("intestazione");
        r.I32("intestazione");
        const uint16_t fieldCount = r.U16("intestazione");
        const int32_t recordCount = r.I32("intestazione");
        r.I32("intestazione");
        const uint16_t headerSize = r.U16("intestazione");
        if (recordCount < 0) r.Fail("numero di record negativo");

        std::vector<FieldDef> defs;
        std::vector<BinaryField> storage;
        // The header's count covers nested fields as well, so the loop runs until the budget is
        // used up, not once per top-level field. A nested table takes its inner fields out of it
        // during a single call.
        descriptorsLeft = fieldCount;
        while (descriptorsLeft > 0) {
            // The new element is added before the call and its reference is used only within it,
            // so later growth of the vector does no harm.
            storage.emplace_back();
            defs.push_back(ReadFieldDescriptor(storage.back(), 0));
        }
        CheckFields(defs);
        const uint16_t packetProperties = r.U16("proprietà del pacchetto");
        std::vector<PacketProperty> params;
        std::optional<PacketProperty> changeLog;
        for (uint16_t i = 0; i < packetProperties; ++i) {
            // The change log is set aside to resolve unchanged values and never reaches the
            // table's parameters; the other properties that describe it are dropped.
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
        // Two forms, because an exception's text is already complete while the leftover message is
        // a mere detail for Fail. Only the first attempt fills them: if the wider slots fail too,
        // the error for the sizes the file declares is the one reported.
        std::string firstError;  // the first reading's error, whole
        std::string firstDetail;
        // The second attempt runs only when the first gave no table and some BCD field could be
        // widened. Repeating it with the same slots would give the same result.
        for (int attempt = 0; attempt < 2 && !table; ++attempt) {
            if (attempt == 1 && !WidenBcdSlots(storage, defs)) break;
            // Both attempts start from the same place, since the first has moved the position.
            r.Seek(recordsAt);
            try {
                auto candidate = ReadRecords(defs, storage, recordCount, changeLog ? &*changeLog : nullptr);
                // Reaching the end exactly is what accepts a reading: wrong slots may still decode
                // without an error but leave bytes over.
                if (r.Left() == 0) table = std::move(candidate);
                else if (firstError.empty() && firstDetail.empty())
                    firstDetail = "i record non finiscono alla fine dei dati (" + std::to_string(r.Left()) + " byte in più)";
            } catch (const DatasetError& e) {
                if (firstError.empty() && firstDetail.empty()) firstError = e.what();
            }
        }
        if (!table) {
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
                // `originals` is indexed by record number from 1, with 0 for no original. If the
                // third record (row 2) replaces the first, originals[3] is 1 and the value comes
                // from row 0.
                uint32_t source = originals[row + 1];
                // A chain cannot be longer than the packet; a loop in a broken log ends here.
                for (uint32_t steps = 0; source != 0 && steps < rows && isUnchanged(source - 1, f); ++steps)
                    source = originals[source];
                // Copies only from a row whose own flag is clear. Flags are not cleared after a
                // copy, so the result does not depend on the order in which rows are visited. When
                // the chain ends or loops, the cell stays as it was read.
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

// ---- Writing -------------------------------------------------------------------

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    void Unsigned(uint64_t value, size_t size) {
        // Writes the low `size` bytes and drops the rest without a check: 0x1234 in two bytes is
        // 34 12. Callers must make sure that the value fits.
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
        // The length prefix is a single byte. Field names are cut to 31 bytes before they get
        // here, so in this code the error can only concern a property's name.
        if (name.size() > 255) throw DatasetError("Nome di proprietà troppo lungo: \"" + Cp1252ToUtf8(name.substr(0, 64)) + "...\"");
        U8(static_cast<uint8_t>(name.size()));
        Bytes(name);
    }
    size_t Size() const { return out_.size(); }
    // Overwrites two bytes already written, for a value known only later; `at` and the byte after
    // it must exist.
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
    if (p.type & kFlagArray) {
        // The count is not stored in PacketProperty but worked out from the data: 12 bytes in
        // elements of 4 give 3. A zero element size, which ReadProperty allows only without
        // elements, gives 0 and avoids the division.
        w.I32(static_cast<int32_t>(p.size == 0 ? 0 : p.data.size() / p.size));
    } else if (p.type & kFlagVarying) {
        w.Unsigned(p.data.size(), p.size);
    }
    w.Bytes(p.data);
}

void WriteProperties(Writer& w, const std::vector<PacketProperty>& props, const std::string& tooMany) {
    // The count is written as a 16-bit word, so a longer list would be announced with the wrong
    // number. The caller supplies the message because only it knows whose properties these are.
    if (props.size() > UINT16_MAX) throw DatasetError(tooMany);
    w.U16(static_cast<uint16_t>(props.size()));
    for (const PacketProperty& p : props) WriteProperty(w, p);
}

PacketProperty UIntProperty(std::string name, uint16_t value) {
    PacketProperty p{std::move(name), 2, kTypeUInt, {}};
    // The two bytes are placed low first, matching the size of 2, so that PropertyInt reads the
    // same number back.
    p.data = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    return p;
}

// How each field is written: type, size and the longest value a string may hold.
struct FieldLayout {
    uint16_t type = 0;
    uint16_t size = 0;
    bool varying = false;
    int width = 0;  // String/WideString: characters kept; Bcd: digits
    int slot = 0;   // Bcd: bytes each value takes
    std::vector<FieldLayout> children{};  // a nested table's fields
};

// Rows of one level: the packet's (the rows asked for), or those of one
// nested value (all of them).
struct LevelRows {
    const DatasetTable* table;
    const std::vector<uint32_t>* rows;  // nullptr: every row

    uint32_t Count() const { return rows ? static_cast<uint32_t>(rows->size()) : table->RowCount(); }
    const uint64_t* Row(uint32_t i) const { return table->Row(rows ? (*rows)[i] : i); }
};

// The longest text of a string field over every value of its level, in characters.
size_t LongestText(const std::vector<LevelRows>& level, int f) {
    // Starts at 1, so that a column of empty or null texts still gets a usable width: 0 is how a
    // missing WIDTH is recognised.
    size_t longest = 1;
    for (const LevelRows& rows : level) {
        for (uint32_t i = 0; i < rows.Count(); ++i) {
            const uint64_t* row = rows.Row(i);
            if (rows.table->IsNull(row, f)) continue;
            size_t chars = 0;
            // Counts the bytes that are not UTF-8 continuation bytes, hence characters: C3 A9
            // counts once.
            for (char c : DatasetTable::Text(row, f)) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            longest = std::max(longest, chars);
        }
    }
    return longest;
}

std::vector<FieldLayout> LayoutsOf(const std::vector<FieldDef>& defs, const std::vector<LevelRows>& level);
void CountDescriptors(const std::vector<FieldLayout>& layouts, size_t& count, bool& extended);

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
            l.width = std::clamp(def.size > 0 ? def.size : kBcdDefaultWidth, 1, kBcdMaxDigits);
            const int needed = BcdSizeForWidth(l.width);
            // The size read is kept when it holds the digits.
            l.size = static_cast<uint16_t>(def.binarySize >= needed && def.binarySize <= BcdSizeForWidth(kBcdMaxDigits)
                                               ? def.binarySize
                                               : needed);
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
            l.width = std::min(l.width, 32767);
            // WIDTH counts bytes; the length prefix takes 2 bytes from 255 up.
            const size_t widthBytes = static_cast<size_t>(l.width) * (l.type == kTypeUnicode ? 2 : 1);
            l.size = def.binarySize == 1 || def.binarySize == 2 ? static_cast<uint16_t>(def.binarySize)
                                                                : (widthBytes >= 255 ? 2 : 1);
            break;
        }
    }
    return l;
}

std::vector<FieldLayout> LayoutsOf(const std::vector<FieldDef>& defs, const std::vector<LevelRows>& level) {
    std::vector<FieldLayout> layouts;
    layouts.reserve(defs.size());
    for (size_t f = 0; f < defs.size(); ++f) layouts.push_back(LayoutOf(defs[f], level, static_cast<int>(f)));
    return layouts;
}

// The header counts the descriptors of every level; its version word is 2
// with any field of type 17, 18, a structured field or a nested table.
void CountDescriptors(const std::vector<FieldLayout>& layouts, size_t& count, bool& extended) {
    for (const FieldLayout& l : layouts) {
        ++count;
        extended |= l.type == kTypeSqlTimestamp || l.type == kTypeFmtBcd || l.type == kTypeAdt || l.type == kTypeNestedWord;
        CountDescriptors(l.children, count, extended);
    }
}

PacketProperty FieldNameProperty(const std::string& name) {
    // The size word also counts the final NUL, so the longest name has 65534 bytes.
    if (name.size() >= UINT16_MAX) throw DatasetError("Nome di campo troppo lungo: \"" + Cp1252ToUtf8(name.substr(0, 64)) + "...\"");
    // The type word has neither the array nor the varying flag, so the data is written as it is,
    // with `size` equal to its length including the NUL.
    return PacketProperty{kFieldNameProperty, static_cast<uint16_t>(name.size() + 1), 0x8000 | kTypeString, name + '\0'};
}

// The properties of a field: subtype, decimals and width as the component
// orders them, then those kept from the file read. A name longer than a
// descriptor holds travels whole in FIELDNAME. `name` is in the code page.
std::vector<PacketProperty> PropertiesOf(const FieldDef& def, const FieldLayout& l, const std::string& name) {
    std::vector<PacketProperty> props;
    std::string subtype = def.blobSubtype;
    // A memo without a subtype would come back as a Blob, because ReadFieldDescriptor tells them
    // apart by this property.
    if (subtype.empty() && def.type == FieldType::Memo) subtype = "Text";
    if (!subtype.empty() && def.type != FieldType::Adt && def.type != FieldType::Nested)
        props.push_back(TextProperty("SUBTYPE", subtype));
    switch (def.type) {
        case FieldType::Bcd:
            // The number of decimals is kept within the number of digits, whatever the field
            // definition says.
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
        if (!IsFieldNameProperty(p)) {
            props.push_back(p);
        } else if (!nameWritten) {
            // Kept as read while it holds the field's name.
            props.push_back(PropertyText(p) == name ? p : FieldNameProperty(name));
            nameWritten = true;
        }
    }
    // A name that fits in the descriptor gets no property unless the file already had one.
    if (!nameWritten && name.size() > kDescriptorNameBytes) props.push_back(FieldNameProperty(name));
    return props;
}

// Emits the fields in the order ReadFieldDescriptor expects. For a nested table the inner
// descriptors come right after its own properties, followed by the nested table's properties.
void WriteDescriptors(Writer& w, const std::vector<FieldDef>& defs, const std::vector<FieldLayout>& layouts) {
    for (size_t f = 0; f < defs.size(); ++f) {
        const FieldDef& def = defs[f];
        const FieldLayout& l = layouts[f];
        const std::string name = Utf8ToCp1252(def.name);
        // Cut after the conversion to the code page, where each character is one byte, so the
        // limit of 31 bytes cannot split one.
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

// Formats the value with a fixed number of places, packs the digits two per byte and fills the
// slot. With width 6 and 2 decimals, -12.5 becomes "12.50", then the digits 001250, then the bytes
// 06 82 00 12 50.
void WriteBcd(Writer& w, const FieldDef& def, const FieldLayout& l, double value) {
    // Places share their byte with the sign and have six bits, hence the limit of 63.
    const int places = std::clamp(def.decimals, 0, std::min(l.width, 63));
    // Enough for the longest result: a double has at most 309 digits before the point, and 63
    // places and the point bring it to 373.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, places);
    std::string digits;
    if (ec == std::errc())
        for (char* p = buffer; p != end; ++p)
            if (*p >= '0' && *p <= '9') digits += *p;
    const size_t first = digits.find_first_not_of('0');
    // Leading zeros do not count against the width, so 0.05 with 2 places has one significant
    // digit. A value that rounds to zero has none.
    const size_t significant = first == std::string::npos ? 0 : digits.size() - first;
    if (ec != std::errc() || significant > static_cast<size_t>(l.width))
        throw DatasetError("Il valore " + std::to_string(value) + " non entra nel campo \"" + def.name + "\" (" +
                           std::to_string(l.width) + " cifre)");
    // `width` digits, right-aligned: the last `places` of them after the point.
    digits = std::string(static_cast<size_t>(l.width) - significant, '0') + digits.substr(digits.size() - significant);
    std::string bcd(static_cast<size_t>(l.slot), '\0');
    bcd[0] = static_cast<char>(l.width);
    // The sign is set only when some digit is left: -0.001 with 2 places is stored as plain zero.
    bcd[1] = static_cast<char>(places | (value < 0 && significant > 0 ? 0x80 : 0));
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[i] - '0';
        // The buffer starts at zero and each byte receives two digits with OR, the earlier one in
        // the high half.
        bcd[2 + i / 2] = static_cast<char>(bcd[2 + i / 2] | (i % 2 == 0 ? d << 4 : d));
    }
    // A wider slot is filled as the component fills it: precision and places, then zeros.
    if (l.slot > l.size + 1) {
        bcd[l.size] = static_cast<char>(l.width);
        bcd[l.size + 1] = static_cast<char>(places);
    }
    w.Bytes(bcd);
}

void WriteSqlTimestamp(Writer& w, double value) {
    const DayAndTime parts = SplitDateTime(value);
    int y, m, d;
    DecodeDate(static_cast<double>(parts.day), y, m, d);
    const int64_t ms = parts.ms;
    // Year, month, day, hour, minute and second as 2-byte numbers. From 3723004 ms the last three
    // are 1, 2 and 3, and the 4 ms left go into the final 4-byte number.
    for (int64_t part : {int64_t{y}, int64_t{m}, int64_t{d}, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60})
        w.Unsigned(static_cast<uint64_t>(part), 2);
    w.Unsigned(static_cast<uint64_t>(ms % 1000), 4);
}

// Cuts UTF-16LE text to at most `maxBytes`, never inside a surrogate pair.
std::string_view CutUtf16(std::string_view bytes, size_t maxBytes) {
    if (bytes.size() <= maxBytes) return bytes;
    // Rounded down to an even number, so that the cut falls between units.
    size_t end = maxBytes - maxBytes % 2;
    if (end >= 2) {
        const unsigned last = static_cast<unsigned char>(bytes[end - 2]) | static_cast<unsigned char>(bytes[end - 1]) << 8;
        // A high surrogate at the end has lost its partner to the cut and goes too. For a pair in
        // bytes 252 to 255 and a limit of 254, the text ends at 252.
        if (last >= 0xD800 && last <= 0xDBFF) end -= 2;
    }
    return bytes.substr(0, end);
}

void WriteText(Writer& w, std::string_view bytes, const FieldLayout& l, std::string_view emptyForm) {
    // Only null is marked in the record's bits, so an empty text has to have a stored form;
    // `emptyForm` is one NUL in the field's own encoding. The callers have already cut the text to
    // what the length prefix can express.
    if (bytes.empty()) bytes = emptyForm;
    w.Unsigned(bytes.size(), l.size);
    w.Bytes(bytes);
}

// Declared ahead for WriteValue, which calls it for the rows of a nested table.
void WriteRecords(Writer& w, const LevelRows& level, const std::vector<FieldLayout>& layouts);

// Writes the bytes of one value that is not null, in the form its layout announced. Each case must
// agree with LayoutOf on the size, or the reader would lose its place in the record.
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
            // The low bytes of the 64-bit value are also the right form of a negative number: -2
            // in two bytes is FE FF.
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
            // Whole days moved to the file's origin, turned into milliseconds, plus the time of
            // day; ReadValue splits the sum again.
            w.F64(static_cast<double>((parts.day + kDateDelta) * kMsPerDay + parts.ms));
            break;
        }
        case FieldType::String: {
            // One byte per character in the code page: the width in characters is the width in bytes.
            const std::string bytes = Utf8ToCp1252(CutToChars(DatasetTable::Text(row, f), l.width));
            // The width may exceed what a kept 1-byte prefix can say: with a prefix of 1 and a
            // WIDTH of 300, at most 255 bytes are written.
            WriteText(w, std::string_view(bytes).substr(0, l.size == 1 ? 255 : 65535), l, std::string_view("\0", 1));
            break;
        }
        case FieldType::WideString: {
            const std::string bytes = Utf8ToUtf16Le(CutToUtf16Units(DatasetTable::Text(row, f), l.width));
            // The limits are the largest even numbers the prefix can hold, since every unit takes
            // two bytes.
            WriteText(w, CutUtf16(bytes, l.size == 1 ? 254 : 65534), l, std::string_view("\0\0", 2));
            break;
        }
        case FieldType::Memo: {
            // The subtype decides the encoding here just as it does in ReadValue, and both must
            // make the same choice.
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
            const DatasetTable& nested = table.Nested(row, f);
            // The row count comes first, then whole records with their own status and bits,
            // written with the layouts of the inner fields.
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
    // The same rounding as in ReadRecords: the reader works out the number of bytes from the field
    // count, as it is not stored.
    const size_t bitBytes = (table.FieldCount() + 3) / 4;
    std::string bits;
    for (uint32_t i = 0; i < level.Count(); ++i) {
        const uint64_t* row = level.Row(i);
        w.U8(0);
        bits.assign(bitBytes, '\0');
        for (int f = 0; f < table.FieldCount(); ++f) {
            // A structured field is flagged as unchanged and has no bytes; ReadRecords skips it
            // before looking at the code. For three plain fields with the second one null the byte
            // is 1 << 2 = 0x04.
            const unsigned code = layouts[f].type == kTypeAdt ? kBitsUnchanged : (table.IsNull(row, f) ? kBitsNull : kBitsValue);
            bits[f / 4] = static_cast<char>(bits[f / 4] | (code << (2 * (f % 4))));
        }
        w.Bytes(bits);
        // Values go in a second pass because the bits of every field must stand before the first
        // value. Nulls write nothing, exactly as their bits say.
        for (int f = 0; f < table.FieldCount(); ++f)
            if (!table.IsNull(row, f)) WriteValue(w, table, row, f, layouts[f]);
    }
}

void WriteTable(const DatasetTable& table, const std::vector<uint32_t>& rows, std::string& out) {
    const LevelRows level{&table, &rows};
    // Worked out before the header, which needs the descriptor count and the version they lead to.
    // This pass may visit every value of a string field, so it precedes any output.
    const std::vector<FieldLayout> layouts = LayoutsOf(table.fields, {level});
    size_t descriptors = 0;
    bool extended = false;
    CountDescriptors(layouts, descriptors, extended);
    if (descriptors > UINT16_MAX) throw DatasetError("Troppi campi per un pacchetto dati binario");

    Writer w(out);
    // The string may already hold something; the header size is counted from the packet's first
    // byte, not from the start of the string.
    const size_t start = w.Size();
    w.Bytes(std::string_view(reinterpret_cast<const char*>(kBinaryPacketSignature), 4));
    w.I32(extended ? kHeaderVersionExtended : kHeaderVersion);
    w.I32(kHeaderSecond);
    w.U16(static_cast<uint16_t>(descriptors));
    w.I32(static_cast<int32_t>(level.Count()));
    w.I32(kHeaderThird);
    const size_t headerSizeAt = w.Size();
    // Holds the place of the header size, known only after the descriptors and properties have
    // been written.
    w.U16(0);
    WriteDescriptors(w, table.fields, layouts);
    // The packet's parameters; no change log: every record is written as current.
    WriteProperties(w, table.params, "Troppi parametri per un pacchetto dati binario");
    const size_t headerSize = w.Size() - start;
    // A header too long for the word is given as 65535. That is less than the position Read has
    // reached by then, so it ignores the number and goes on from where it stands.
    w.PatchU16(headerSizeAt, static_cast<uint16_t>(std::min<size_t>(headerSize, UINT16_MAX)));
    WriteRecords(w, level, layouts);
}

}  // namespace

bool HasBinaryPacketSignature(std::string_view bytes) {
    // Data shorter than four bytes is simply not a packet. Only the signature is compared, so a
    // true result does not mean that the rest can be read.
    return bytes.size() >= 4 && std::memcmp(bytes.data(), kBinaryPacketSignature, 4) == 0;
}

// Throws DatasetError, with `name` in the message, when the data cannot be read. The table
// returned holds only current rows: originals and deleted records have been used and dropped.
std::unique_ptr<DatasetTable> ReadBinaryPacket(std::string_view bytes, const std::string& name) {
    return ReadPacket(bytes, name);
}

// Appends the chosen rows, in the order given, to `out`. A value that does not fit its BCD field
// throws while records are being written, and `out` then keeps the part already appended.
void WriteBinaryPacket(const DatasetTable& table, const std::vector<uint32_t>& rows, std::string& out) {
    WriteTable(table, rows, out);
}

}  // namespace platform
