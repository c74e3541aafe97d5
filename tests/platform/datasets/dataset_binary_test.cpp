// The binary form of data packets, read from byte fixtures built by hand from
// the published description of the format, and written by us.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/datasets/binary_packet.h"
#include "platform/datasets/dataset.h"
#include "platform/text/datetime.h"
#include "platform/errors.h"
#include "platform/text/format_settings.h"
#include "support/nested_rows.h"

namespace platform {
namespace {

// Little-endian byte writer for fixtures.
struct Bytes {
    std::string b;
    Bytes& U8(unsigned v) { b += static_cast<char>(v & 0xFF); return *this; }
    Bytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
    Bytes& I32(int64_t v) { return U16(static_cast<unsigned>(v & 0xFFFF)).U16(static_cast<unsigned>((v >> 16) & 0xFFFF)); }
    Bytes& F64(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i) U8(static_cast<unsigned>(u >> (8 * i)));
        return *this;
    }
    Bytes& Raw(std::string_view s) { b.append(s); return *this; }
    // A 4-byte length, then the bytes.
    Bytes& U32Raw(unsigned length, std::string_view s) { return I32(length).Raw(s); }
    Bytes& Name(std::string_view s) { return U8(static_cast<unsigned>(s.size())).Raw(s); }
    // Field descriptor: name, size, type, attributes, property count.
    Bytes& Field(std::string_view name, unsigned size, unsigned type, unsigned props = 0, unsigned attrs = 0) {
        return Name(name).U16(size).U16(type).U16(attrs).U16(props);
    }
    Bytes& Header(unsigned fields, int32_t records, unsigned headerSize, int32_t version = 1) {
        return Raw("\x96\x19\xE0\xBD").I32(version).I32(24).U16(fields).I32(records).I32(3).U16(headerSize);
    }
};

// A property as the component writes it: name, size, type, data.
Bytes& Prop(Bytes& b, std::string_view name, unsigned size, unsigned type, std::string_view data) {
    b.Name(name).U16(size).U16(type);
    if (type & 0x80) b.I32(static_cast<int64_t>(data.size() / size));
    else if (type & 0x40) b.U16(static_cast<unsigned>(data.size()));  // callers use a 2-byte prefix
    return b.Raw(data);
}
std::string U16Le(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

constexpr int64_t kDay2000 = 730120;  // 1/1/2000 counted from 1/1/0001 as day 1

// Eight fields of the common types, a change log property and six records:
// unchanged, with nulls, original + modified (only one field changed),
// deleted, inserted.
std::string HandBuiltPacket(unsigned headerPadding = 0) {
    Bytes fields;
    fields.Field("ID", 4, 1)
        .Field("NOME", 1, 0x49, 1).Name("WIDTH").U16(2).U16(2).U16(30)
        .Field("DATA", 4, 6)
        .Field("TS", 8, 8)
        .Field("ORA", 4, 7)
        .Field("OK", 2, 3)
        .Field("IMPORTO", 8, 4)
        .Field("NOTE", 4, 0x4B, 1).Name("SUBTYPE").U16(1).U16(0x49).U8(4).Raw("Text");
    Bytes props;
    // Record 4 modifies record 3 (counted from 1).
    props.U16(1).Name("CHANGE_LOG").U16(4).U16(0x82).I32(3).I32(4).I32(3).I32(8);
    const unsigned headerSize = static_cast<unsigned>(24 + fields.b.size() + props.b.size() + headerPadding);

    Bytes records;
    auto full = [&](unsigned status, int id, std::string_view name, double amount) {
        records.U8(status).U8(0).U8(0)  // every value follows
            .I32(id).U8(static_cast<unsigned>(name.size())).Raw(name)
            .I32(kDay2000)
            .F64(static_cast<double>(kDay2000) * 86400000.0 + ((12 * 60 + 30) * 60 + 15) * 1000.0 + 250)
            .I32((8 * 3600 + 5 * 60) * 1000)
            .U16(1)
            .F64(amount)
            .I32(7).Raw("riga\r\n2");
    };
    full(0, 1, "Citt\xE0 \x80", 10.5);
    // Record 2: ID value, everything else null (bits 01).
    records.U8(0).U8(0b01010100).U8(0b01010101).I32(2);
    full(1, 3, "originale", 1);
    // Modified: IMPORTO changed, the rest "not changed" (bits 10).
    records.U8(8).U8(0b10101010).U8(0b10001010).F64(99.25);
    full(2, 4, "cancellato", 2);
    full(4, 5, "inserito", 3);
    Bytes packet;
    packet.Header(8, 6, headerSize).Raw(fields.b).Raw(props.b).Raw(std::string(headerPadding, '\xEE')).Raw(records.b);
    return packet.b;
}

// A nested table two levels deep as the component writes it: RIGHE (type
// word 0x050E) is followed by its three fields, NOTE (size 1) by its one;
// RIGHE's size, 4, counts every descriptor below it, NOTE's field included.
// After each table's fields, its own properties (RIGHE: LCID). The header
// counts all six fields; each record flags only its own level's.
// Record 1 holds two rows (the second with nulls), record 2 a null table,
// record 3 an empty one.
std::string NestedPacket() {
    Bytes fields;
    fields.Field("ID", 4, 1).Field("RIGHE", 4, 0x050E);
    fields.Field("VOCE", 1, 0x49, 1);
    Prop(fields, "WIDTH", 2, 2, U16Le(10));
    fields.Field("IMPORTO", 8, 4).Field("NOTE", 1, 0x050E).Field("TESTO", 1, 0x49, 1);
    Prop(fields, "WIDTH", 2, 2, U16Le(5));
    fields.U16(0).U16(1);  // NOTE's properties, then RIGHE's
    Prop(fields, "LCID", 4, 1, std::string("\x10\x04\x00\x00", 4));
    Bytes p;
    p.Header(6, 3, static_cast<unsigned>(24 + fields.b.size() + 2), 2).Raw(fields.b).U16(0);
    p.U8(0).U8(0).I32(1).I32(2);                                              // record 1: two rows
    p.U8(0).U8(0).U8(3).Raw("A01").F64(10.5).I32(1).U8(0).U8(0).U8(1).Raw("x");  //   NOTE: one row
    p.U8(0).U8(0b010100).U8(3).Raw("A02");                                    //   IMPORTO, NOTE null
    p.U8(0).U8(0b0100).I32(2);                                                // record 2: RIGHE null
    p.U8(0).U8(0).I32(3).I32(0);                                              // record 3: no rows
    return p.b;
}

// Two names of 40 and 42 characters that share their first 31: each
// descriptor holds those 31 bytes, the FIELDNAME property (type 0x8009) the
// whole name; SERVER_CALC (0x8003) is another property flagged 0x8000.
constexpr char kLongName[] = "DESCRIZIONE_ESTESA_DEL_CAPITOLO_DI_SPESA";
constexpr char kOtherLongName[] = "DESCRIZIONE_ESTESA_DEL_CAPITOLO_DI_ENTRATA";

std::string LongNamePacket() {
    Bytes fields;
    for (const std::string name : {kLongName, kOtherLongName}) {
        fields.Field(name.substr(0, 31), 1, 0x49, 3);
        Prop(fields, "WIDTH", 2, 2, U16Le(60));
        Prop(fields, "SERVER_CALC", 2, 0x8003, "\xFF\xFF");
        Prop(fields, "FIELDNAME", static_cast<unsigned>(name.size() + 1), 0x8009, name + '\0');
    }
    Bytes p;
    p.Header(2, 1, static_cast<unsigned>(24 + fields.b.size() + 2)).Raw(fields.b).U16(0);
    p.U8(0).U8(0).U8(5).Raw("spesa").U8(7).Raw("entrata");
    return p.b;
}

class DatasetBinary : public ::testing::Test {
protected:
    ScopedFormatSettings italian{FormatSettings::Italian()};
};

TEST_F(DatasetBinary, ReadsAHandBuiltPacket) {
    for (unsigned padding : {0u, 5u}) {
        SCOPED_TRACE(padding);
        Dataset ds = Dataset::LoadFromMemory(HandBuiltPacket(padding), "inviaFlusso.cds");
        ASSERT_EQ(ds.FieldCount(), 8);
        EXPECT_EQ(ds.FieldDefAt(1).type, FieldType::String);
        EXPECT_EQ(ds.FieldDefAt(1).size, 30);
        EXPECT_EQ(ds.FieldDefAt(7).type, FieldType::Memo);
        ASSERT_EQ(ds.RecordCount(), 4) << "original and deleted records are not part of the view";

        EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);
        EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Citt\xC3\xA0 \xE2\x82\xAC") << "Windows-1252 in the file";
        EXPECT_DOUBLE_EQ(ds.FieldByName("DATA").AsDateTime(), EncodeDate(2000, 1, 1));
        EXPECT_EQ(ds.FieldByName("DATA").AsString(), "01/01/2000");
        EXPECT_NEAR(ds.FieldByName("TS").AsDateTime(), EncodeDate(2000, 1, 1) + EncodeTime(12, 30, 15, 250), 1e-9);
        EXPECT_NEAR(ds.FieldByName("ORA").AsDateTime(), EncodeTime(8, 5, 0, 0), 1e-9);
        EXPECT_TRUE(ds.FieldByName("OK").AsBoolean());
        EXPECT_DOUBLE_EQ(ds.FieldByName("IMPORTO").AsFloat(), 10.5);
        EXPECT_EQ(ds.FieldByName("NOTE").AsString(), "riga\r\n2");

        ds.Next();
        EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 2);
        for (int f = 1; f < 8; ++f) EXPECT_TRUE(ds.FieldAt(f).IsNull()) << f;

        ds.Next();
        EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 3);
        EXPECT_EQ(ds.FieldByName("NOME").AsString(), "originale") << "unchanged values come from the original";
        EXPECT_DOUBLE_EQ(ds.FieldByName("IMPORTO").AsFloat(), 99.25);

        ds.Next();
        EXPECT_EQ(ds.FieldByName("NOME").AsString(), "inserito");
        ds.Next();
        EXPECT_TRUE(ds.Eof());
    }
}

TEST_F(DatasetBinary, ReadsTheOtherStorageForms) {
    Bytes fields;
    fields.Field("I1", 1, 1).Field("I2", 2, 1).Field("I8", 8, 1).Field("U2", 2, 2)
        .Field("S2", 2, 0x49)            // varying string with a 2-byte length
        .Field("FIX", 6, 9)              // fixed-size string, NUL padded
        .Field("UNI", 2, 0x4A)           // varying UTF-16 string
        .Field("BCD", 34, 5, 1).Name("DECIMALS").U16(2).U16(2).U16(2);
    Bytes p;
    p.Header(8, 1, static_cast<unsigned>(24 + fields.b.size() + 2)).Raw(fields.b).U16(0);
    p.U8(0).U8(0).U8(0)
        .U8(0x80).U16(0xFFFE).I32(-1).I32(-1).U16(65000)
        .U16(4).Raw(std::string_view("abc\0", 4))
        .Raw(std::string("ab\0\0\0\0", 6))
        .U16(4).Raw(std::string_view("\xE8\x00\x20\x00", 4));
    // -123.45: precision 5, sign bit and 2 decimal places, digits as nibbles.
    std::string bcd(34, '\0');
    bcd[0] = 5;
    bcd[1] = static_cast<char>(0x80 | 2);
    bcd[2] = 0x12;
    bcd[3] = 0x34;
    bcd[4] = 0x50;
    p.Raw(bcd);
    Dataset ds = Dataset::LoadFromMemory(p.b, "forme");
    EXPECT_EQ(ds.FieldByName("I1").AsInteger(), -128);
    EXPECT_EQ(ds.FieldByName("I2").AsInteger(), -2);
    EXPECT_EQ(ds.FieldByName("I8").AsInteger(), -1);
    EXPECT_EQ(ds.FieldByName("U2").AsInteger(), 65000);
    EXPECT_EQ(ds.FieldByName("S2").AsString(), "abc");
    EXPECT_EQ(ds.FieldByName("FIX").AsString(), "ab");
    EXPECT_EQ(ds.FieldByName("UNI").AsString(), "\xC3\xA8 ");
    EXPECT_DOUBLE_EQ(ds.FieldByName("BCD").AsFloat(), -123.45);
    EXPECT_EQ(ds.FieldDefAt(7).decimals, 2);
}

TEST_F(DatasetBinary, WritesTheHeaderConstantsAndPlainRecords) {
    Dataset ds;
    ds.Create({FieldDef::Integer("ID"), FieldDef::Text("NOME", 40)});
    ds.Append();
    ds.FieldByName("ID").SetInteger(258);
    ds.FieldByName("NOME").SetString("\xC3\xA8");  // è
    ds.Post();
    const std::string b = ds.SaveToMemory(PacketFormat::Binary);
    Bytes expected;
    expected.Field("ID", 4, 1).Field("NOME", 1, 0x49, 1).Name("WIDTH").U16(2).U16(2).U16(40);
    const unsigned headerSize = static_cast<unsigned>(24 + expected.b.size() + 2);
    Bytes whole;
    whole.Header(2, 1, headerSize).Raw(expected.b).U16(0)
        .U8(0).U8(0)          // status 0, both values follow
        .I32(258).U8(1).U8(0xE8);  // è in Windows-1252
    EXPECT_EQ(b, whole.b);
}

TEST_F(DatasetBinary, RoundTripKeepsValuesNullsAndEmptyTexts) {
    Dataset ds;
    ds.Create({FieldDef::Integer("ID"), FieldDef::Text("NOME", 10), FieldDef::Float("IMPORTO"),
               FieldDef::Date("DATA"), FieldDef::DateTime("QUANDO"), FieldDef::Memo("NOTE"),
               FieldDef::Of("OK", FieldType::Boolean), FieldDef::Of("ORA", FieldType::Time),
               FieldDef::Of("BCD", FieldType::Bcd, 10, 2), FieldDef::Of("BIG", FieldType::Int64),
               FieldDef::Of("UNI", FieldType::WideString, 5)});
    ds.Append();
    ds.FieldByName("ID").SetInteger(-7);
    ds.FieldByName("NOME").SetString("");
    ds.FieldByName("IMPORTO").SetFloat(0.1 + 0.2);
    ds.FieldByName("DATA").SetDateTime(EncodeDate(1899, 12, 29));
    ds.FieldByName("QUANDO").SetDateTime(EncodeDate(2023, 7, 10) + EncodeTime(17, 5, 42, 250));
    ds.FieldByName("NOTE").SetString("a\r\nb");
    ds.FieldByName("OK").SetBoolean(false);
    ds.FieldByName("ORA").SetString("23:59:58");
    ds.FieldByName("BCD").SetFloat(-1234.56);
    ds.FieldByName("BIG").SetInteger(-9000000000LL);
    ds.FieldByName("UNI").SetString("\xE2\x82\xAC\xF0\x9F\x98\x80xyzw");  // € and an emoji, then cut
    ds.Post();
    ds.Append();
    ds.Post();  // every field null

    Dataset back = Dataset::LoadFromMemory(ds.SaveToMemory(PacketFormat::Binary), "copia.cds");
    ASSERT_EQ(back.RecordCount(), 2);
    ds.First();
    for (int f = 0; f < ds.FieldCount(); ++f) {
        SCOPED_TRACE(ds.FieldDefAt(f).name);
        EXPECT_EQ(back.FieldDefAt(f).type, ds.FieldDefAt(f).type);
        EXPECT_FALSE(back.FieldAt(f).IsNull());
        EXPECT_EQ(back.FieldAt(f).AsString(), ds.FieldAt(f).AsString());
    }
    EXPECT_DOUBLE_EQ(back.FieldByName("IMPORTO").AsFloat(), 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(back.FieldByName("DATA").AsDateTime(), -1.0);
    EXPECT_EQ(back.FieldByName("BCD").AsString(), "-1234,56");
    // A Unicode field's size counts UTF-16 units, as the component's does: the emoji takes two of the five.
    EXPECT_EQ(back.FieldByName("UNI").AsString(), "\xE2\x82\xAC\xF0\x9F\x98\x80xy");
    back.Next();
    ds.Next();
    for (int f = 0; f < ds.FieldCount(); ++f) EXPECT_TRUE(back.FieldAt(f).IsNull()) << f;
}

TEST_F(DatasetBinary, FieldNamesAreInTheCodePageAndKeptThroughXml) {
    Dataset ds;
    ds.Create({FieldDef::Integer("Quantit\xC3\xA0"), FieldDef::Text("Length (cm)", 3), FieldDef::Text("Length__cm_", 3)});
    ds.Append();
    ds.FieldAt(1).SetString("a");
    ds.FieldAt(2).SetString("b");
    ds.Post();
    const std::string b = ds.SaveToMemory(PacketFormat::Binary);
    EXPECT_NE(b.find("\x08Quantit\xE0"), std::string::npos) << "Windows-1252 in the file";
    Dataset back = Dataset::LoadFromMemory(b, "nomi.cds");
    EXPECT_EQ(back.FieldDefAt(0).name, "Quantit\xC3\xA0");
    // A name XML cannot carry gets an XML spelling of its own; the real name travels in fieldname.
    const std::string xml = back.SaveToMemory(PacketFormat::Xml);
    EXPECT_NE(xml.find("fieldname=\"Length (cm)\" attrname=\"Length__cm__2\""), std::string::npos) << xml;
    Dataset again = Dataset::LoadFromMemory(Dataset::LoadFromMemory(xml, "nomi.xml").SaveToMemory(PacketFormat::Binary),
                                            "di nuovo.cds");
    EXPECT_EQ(again.FieldDefAt(1).name, "Length (cm)");
    EXPECT_EQ(again.FieldByName("Length (cm)").AsString(), "a");
    EXPECT_EQ(again.FieldByName("Length__cm_").AsString(), "b");
}

TEST_F(DatasetBinary, EveryTruncationIsAClearError) {
    for (const std::string& packet : {HandBuiltPacket(), NestedPacket(), LongNamePacket()}) {
        for (size_t length = 0; length < packet.size(); ++length) {
            try {
                ReadBinaryPacket(std::string_view(packet).substr(0, length), "troncato.cds");
                ADD_FAILURE() << "no error at length " << length << " of " << packet.size();
            } catch (const DatasetError& e) {
                EXPECT_NE(std::string(e.what()).find("\"troncato.cds\""), std::string::npos) << e.what();
            }
        }
    }
}

TEST_F(DatasetBinary, BrokenPacketsGiveAClearError) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* mentions;
    };
    auto oneField = [](unsigned size, unsigned type) {
        Bytes b;
        b.Header(1, 0, 0).Field("CAMPO", size, type).U16(0);
        return b.b;
    };
    Bytes hugeCount;
    hugeCount.Header(1, 0x7FFFFFFF, 0).Field("ID", 4, 1).U16(0).U8(0).U8(0).I32(1);
    Bytes hugeArray;
    hugeArray.Header(0, 0, 0).U16(1).Name("CHANGE_LOG").U16(4).U16(0x82).I32(0x7FFFFFFF);
    Bytes longString;
    longString.Header(1, 1, 0).Field("S", 1, 0x49).U16(0).U8(0).U8(0).U8(200).Raw("abc");
    Bytes twice;
    twice.Header(2, 0, 0).Field("ID", 4, 1).Field("id", 4, 1).U16(0);
    Bytes negative;
    negative.Header(0, -1, 0).U16(0);
    Bytes deepAdt;
    deepAdt.Header(41, 0, 0);
    for (int i = 0; i < 40; ++i) deepAdt.Field("A" + std::to_string(i), 1, 0x10C);
    deepAdt.Field("X", 4, 1).U16(0);
    std::string wrongSignature = HandBuiltPacket();
    wrongSignature[0] = 'X';
    // A nested table R with one field A, and `record` after the descriptors.
    auto nested = [](unsigned declared, unsigned headerFields, const std::string& record) {
        Bytes b;
        b.Header(headerFields, record.empty() ? 0 : 1, 0, 2).Field("R", declared, 0x050E).Field("A", 4, 1).U16(0).U16(0);
        return b.Raw(record).b;
    };
    Bytes negativeRows, hugeRows;
    negativeRows.U8(0).U8(0).I32(-1);
    hugeRows.U8(0).U8(0).I32(1000000).U8(0).U8(0).I32(7);
    Bytes oldLayout;  // a nested table as a varying value holding a packet: no component reads it
    oldLayout.Header(1, 0, 0).Field("R", 4, 0x4E).U16(0);
    Bytes deepNested;
    deepNested.Header(41, 0, 0, 2);
    for (int i = 0; i < 40; ++i) deepNested.Field("N" + std::to_string(i), 40 - i, 0x050E);
    deepNested.Field("X", 4, 1);
    for (int i = 0; i < 41; ++i) deepNested.U16(0);
    Bytes nestedTwice;
    nestedTwice.Header(3, 0, 0, 2).Field("R", 2, 0x050E).Field("A", 4, 1).Field("a", 4, 1).U16(0).U16(0);
    Bytes innerTooLarge;  // S claims both fields after it, R holds only one of them
    innerTooLarge.Header(4, 0, 0, 2).Field("R", 2, 0x050E).Field("S", 2, 0x050E).Field("A", 4, 1).Field("B", 4, 1);
    innerTooLarge.U16(0).U16(0).U16(0);
    const Case cases[] = {
        {"wrong signature", wrongSignature, "firma"},
        {"unknown field type", oneField(4, 13), "\"CAMPO\""},
        {"array field", oneField(4, 0x81), "\"CAMPO\""},
        {"integer of size 3", oneField(3, 1), "\"CAMPO\""},
        {"varying with prefix 3", oneField(3, 0x49), "\"CAMPO\""},
        {"record count past the end", hugeCount.b, "troncati"},
        {"array property past the end", hugeArray.b, "troncati"},
        {"string length past the end", longString.b, "troncati"},
        {"negative record count", negative.b, "negativo"},
        {"the same field twice", twice.b, "\"id\" è definito due volte"},
        {"structured fields nested too deep", deepAdt.b, "strutturati"},
        {"nested table with more fields than the header", nested(2, 2, ""), "\"R\""},
        {"fields left after the header's count", nested(1, 3, ""), "troncati"},
        {"negative nested row count", nested(1, 2, negativeRows.b), "negativo"},
        {"nested rows past the end", nested(1, 2, hugeRows.b), "troncati"},
        {"nested table as a varying value", oldLayout.b, "\"R\""},
        {"nested tables nested too deep", deepNested.b, "annidate"},
        {"the same field twice in a nested table", nestedTwice.b, "\"a\" è definito due volte"},
        {"inner table larger than the one holding it", innerTooLarge.b, "\"S\" dichiara 2 campi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ReadBinaryPacket(c.bytes, "ROTTO.cds");
            ADD_FAILURE() << "no error";
        } catch (const DatasetError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("Il file \"ROTTO.cds\" non è un pacchetto dati valido"), std::string::npos) << text;
            EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
        }
    }
}


// ---- Forms found in the component's own files ---------------------------------

TEST_F(DatasetBinary, WritesTheVersionTheFieldsCallFor) {
    struct Case {
        const char* what;
        FieldDef field;
        int version;
    };
    FieldDef fmt = FieldDef::Of("F", FieldType::Bcd, 15, 2);
    fmt.packetType = "fixedFMT";
    FieldDef sql = FieldDef::DateTime("F");
    sql.packetType = "SQLdateTime";
    FieldDef adt = FieldDef::Of("F", FieldType::Adt, 1);
    FieldDef nested = FieldDef::Of("F", FieldType::Nested);
    nested.nested = {FieldDef::Integer("X")};
    const Case cases[] = {
        {"plain BCD", FieldDef::Of("F", FieldType::Bcd, 15, 2), 1},
        {"FMTBcd", fmt, 2},
        {"16-byte timestamp", sql, 2},
        {"structured field", adt, 2},
        {"nested table", nested, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FieldDef> fields{c.field};
        if (c.field.type == FieldType::Adt) fields.push_back(FieldDef::Integer("X"));
        Dataset ds;
        ds.Create(fields);
        const std::string b = ds.SaveToMemory(PacketFormat::Binary);
        EXPECT_EQ(b.substr(4, 8), std::string("\x00\x00\x00\x18\x00\x00\x00", 7).insert(0, 1, static_cast<char>(c.version)));
        EXPECT_EQ(b.substr(18, 4), std::string("\x03\x00\x00\x00", 4));
    }
}

// Values of BCD fields as the component stores them, including the one real
// file whose values each take an 18-byte slot.
TEST_F(DatasetBinary, ReadsAndWritesBcdValues) {
    struct Case {
        const char* what;
        unsigned width, decimals, slot;
        std::string value;  // `slot` bytes
        double expected;
        const char* shown;
    };
    const Case cases[] = {
        {"594230.0000", 19, 4, 12, std::string("\x13\x04\x00\x00\x00\x00\x05\x94\x23\x00\x00\x00", 12), 594230, "594230"},
        {"negative with decimals", 5, 2, 5, std::string("\x05\x82\x12\x34\x50", 5), -123.45, "-123,45"},
        {"zero", 19, 4, 12, std::string("\x13\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12), 0, "0"},
        {"18-byte slot", 19, 4, 18,
         std::string("\x13\x04\x00\x00\x00\x00\x01\x21\x15\x30\x00\x00\x13\x04\x00\x00\x00\x00", 18), 121153, "121153"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes fields;
        fields.Field("IMPORTO", 2 + (c.width + 1) / 2, 5, 2);
        Prop(fields, "DECIMALS", 2, 2, U16Le(c.decimals));
        Prop(fields, "WIDTH", 2, 2, U16Le(c.width));
        fields.Field("N", 4, 1);
        Bytes p;
        p.Header(2, 2, static_cast<unsigned>(24 + fields.b.size() + 2)).Raw(fields.b).U16(0);
        p.U8(0).U8(0).Raw(c.value).I32(1);
        p.U8(0).U8(0b0101);  // both null
        Dataset ds = Dataset::LoadFromMemory(p.b, "paghe.cds");
        EXPECT_DOUBLE_EQ(ds.FieldByName("IMPORTO").AsFloat(), c.expected);
        EXPECT_EQ(ds.FieldByName("IMPORTO").AsString(), c.shown);
        EXPECT_EQ(ds.FieldByName("N").AsInteger(), 1) << "the next value is not shifted";
        EXPECT_EQ(ds.FieldDefAt(0).size, static_cast<int>(c.width));
        EXPECT_EQ(ds.FieldDefAt(0).decimals, static_cast<int>(c.decimals));
        // Written back in the form read, byte for byte.
        EXPECT_EQ(ds.SaveToMemory(PacketFormat::Binary), p.b);
    }
}

TEST_F(DatasetBinary, BcdThatDoesNotFitOrDecodeIsAnError) {
    Dataset ds;
    ds.Create({FieldDef::Of("IMPORTO", FieldType::Bcd, 5, 2)});
    ds.Append();
    ds.FieldByName("IMPORTO").SetFloat(-999.99);
    ds.Post();
    const std::string b = ds.SaveToMemory(PacketFormat::Binary);
    EXPECT_NE(b.find(std::string("\x05\x82\x99\x99\x90", 5)), std::string::npos) << "precision, sign and places, digits";
    ds.Edit();
    ds.FieldByName("IMPORTO").SetFloat(1000);
    ds.Post();
    EXPECT_THROW(ds.SaveToMemory(PacketFormat::Binary), DatasetError) << "four digits before the point in a 5,2 field";

    std::string bad = b;
    bad[bad.find(std::string("\x05\x82\x99", 3)) + 2] = static_cast<char>(0xA9);  // a nibble that is no digit
    try {
        Dataset::LoadFromMemory(bad, "rotto.cds");
        ADD_FAILURE() << "no error";
    } catch (const DatasetError& e) {
        EXPECT_NE(std::string(e.what()).find("\"IMPORTO\""), std::string::npos) << e.what();
    }
}

// A structured field (0x10C) with two children, as a real packet holds it.
std::string StructuredPacket() {
    Bytes fields;
    fields.Field("ID", 4, 1).Field("Name", 2, 0x10C);
    fields.Field("LastName", 1, 0x49, 1);
    Prop(fields, "WIDTH", 2, 2, U16Le(20));
    fields.Field("FirstName", 1, 0x49, 1);
    Prop(fields, "WIDTH", 2, 2, U16Le(20));
    Bytes p;
    p.Header(4, 1, static_cast<unsigned>(24 + fields.b.size() + 2), 2).Raw(fields.b).U16(0);
    p.U8(0).U8(0b00001000).I32(7).U8(5).Raw("Cant\xF9").U8(5).Raw("Marco");
    return p.b;
}

TEST_F(DatasetBinary, StructuredFieldsAreFlattened) {
    const std::string packet = StructuredPacket();
    Dataset ds = Dataset::LoadFromMemory(packet, "adt.cds");
    ASSERT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.FieldDefAt(1).type, FieldType::Adt);
    EXPECT_EQ(ds.FieldDefAt(1).size, 2);
    EXPECT_TRUE(ds.FieldByName("Name").IsNull());
    EXPECT_EQ(ds.FieldByName("Name.LastName").AsString(), "Cant\xC3\xB9");
    EXPECT_EQ(ds.FieldByName("FirstName").AsString(), "Marco");
    EXPECT_EQ(ds.SaveToMemory(PacketFormat::Binary), packet);
    // The XML form nests the children; back in binary nothing changed.
    const std::string xml = ds.SaveToMemory(PacketFormat::Xml);
    EXPECT_NE(xml.find("<FIELD attrname=\"Name\" fieldtype=\"ADT\"><FIELDS><FIELD attrname=\"LastName\""),
              std::string::npos)
        << xml;
    EXPECT_EQ(Dataset::LoadFromMemory(xml, "adt.xml").SaveToMemory(PacketFormat::Binary), packet);

    // A structured field that claims more children than follow it.
    std::string broken = packet;
    broken[broken.find("\x04Name") + 5] = 3;
    EXPECT_THROW(Dataset::LoadFromMemory(broken, "adt.cds"), DatasetError);
}

// The change log names each record's original; a field flagged "not changed"
// follows that chain, never the record next to it.
TEST_F(DatasetBinary, UnchangedValuesFollowTheChangeLogChain) {
    Bytes fields;
    fields.Field("ID", 4, 1).Field("NOME", 1, 0x49).Field("NOTA", 1, 0x49);
    Bytes props;
    // 1 inserted; 3 modifies 1; 4 modifies 3; 5 inserted (no original).
    Prop(props.U16(1), "CHANGE_LOG", 4, 0x82, "");
    props.b.erase(props.b.size() - 4);
    props.I32(12).I32(1).I32(0).I32(4).I32(3).I32(1).I32(8).I32(4).I32(3).I32(8).I32(5).I32(0).I32(4);
    Bytes rec;
    auto text = [&](std::string_view t) { rec.U8(static_cast<unsigned>(t.size())).Raw(t); };
    rec.U8(5).U8(0).I32(1);  // record 1: superseded original, every value
    text("primo");
    text("nota 1");
    rec.U8(4).U8(0).I32(2);  // record 2: a neighbour, not in the chain
    text("vicino");
    text("nota vicina");
    rec.U8(13).U8(0b00101000).I32(1);  // record 3: NOME and NOTA not changed, itself superseded
    rec.U8(12).U8(0b00011000).I32(1);  // record 4: NOME not changed, NOTA null
    rec.U8(4).U8(0b00101000).I32(5);  // record 5: inserted with fields flagged not changed
    Bytes p;
    p.Header(3, 5, static_cast<unsigned>(24 + fields.b.size() + props.b.size())).Raw(fields.b).Raw(props.b).Raw(rec.b);
    Dataset ds = Dataset::LoadFromMemory(p.b, "catena.cds");
    ASSERT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "vicino");
    ds.Next();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "primo") << "4 -> 3 -> 1";
    EXPECT_TRUE(ds.FieldByName("NOTA").IsNull()) << "set to null in the modification";
    ds.Next();
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 5);
    EXPECT_TRUE(ds.FieldByName("NOME").IsNull()) << "an inserted record has no original";
    EXPECT_TRUE(ds.FieldByName("NOTA").IsNull());
}

// What the host writes comes back out unchanged: attributes, subtypes on
// any field, widths on blobs, Unicode widths in bytes, properties this
// system gives no meaning, the packet's parameters.
std::string PacketWithEveryProperty() {
    Bytes fields;
    fields.Field("Code", 4, 1, 1, 2);
    Prop(fields, "SUBTYPE", 2, 0x49, std::string("Autoinc\0", 8));
    fields.Field("Price", 8, 4, 1, 4);
    Prop(fields, "SUBTYPE", 2, 0x49, std::string("Money\0", 6));
    fields.Field("Photo", 4, 0x4B, 2);
    Prop(fields, "SUBTYPE", 2, 0x49, std::string("TypedBinary\0", 12));
    Prop(fields, "WIDTH", 2, 2, U16Le(1));
    fields.Field("Nome", 1, 0x4A, 2, 2);
    Prop(fields, "WIDTH", 2, 2, U16Le(40));
    Prop(fields, "SERVER_CALC", 2, 0x8003, "\xFF\xFF");
    fields.Field("Lungo", 2, 0x49, 1);
    Prop(fields, "WIDTH", 2, 2, U16Le(300));
    Bytes params;
    params.U16(4);
    Prop(params, "DEFAULT_ORDER", 2, 0x82, U16Le(1));
    Prop(params, "PRIMARY_KEY", 2, 0x82, U16Le(1));
    Prop(params, "LCID", 4, 1, std::string("\x09\x04\x00\x00", 4));
    Prop(params, "AUTOINCVALUE", 4, 1, std::string("\x12\x00\x00\x00", 4));
    Bytes p;
    p.Header(5, 2, static_cast<unsigned>(24 + fields.b.size() + params.b.size())).Raw(fields.b).Raw(params.b);
    p.U8(0).U8(0).U8(0).I32(3).F64(2.5).U32Raw(4, std::string("\x01\x02\x03\x04", 4))
        .U8(4).Raw(std::string("\xE8\x00\x21\x00", 4)).U16(300).Raw(std::string(300, 'x'));
    p.U8(0).U8(0b00000100).U8(0).I32(4).U32Raw(0, "").U8(2).Raw(std::string("\0\0", 2)).U16(1).Raw(std::string("\0", 1));
    return p.b;
}

TEST_F(DatasetBinary, RewritesWhatItReadWithEveryProperty) {
    const std::string packet = PacketWithEveryProperty();
    Dataset ds = Dataset::LoadFromMemory(packet, "prodotti.cds");
    EXPECT_EQ(ds.FieldDefAt(0).blobSubtype, "Autoinc");
    EXPECT_TRUE(ds.FieldDefAt(0).readOnly);
    EXPECT_TRUE(ds.FieldDefAt(1).required);
    EXPECT_EQ(ds.FieldDefAt(2).size, 1);
    EXPECT_EQ(ds.FieldDefAt(3).size, 20) << "WIDTH 40 bytes: 20 characters";
    EXPECT_EQ(ds.FieldByName("Nome").AsString(), "\xC3\xA8!");
    EXPECT_EQ(ds.FieldByName("Lungo").AsString().size(), 300u);
    ASSERT_EQ(ds.Params().size(), 4u);
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("Price").IsNull());
    EXPECT_EQ(ds.FieldByName("Nome").AsString(), "") << "one NUL character: empty";
    EXPECT_FALSE(ds.FieldByName("Nome").IsNull());
    EXPECT_EQ(ds.FieldByName("Lungo").AsString(), "");
    EXPECT_EQ(ds.SaveToMemory(PacketFormat::Binary), packet);

    // Through XML and back, SERVER_CALC included, as the component writes it there.
    const std::string xml = ds.SaveToMemory(PacketFormat::Xml);
    EXPECT_NE(xml.find("<FIELD attrname=\"Code\" fieldtype=\"i4\" readonly=\"true\" SUBTYPE=\"Autoinc\"/>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<FIELD attrname=\"Nome\" fieldtype=\"string.uni\" readonly=\"true\" WIDTH=\"40\">"
                       "<PARAM Name=\"SERVER_CALC\" Value=\"TRUE\" Type=\"boolean\" Roundtrip=\"True\"/></FIELD>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1033\" AUTOINCVALUE=\"18\"/>"),
              std::string::npos);
    EXPECT_EQ(Dataset::LoadFromMemory(xml, "prodotti.xml").SaveToMemory(PacketFormat::Binary), packet);
}

// Array parameters of every element size, empty ones included, written in
// XML as one attribute of decimal numbers and read back with their size.
TEST_F(DatasetBinary, ArrayParametersOfAnyElementSizeTravelThroughXml) {
    struct Case {
        const char* what;
        const char* name;
        unsigned size, type;
        std::string elements;
        const char* attribute;
    };
    const Case cases[] = {
        {"2-byte, as most files hold them", "PRIMARY_KEY", 2, 0x82, U16Le(1), "PRIMARY_KEY=\"1\""},
        {"4-byte", "DEFAULT_ORDER", 4, 0x82, std::string("\x08\0\0\0\x01\0\0\0", 8), "DEFAULT_ORDER=\"8 1\""},
        {"1-byte", "DEFAULT_ORDER", 1, 0x82, "\x02\xFF", "DEFAULT_ORDER=\"2 255\""},
        {"signed 1-byte", "MD_FIELDLINKS", 1, 0x81, "\x02\xFF", "MD_FIELDLINKS=\"2 -1\""},
        {"empty", "DEFAULT_ORDER", 2, 0x82, "", "DEFAULT_ORDER=\"\""},
        {"empty, 4-byte", "PRIMARY_KEY", 4, 0x82, "", "PRIMARY_KEY=\"\""},
        {"empty, unknown name", "UNIQUE_KEY", 2, 0x82, "", "UNIQUE_KEY=\"\""},
        {"flagged 0x8000", "KEYS", 4, 0x8082, std::string("\x05\0\0\0", 4), "KEYS=\"5\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The array between a number known by its name and a flagged text.
        Bytes props;
        props.U16(3);
        Prop(props, "LCID", 4, 1, std::string("\x10\x04\0\0", 4));
        Prop(props, c.name, c.size, c.type, c.elements);
        Prop(props, "TABLE_NAME", 2, 0x8049, std::string("t\0", 2));
        Bytes p;
        p.Header(1, 1, 0).Field("ID", 4, 1).Raw(props.b);
        p.b[22] = static_cast<char>(p.b.size());
        p.U8(0).U8(0).I32(7);
        Dataset ds = Dataset::LoadFromMemory(p.b, "chiavi.cds");
        const std::string xml = ds.SaveToMemory(PacketFormat::Xml);
        EXPECT_NE(xml.find("<PARAMS LCID=\"1040\" " + std::string(c.attribute) + ">"), std::string::npos) << xml;
        const std::string back = Dataset::LoadFromMemory(xml, "chiavi.xml").SaveToMemory(PacketFormat::Binary);
        EXPECT_EQ(back, p.b);
        EXPECT_EQ(Dataset::LoadFromMemory(back, "chiavi.cds").SaveToMemory(PacketFormat::Xml), xml);
    }
}

TEST_F(DatasetBinary, RecordsMustEndAtTheEndOfTheData) {
    const std::string packet = HandBuiltPacket();
    for (const std::string& extra : {std::string("\x00", 1), std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8)}) {
        try {
            Dataset::LoadFromMemory(packet + extra, "lungo.cds");
            ADD_FAILURE() << "no error";
        } catch (const DatasetError& e) {
            EXPECT_NE(std::string(e.what()).find("\"lungo.cds\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("fine dei dati"), std::string::npos) << e.what();
        }
    }
}

TEST_F(DatasetBinary, NonFiniteNumbersAreRefused) {
    for (double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        Bytes p;
        p.Header(1, 1, 0).Field("IMPORTO", 8, 4).U16(0).U8(0).U8(0).F64(value);
        try {
            Dataset::LoadFromMemory(p.b, "MANDATI.cds");
            ADD_FAILURE() << "no error for " << value;
        } catch (const DatasetError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("\"MANDATI.cds\""), std::string::npos) << text;
            EXPECT_NE(text.find("\"IMPORTO\""), std::string::npos) << text;
            EXPECT_TRUE(text.find("NaN") != std::string::npos || text.find("Inf") != std::string::npos) << text;
        }
    }
}

// ---- Nested tables and long names ---------------------------------------------

TEST_F(DatasetBinary, NestedTablesAreReadAndWrittenAsTheComponentDoes) {
    const std::string packet = NestedPacket();
    Dataset ds = Dataset::LoadFromMemory(packet, "righe.cds");
    ASSERT_EQ(ds.FieldCount(), 2) << "a nested table's fields belong to it";
    const FieldDef& righe = ds.FieldDefAt(1);
    ASSERT_EQ(righe.type, FieldType::Nested);
    ASSERT_EQ(righe.nested.size(), 3u);
    EXPECT_EQ(righe.nested[0].size, 10);
    EXPECT_EQ(righe.nested[2].type, FieldType::Nested);
    ASSERT_EQ(righe.nestedParams.size(), 1u);
    EXPECT_EQ(righe.nestedParams[0].name, "LCID");
    ASSERT_EQ(ds.RecordCount(), 3);

    Dataset rows = ds.FieldByName("RIGHE").AsDataset();
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.FieldByName("VOCE").AsString(), "A01");
    EXPECT_DOUBLE_EQ(rows.FieldByName("IMPORTO").AsFloat(), 10.5);
    Dataset notes = rows.FieldByName("NOTE").AsDataset();
    ASSERT_EQ(notes.RecordCount(), 1);
    EXPECT_EQ(notes.FieldByName("TESTO").AsString(), "x");
    rows.Next();
    EXPECT_EQ(rows.FieldByName("VOCE").AsString(), "A02");
    EXPECT_TRUE(rows.FieldByName("IMPORTO").IsNull());
    EXPECT_TRUE(rows.FieldByName("NOTE").IsNull());
    ds.Next();
    EXPECT_TRUE(ds.FieldByName("RIGHE").IsNull());
    ds.Next();
    EXPECT_FALSE(ds.FieldByName("RIGHE").IsNull()) << "an empty nested table is not null";
    EXPECT_EQ(ds.FieldByName("RIGHE").AsDataset().RecordCount(), 0);

    // Written back byte for byte, directly and through the XML form.
    EXPECT_EQ(ds.SaveToMemory(PacketFormat::Binary), packet);
    const std::string xml = ds.SaveToMemory(PacketFormat::Xml);
    EXPECT_NE(xml.find("</FIELDS><PARAMS/></FIELD></FIELDS><PARAMS LCID=\"1040\"/></FIELD>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ROW ID=\"3\"><RIGHE></RIGHE></ROW>"), std::string::npos) << xml;
    EXPECT_EQ(Dataset::LoadFromMemory(xml, "righe.xml").SaveToMemory(PacketFormat::Binary), packet);
}

// Customers, their orders, the orders' lines, as the component writes them:
// ORDINI's size, 5, counts its three fields and the two of RIGHE, which is
// not its last field; the header counts 7. Both nested tables carry
// parameters of their own, arrays of 2-byte (signed and unsigned) and 4-byte
// elements among them, after flagged ones. The record holds two orders, the
// first with one line, the second with a null RIGHE.
std::string OrdersAndLinesPacket() {
    Bytes b;
    b.Field("ID", 4, 1).Field("ORDINI", 5, 0x050E);
    b.Field("NUM", 4, 1).Field("RIGHE", 2, 0x050E).Field("QTA", 4, 1).Field("LINK_FIELD", 4, 2, 0, 9);
    b.U16(2);
    Prop(b, "UNIQUE_KEY", 2, 0x82, U16Le(1) + U16Le(2));
    Prop(b, "TABLE_NAME", 2, 0x8049, std::string("righe\0", 6));
    b.Field("LINK_FIELD", 4, 2, 0, 9);
    b.U16(3);
    Prop(b, "UPDATEMODE", 4, 0x8001, std::string("\x02\0\0\0", 4));
    Prop(b, "MD_FIELDLINKS", 2, 0x81, U16Le(3) + U16Le(1) + U16Le(0xFFFF));
    Prop(b, "DEFAULT_ORDER", 4, 0x82, std::string("\x01\0\0\0", 4));
    Bytes p;
    p.Header(7, 1, static_cast<unsigned>(24 + b.b.size() + 2), 2).Raw(b.b).U16(0);
    p.U8(0).U8(0).I32(1).I32(2);                                // ID 1, two orders
    p.U8(0).U8(0).I32(10).I32(1).U8(0).U8(0).I32(3).I32(1).I32(1);  //   10: one line, QTA 3
    p.U8(0).U8(0b0100).I32(11).I32(2);                          //   11: RIGHE null
    return p.b;
}

TEST_F(DatasetBinary, NestedTablesInsideNestedTablesKeepTheirFieldsAndParameters) {
    const std::string packet = OrdersAndLinesPacket();
    Dataset ds = Dataset::LoadFromMemory(packet, "clienti.cds");
    ASSERT_EQ(ds.FieldCount(), 2);
    const FieldDef& ordini = ds.FieldDefAt(1);
    ASSERT_EQ(ordini.nested.size(), 3u) << "RIGHE's fields belong to RIGHE";
    EXPECT_EQ(ordini.nested[2].name, "LINK_FIELD");
    ASSERT_EQ(ordini.nested[1].nested.size(), 2u);
    EXPECT_TRUE(ordini.nested[1].nested[1].hidden);
    ASSERT_EQ(ordini.nestedParams.size(), 3u);
    EXPECT_EQ(ordini.nestedParams[2].name, "DEFAULT_ORDER");
    ASSERT_EQ(ordini.nested[1].nestedParams.size(), 2u);
    EXPECT_EQ(ordini.nested[1].nestedParams[1].name, "TABLE_NAME");

    Dataset orders = ds.FieldByName("ORDINI").AsDataset();
    ASSERT_EQ(orders.RecordCount(), 2);
    EXPECT_EQ(orders.FieldByName("LINK_FIELD").AsInteger(), 1);
    EXPECT_EQ(test_support::NestedColumn(orders.FieldByName("RIGHE"), "QTA"), std::vector<std::string>{"3"});
    orders.Next();
    EXPECT_EQ(orders.FieldByName("NUM").AsInteger(), 11);
    EXPECT_TRUE(orders.FieldByName("RIGHE").IsNull());
    EXPECT_EQ(orders.FieldByName("LINK_FIELD").AsInteger(), 2);

    EXPECT_EQ(ds.SaveToMemory(PacketFormat::Binary), packet);
    const std::string xml = ds.SaveToMemory(PacketFormat::Xml);
    EXPECT_NE(xml.find("<PARAMS UNIQUE_KEY=\"1 2\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("MD_FIELDLINKS=\"3 1 -1\" DEFAULT_ORDER=\"1\""), std::string::npos) << xml;
    const std::string back = Dataset::LoadFromMemory(xml, "clienti.xml").SaveToMemory(PacketFormat::Binary);
    EXPECT_EQ(back, packet);
    EXPECT_EQ(Dataset::LoadFromMemory(back, "clienti.cds").SaveToMemory(PacketFormat::Xml), xml);
}

// A modified record takes its nested rows from its original when it flags
// the table "not changed", and when it holds an empty one (the component
// leaves the rows with the original, as the XML form's empty element shows).
TEST_F(DatasetBinary, NestedRowsOfAModifiedRecordComeFromItsOriginal) {
    Bytes fields;
    fields.Field("ID", 4, 1).Field("RIGHE", 1, 0x050E).Field("VOCE", 1, 0x49, 1);
    Prop(fields, "WIDTH", 2, 2, U16Le(10));
    fields.U16(0);
    Bytes props;
    Prop(props.U16(1), "CHANGE_LOG", 4, 0x82, "");
    props.b.erase(props.b.size() - 4);
    props.I32(9).I32(2).I32(1).I32(8).I32(4).I32(3).I32(8).I32(5).I32(0).I32(4);
    Bytes rec;
    auto rows = [&](std::initializer_list<std::string_view> voci) {
        rec.I32(static_cast<int64_t>(voci.size()));
        for (std::string_view v : voci) rec.U8(0).U8(0).U8(static_cast<unsigned>(v.size())).Raw(v);
    };
    rec.U8(1).U8(0).I32(1);  // 1: original
    rows({"A01", "A02"});
    rec.U8(8).U8(0).I32(10);  // 2 modifies 1: ID changed, no rows of its own
    rows({});
    rec.U8(1).U8(0).I32(3);  // 3: original
    rows({"B01"});
    rec.U8(8).U8(0b1010);  // 4 modifies 3: both fields flagged "not changed"
    rec.U8(4).U8(0).I32(5);  // 5: inserted, no rows
    rows({});
    Bytes p;
    p.Header(3, 5, static_cast<unsigned>(24 + fields.b.size() + props.b.size()), 2).Raw(fields.b).Raw(props.b).Raw(rec.b);
    Dataset ds = Dataset::LoadFromMemory(p.b, "modifiche.cds");
    struct Expected {
        int64_t id;
        std::vector<std::string> voci;
    };
    const Expected expected[] = {{10, {"A01", "A02"}}, {3, {"B01"}}, {5, {}}};
    ASSERT_EQ(ds.RecordCount(), 3);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(ds.FieldByName("ID").AsInteger(), e.id);
        ASSERT_FALSE(ds.FieldByName("RIGHE").IsNull());
        EXPECT_EQ(test_support::NestedColumn(ds.FieldByName("RIGHE"), "VOCE"), e.voci);
        ds.Next();
    }
}

TEST_F(DatasetBinary, LongNamesAreReadWholeAndWrittenTheSameWay) {
    const std::string packet = LongNamePacket();
    Dataset ds = Dataset::LoadFromMemory(packet, "capitoli.cds");
    EXPECT_EQ(ds.FieldDefAt(0).name, kLongName);
    EXPECT_EQ(ds.FieldByName(kLongName).AsString(), "spesa");
    EXPECT_EQ(ds.FieldByName(kOtherLongName).AsString(), "entrata") << "names cut alike stay apart";
    EXPECT_EQ(ds.SaveToMemory(PacketFormat::Binary), packet);

    // XML carries the name whole and SERVER_CALC as a PARAM element; back in
    // binary, the name is cut again and FIELDNAME follows the other properties.
    const std::string xml = ds.SaveToMemory(PacketFormat::Xml);
    EXPECT_NE(xml.find(std::string("<FIELD attrname=\"") + kLongName + "\" fieldtype=\"string\" WIDTH=\"60\">"
                       "<PARAM Name=\"SERVER_CALC\" Value=\"TRUE\" Type=\"boolean\" Roundtrip=\"True\"/></FIELD>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(Dataset::LoadFromMemory(xml, "capitoli.xml").SaveToMemory(PacketFormat::Binary), packet);

    // A dataset made here writes its long names so too; a short one has no FIELDNAME.
    Dataset made;
    made.Create({FieldDef::Text(kLongName, 5), FieldDef::Text("BREVE", 5)});
    const std::string b = made.SaveToMemory(PacketFormat::Binary);
    EXPECT_NE(b.find("\x1F" + std::string(kLongName, 31) + std::string("\x01\x00\x49\x00", 4)), std::string::npos);
    EXPECT_NE(b.find("\x09" "FIELDNAME" + std::string("\x29\x00\x09\x80", 4) + kLongName + '\0'), std::string::npos);
    EXPECT_EQ(b.find("FIELDNAME", b.find("BREVE")), std::string::npos);
    EXPECT_EQ(Dataset::LoadFromMemory(b, "fatto.cds").FieldDefAt(0).name, kLongName);
}

}  // namespace
}  // namespace platform
