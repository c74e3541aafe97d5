// The binary form of data packets, read from byte fixtures built by hand from
// the published description of the format, and written by us.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/binary_packet.h"
#include "platform/dataset.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/format_settings.h"

namespace platform {
namespace {

// Little-endian byte writer for fixtures.
struct Bytes {
    std::string b;
    // Each writer returns the object so that calls chain in file order; the mask drops higher
    // bits, which lets U16 pass its whole value on for the low byte.
    Bytes& U8(unsigned v) { b += static_cast<char>(v & 0xFF); return *this; }
    Bytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
    Bytes& I32(int64_t v) { return U16(static_cast<unsigned>(v & 0xFFFF)).U16(static_cast<unsigned>((v >> 16) & 0xFFFF)); }
    Bytes& F64(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        // Shifting the bit pattern writes the low byte first whatever the host's own byte order.
        for (int i = 0; i < 8; ++i) U8(static_cast<unsigned>(u >> (8 * i)));
        return *this;
    }
    Bytes& Raw(std::string_view s) { b.append(s); return *this; }
    Bytes& Name(std::string_view s) { return U8(static_cast<unsigned>(s.size())).Raw(s); }
    // Field descriptor: name, size, type, attributes, property count.
    Bytes& Field(std::string_view name, unsigned size, unsigned type, unsigned props = 0, unsigned attrs = 0) {
        // Only the number of properties is written here; the caller must chain exactly that many
        // behind the descriptor.
        return Name(name).U16(size).U16(type).U16(attrs).U16(props);
    }
    Bytes& Header(unsigned fields, int32_t records, unsigned headerSize) {
        // 4 + 4 + 4 + 2 + 4 + 4 + 2 = 24 bytes, the fixed part that the header sizes computed
        // below start from.
        return Raw("\x96\x19\xE0\xBD").I32(1).I32(18).U16(fields).I32(records).I32(3).U16(headerSize);
    }
};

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
    // Three array values follow the count: the record at index 3 (modified) replaces the one at
    // index 2 (original), with status 8, counting from 0.
    props.U16(1).Name("CHANGE_LOG").U16(4).U16(0x82).I32(3).I32(3).I32(2).I32(8);
    // Records start at this offset; the padding lets a test move them away from the end of the
    // properties.
    const unsigned headerSize = static_cast<unsigned>(24 + fields.b.size() + props.b.size() + headerPadding);

    Bytes records;
    // Eight fields at two bits each make the two zero bytes after the status. The time stamp
    // counts milliseconds from the same day origin, 730120 days plus 45,015,250 for 12:30:15.250,
    // and the time alone is 29,100,000 for 08:05.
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

class DatasetBinary : public ::testing::Test {
protected:
    // Expected texts such as 01/01/2000 and -1234,56 rest on these settings, which the fixture
    // holds during each test.
    ScopedFormatSettings italian{FormatSettings::Italian()};
};

TEST_F(DatasetBinary, ReadsAHandBuiltPacket) {
    // With 5 stray bytes before the records, a reader that ignored the header size would start in
    // the wrong place.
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
    // Types 1 and 2 are signed and unsigned integers whose width is the size field; for varying
    // strings the size is the width of the length prefix.
    fields.Field("I1", 1, 1).Field("I2", 2, 1).Field("I8", 8, 1).Field("U2", 2, 2)
        .Field("S2", 2, 0x49)            // varying string with a 2-byte length
        .Field("FIX", 6, 9)              // fixed-size string, NUL padded
        .Field("UNI", 2, 0x4A)           // varying UTF-16 string
        .Field("BCD", 34, 5, 1).Name("DECIMALS").U16(2).U16(2).U16(2);
    Bytes p;
    p.Header(8, 1, static_cast<unsigned>(24 + fields.b.size() + 2)).Raw(fields.b).U16(0);
    // All eight values follow. 0x80 in one byte reads as -128, 0xFFFE in two as -2, two words of
    // -1 as one 64-bit -1, while 65000 would be -536 if taken as signed. Lengths count bytes: 4 is
    // `abc` with a trailing NUL that must go, or two UTF-16 units, è and a space that must stay.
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
    // Precision 5 ends the digits at the upper nibble: 1 2 3 4 5 with two decimals is 123.45, and
    // the low nibble is filler.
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
    // 258 is 0x0102, so its bytes 02 01 00 00 would show a wrong byte order.
    ds.FieldByName("ID").SetInteger(258);
    ds.FieldByName("NOME").SetString("\xC3\xA8");  // è
    ds.Post();
    const std::string b = ds.SaveToMemory(PacketFormat::Binary);
    Bytes expected;
    expected.Field("ID", 4, 1).Field("NOME", 1, 0x49, 1).Name("WIDTH").U16(2).U16(2).U16(40);
    const unsigned headerSize = static_cast<unsigned>(24 + expected.b.size() + 2);
    Bytes whole;
    // Two fields need only four bits, hence a single byte of them after the status; the property
    // count is 0, so no change log is expected for an appended record.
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
    // An empty text has to come back empty and not null; the loop below checks that each field of
    // this record is not null.
    ds.FieldByName("NOME").SetString("");
    ds.FieldByName("IMPORTO").SetFloat(0.1 + 0.2);
    ds.FieldByName("DATA").SetDateTime(EncodeDate(1899, 12, 29));
    ds.FieldByName("QUANDO").SetDateTime(EncodeDate(2023, 7, 10) + EncodeTime(17, 5, 42, 250));
    ds.FieldByName("NOTE").SetString("a\r\nb");
    ds.FieldByName("OK").SetBoolean(false);
    ds.FieldByName("ORA").SetString("23:59:58");
    ds.FieldByName("BCD").SetFloat(-1234.56);
    // Beyond the 32-bit range, so a narrowed write would change it.
    ds.FieldByName("BIG").SetInteger(-9000000000LL);
    // The cut counts characters, with the emoji as one although UTF-16 needs two units for it: €,
    // emoji, x, y, z are the five kept.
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
    // Literal values are checked too, since the loop would miss an error that both sides share.
    // Date -1.0 is the day before the zero day, 30/12/1899.
    EXPECT_DOUBLE_EQ(back.FieldByName("IMPORTO").AsFloat(), 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(back.FieldByName("DATA").AsDateTime(), -1.0);
    EXPECT_EQ(back.FieldByName("BCD").AsString(), "-1234,56");
    EXPECT_EQ(back.FieldByName("UNI").AsString(), "\xE2\x82\xAC\xF0\x9F\x98\x80xyz") << "cut to 5 characters";
    back.Next();
    ds.Next();
    for (int f = 0; f < ds.FieldCount(); ++f) EXPECT_TRUE(back.FieldAt(f).IsNull()) << f;
}

TEST_F(DatasetBinary, FieldNamesAreInTheCodePageAndMustSuitXml) {
    Dataset ds;
    // The space in the second name is accepted in a binary packet but not in an XML name.
    ds.Create({FieldDef::Integer("Quantit\xC3\xA0"), FieldDef::Text("con spazio", 3)});
    const std::string b = ds.SaveToMemory(PacketFormat::Binary);
    // The length byte 8 counts Windows-1252 bytes; in UTF-8 the same name would take 9.
    EXPECT_NE(b.find("\x08Quantit\xE0"), std::string::npos) << "Windows-1252 in the file";
    Dataset back = Dataset::LoadFromMemory(b, "nomi.cds");
    EXPECT_EQ(back.FieldDefAt(0).name, "Quantit\xC3\xA0");
    // A name XML cannot carry is refused rather than written into a broken packet.
    EXPECT_THROW(back.SaveToMemory(PacketFormat::Xml), DatasetError);
}

TEST_F(DatasetBinary, NestedValuesMustMatchTheirDefinition) {
    Dataset ds = Dataset::LoadFromMemory(
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"R\" fieldtype=\"nested\"><FIELDS>"
        "<FIELD attrname=\"V\" fieldtype=\"r8\"/></FIELDS></FIELD></FIELDS></METADATA>"
        "<ROWDATA><ROW><R><ROWR V=\"1.5\"/></R></ROW></ROWDATA></DATAPACKET>",
        "annidato.xml");
    std::string b = ds.SaveToMemory(PacketFormat::Binary);
    // The definitions say r8 (type 4); make them say i1 (type 1, size 1) while
    // the value still carries an r8 table.
    const size_t defs = b.find("FIELDDEFS");
    ASSERT_NE(defs, std::string::npos);
    // Searching on from FIELDDEFS finds the descriptor and not the value's own table. It opens
    // with length 1 and the letter V, so size sits at v + 2 and type at v + 4, two bytes each.
    const size_t v = b.find("\x01V", defs);
    ASSERT_NE(v, std::string::npos);
    b[v + 2] = 1;  // size low byte
    b[v + 4] = 1;  // type low byte
    EXPECT_THROW(Dataset::LoadFromMemory(b, "annidato.cds"), DatasetError);
}

TEST_F(DatasetBinary, EveryTruncationIsAClearError) {
    const std::string packet = HandBuiltPacket();
    // Every shorter prefix, empty input and one missing byte included, must throw DatasetError
    // naming the file; another exception type would escape the catch and fail the test.
    for (size_t length = 0; length < packet.size(); ++length) {
        try {
            ReadBinaryPacket(std::string_view(packet).substr(0, length), "troncato.cds");
            ADD_FAILURE() << "no error at length " << length;
        } catch (const DatasetError& e) {
            EXPECT_NE(std::string(e.what()).find("\"troncato.cds\""), std::string::npos) << e.what();
        }
    }
}

TEST_F(DatasetBinary, BrokenPacketsGiveAClearError) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* mentions;
    };
    // No records follow, so the error has to come from the field descriptor itself.
    auto oneField = [](unsigned size, unsigned type) {
        Bytes b;
        b.Header(1, 0, 0).Field("CAMPO", size, type).U16(0);
        return b.b;
    };
    Bytes hugeCount;
    // Claims 2,147,483,647 records but carries one, so reading must stop at the end of the data.
    hugeCount.Header(1, 0x7FFFFFFF, 0).Field("ID", 4, 1).U16(0).U8(0).U8(0).I32(1);
    Bytes hugeArray;
    hugeArray.Header(0, 0, 0).U16(1).Name("CHANGE_LOG").U16(4).U16(0x82).I32(0x7FFFFFFF);
    Bytes longString;
    longString.Header(1, 1, 0).Field("S", 1, 0x49).U16(0).U8(0).U8(0).U8(200).Raw("abc");
    Bytes twice;
    // Field names are compared without regard to case, so `id` repeats `ID`.
    twice.Header(2, 0, 0).Field("ID", 4, 1).Field("id", 4, 1).U16(0);
    Bytes negative;
    negative.Header(0, -1, 0).U16(0);
    std::string wrongSignature = HandBuiltPacket();
    wrongSignature[0] = 'X';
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ReadBinaryPacket(c.bytes, "ROTTO.cds");
            ADD_FAILURE() << "no error";
        } catch (const DatasetError& e) {
            const std::string text = e.what();
            // The opening sentence is shared by all cases; `mentions` then ties each refusal to
            // its own cause, so a packet refused for another fault does not pass.
            EXPECT_NE(text.find("Il file \"ROTTO.cds\" non è un pacchetto dati valido"), std::string::npos) << text;
            EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace platform
