// Reading and writing the XML form of data packets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/datasets/dataset.h"
#include "platform/text/datetime.h"
#include "platform/errors.h"
#include "platform/text/format_settings.h"
#include "support/nested_rows.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

// Wraps field and row markup in a whole packet. Nothing is escaped, so callers pass text that is
// already valid XML, or deliberately is not. The default declaration names no encoding, which
// leaves the reader to judge by the bytes; tests about encoding pass their own, or an empty one.
std::string Packet(const std::string& fields, const std::string& rows, const std::string& declaration =
                                                                          "<?xml version=\"1.0\" standalone=\"yes\"?>") {
    return declaration + "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
           "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// The second argument is the source name that errors quote;
// TextThatDoesNotConvertNamesFileFieldAndValue looks for "prova.xml" in the message.
Dataset Load(const std::string& bytes) { return Dataset::LoadFromMemory(bytes, "prova.xml"); }

class DatasetXml : public ::testing::Test {
protected:
    // Packets carry numbers and dates in a neutral form, such as 1234.5 and 20231231. These
    // settings decide only how AsString shows them, here "1234,5" and "31/12/2023".
    ScopedFormatSettings italian{FormatSettings::Italian()};
};

// One field for each type spelling, in an order the tests rely on: index 4 is the required I4 and
// index 11 is FMT with three decimals. Attribute names vary in case on purpose (WIDTH and width,
// fieldtype and FieldType), since the reader must take both.
const char* kAllTypes =
    "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"20\"/>"
    "<FIELD attrname=\"U\" fieldtype=\"string.uni\" width=\"20\"/>"  // WIDTH counts bytes: 10 characters
    "<FIELD attrname=\"I1\" fieldtype=\"i1\"/><FIELD attrname=\"I2\" fieldtype=\"i2\"/>"
    "<FIELD attrname=\"I4\" fieldtype=\"i4\" required=\"true\"/><FIELD attrname=\"I8\" fieldtype=\"i8\"/>"
    "<FIELD attrname=\"U1\" fieldtype=\"ui1\"/><FIELD attrname=\"U2\" fieldtype=\"ui2\"/>"
    "<FIELD attrname=\"U4\" fieldtype=\"ui4\"/><FIELD attrname=\"R8\" fieldtype=\"r8\"/>"
    "<FIELD attrname=\"BCD\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"12\"/>"
    "<FIELD attrname=\"FMT\" FieldType=\"fixedFMT\" decimals=\"3\" width=\"15\"/>"
    "<FIELD attrname=\"B\" fieldtype=\"boolean\"/><FIELD attrname=\"D\" fieldtype=\"date\"/>"
    "<FIELD attrname=\"T\" fieldtype=\"time\"/><FIELD attrname=\"DT\" fieldtype=\"dateTime\"/>"
    "<FIELD attrname=\"SDT\" fieldtype=\"SQLdateTime\"/>"
    "<FIELD attrname=\"M\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
    "<FIELD attrname=\"W\" fieldtype=\"bin.hex\" subtype=\"WideText\"/>"
    "<FIELD attrname=\"BL\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>";

// Values chosen near what their type can hold: I8 and U4 do not fit a signed 32-bit integer, and
// I2 does not fit 8 bits. Times carry milliseconds right after the seconds, so 30500 is 30 seconds
// and 500 thousandths. Bytes are in base64 even though the field type is called bin.hex.
const char* kAllTypesRow =
    "<ROW S=\"Rossi &amp; C.\" U=\"città\" I1=\"-5\" I2=\"-300\" I4=\"7\" I8=\"9000000000\" U1=\"200\" U2=\"60000\""
    " U4=\"4000000000\" R8=\"1234.5\" BCD=\"-0.05\" FMT=\"12.125\" B=\"TRUE\" D=\"20231231\" T=\"13:45:30500\""
    " DT=\"20240229T23:59:59999\" SDT=\"19991231T00:00:00000\" M=\"riga 1&#013;&#010;riga 2\" W=\"x\""
    " BL=\"AAEC/w==\"/>";

TEST_F(DatasetXml, ReadsEveryFieldType) {
    Dataset ds = Load(Packet(kAllTypes, kAllTypesRow));
    ASSERT_EQ(ds.FieldCount(), 20);
    ASSERT_EQ(ds.RecordCount(), 1);

    struct Expected {
        const char* name;
        FieldType type;
        int size;
        const char* text;
    };
    // Sizes are in characters, so the 20 bytes of U become 10, while BCD fields keep their WIDTH.
    // Milliseconds are not shown in the texts, and a timestamp at midnight, like SDT, shows its
    // date alone.
    const Expected cases[] = {
        {"S", FieldType::String, 20, "Rossi & C."},
        {"U", FieldType::WideString, 10, "città"},
        {"I1", FieldType::Int8, 0, "-5"},
        {"I2", FieldType::Int16, 0, "-300"},
        {"I4", FieldType::Int32, 0, "7"},
        {"I8", FieldType::Int64, 0, "9000000000"},
        {"U1", FieldType::UInt8, 0, "200"},
        {"U2", FieldType::UInt16, 0, "60000"},
        {"U4", FieldType::UInt32, 0, "4000000000"},
        {"R8", FieldType::Float, 0, "1234,5"},
        {"BCD", FieldType::Bcd, 12, "-0,05"},
        {"FMT", FieldType::Bcd, 15, "12,125"},
        {"B", FieldType::Boolean, 0, "True"},
        {"D", FieldType::Date, 0, "31/12/2023"},
        {"T", FieldType::Time, 0, "13:45:30"},
        {"DT", FieldType::DateTime, 0, "29/02/2024 23:59:59"},
        {"SDT", FieldType::DateTime, 0, "31/12/1999"},
        {"M", FieldType::Memo, 0, "riga 1\r\nriga 2"},
        {"W", FieldType::Memo, 0, "x"},
        {"BL", FieldType::Blob, 0, std::string("\x00\x01\x02\xFF", 4).c_str()},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.name);
        Field f = ds.FieldByName(e.name);
        EXPECT_EQ(f.Type(), e.type);
        EXPECT_EQ(f.Size(), e.size);
        EXPECT_FALSE(f.IsNull());
        if (e.type != FieldType::Blob) {
            EXPECT_EQ(f.AsString(), e.text);
        }
    }
    // The length 4 is given because the first byte is zero, where a plain C string would end.
    EXPECT_EQ(ds.FieldByName("BL").AsBytes(), std::string("\x00\x01\x02\xFF", 4));
    EXPECT_TRUE(ds.FieldDefAt(4).required);
    EXPECT_EQ(ds.FieldDefAt(11).decimals, 3);
    EXPECT_EQ(ds.FieldByName("I8").AsInteger(), 9000000000LL);
    EXPECT_DOUBLE_EQ(ds.FieldByName("D").AsDateTime(), EncodeDate(2023, 12, 31));
    // The tolerance of 1e-9 days is under a tenth of a millisecond, so a lost or rounded
    // millisecond would make the comparison fail, although the text form above does not show it.
    EXPECT_NEAR(ds.FieldByName("DT").AsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999), 1e-9);
    EXPECT_NEAR(ds.FieldByName("T").AsDateTime(), EncodeTime(13, 45, 30, 500), 1e-9);
    EXPECT_TRUE(ds.FieldByName("B").AsBoolean());
}

TEST_F(DatasetXml, AbsentAttributeIsNullAndEmptyTextIsNot) {
    Dataset ds = Load(Packet("<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"5\"/>"
                             "<FIELD attrname=\"N\" fieldtype=\"i4\"/><FIELD attrname=\"D\" fieldtype=\"date\"/>",
                             "<ROW S=\"\" N=\"0\"/><ROW D=\"\"/>"));
    // A Field follows the cursor of its dataset, so these three are fetched once and give the
    // values of the second row after Next.
    Field s = ds.FieldByName("S"), n = ds.FieldByName("N"), d = ds.FieldByName("D");
    EXPECT_FALSE(s.IsNull());
    EXPECT_EQ(s.AsString(), "");
    EXPECT_FALSE(n.IsNull());
    EXPECT_EQ(n.AsInteger(), 0);
    EXPECT_TRUE(d.IsNull());
    ds.Next();
    EXPECT_TRUE(s.IsNull());
    EXPECT_TRUE(n.IsNull());
    // An empty attribute means different things by type: for text it is an empty string, for a
    // date it is null, just like an attribute that is not there.
    EXPECT_TRUE(d.IsNull()) << "an empty date is null, not 30/12/1899";
    EXPECT_EQ(d.AsString(), "");
}

TEST_F(DatasetXml, FieldAndElementNamesIgnoreCase) {
    // Element names, attribute names and the field type are all in unusual case, and the second
    // row spells the field differently from its definition. The packet also has no Version and no
    // PARAMS, and must load without them.
    const std::string bytes =
        "<datapacket><metadata><fields><field ATTRNAME=\"Importo\" FIELDTYPE=\"R8\"/></fields></metadata>"
        "<rowdata><row Importo=\"2.5\"/><row importo=\"3\"/></rowdata></datapacket>";
    Dataset ds = Load(bytes);
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_DOUBLE_EQ(ds.FieldByName("IMPORTO").AsFloat(), 2.5);
    ds.Next();
    EXPECT_DOUBLE_EQ(ds.FieldByName("importo").AsFloat(), 3);
}

TEST_F(DatasetXml, TextIsDecodedByTheDeclaredEncoding) {
    const std::string fields = "<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"20\"/>";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Every case must give the same text. Bytes that are not valid UTF-8 are taken as Windows-1252
    // when no encoding is declared. Byte 0x80 is the euro sign only in Windows-1252, so the
    // ISO-8859-1 case shows that packets with that declaration are read as Windows-1252 too.
    const Case cases[] = {
        {"no declaration: UTF-8", Packet(fields, "<ROW S=\"perch\xC3\xA9 \xE2\x82\xAC\"/>", "")},
        {"declared UTF-8", Packet(fields, "<ROW S=\"perch\xC3\xA9 \xE2\x82\xAC\"/>",
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + Packet(fields, "<ROW S=\"perch\xC3\xA9 \xE2\x82\xAC\"/>")},
        {"invalid UTF-8 read as Windows-1252", Packet(fields, "<ROW S=\"perch\xE9 \x80\"/>")},
        {"declared ISO-8859-1", Packet(fields, "<ROW S=\"perch\xE9 \x80\"/>",
                                       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")},
        {"declared windows-1252", Packet(fields, "<ROW S=\"perch\xE9 \x80\"/>",
                                         "<?xml version='1.0' encoding='windows-1252'?>")},
        {"character references", Packet(fields, "<ROW S=\"perch&#233; &#8364;\"/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dataset ds = Load(c.bytes);
        EXPECT_EQ(ds.FieldByName("S").AsString(), "perch\xC3\xA9 \xE2\x82\xAC");
    }
}

TEST_F(DatasetXml, Utf16PacketIsRead) {
    const std::string utf8 = Packet("<FIELD attrname=\"S\" fieldtype=\"string\" WIDTH=\"20\"/>",
                                    "<ROW S=\"caff\xC3\xA8\"/>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
    // These two bytes are the byte order mark for little-endian UTF-16, so the low byte of each
    // character is written first.
    std::string utf16 = "\xFF\xFE";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3) {  // the only non-ASCII letter: è
            utf16 += '\xE8';
            // The letter takes two bytes in UTF-8 but is one UTF-16 unit, E8 00, so its second
            // byte is skipped.
            ++i;
        } else {
            utf16 += static_cast<char>(c);
        }
        // The high byte is zero for every character here, because all of them lie below U+0100.
        utf16 += '\0';
    }
    EXPECT_EQ(Load(utf16).FieldByName("S").AsString(), "caff\xC3\xA8");
}

TEST_F(DatasetXml, ChangeLogShowsTheCurrentView) {
    // Row 1 unchanged, row 2 modified (original + new version carrying only
    // the changed field), row 3 deleted, row 4 inserted.
    Dataset ds = Load(Packet("<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"NOME\" fieldtype=\"string\" "
                             "WIDTH=\"10\"/><FIELD attrname=\"N\" fieldtype=\"i4\"/>",
                             "<ROW ID=\"1\" NOME=\"uno\" N=\"10\"/>"
                             "<ROW RowState=\"1\" ID=\"2\" NOME=\"due\" N=\"20\"/>"
                             "<ROW RowState=\"8\" NOME=\"DUE\"/>"
                             "<ROW RowState=\"2\" ID=\"3\" NOME=\"tre\"/>"
                             "<ROW RowState=\"4\" ID=\"4\" NOME=\"quattro\"/>"));
    std::vector<std::string> seen;
    for (ds.First(); !ds.Eof(); ds.Next())
        seen.push_back(ds.FieldByName("ID").AsString() + ds.FieldByName("NOME").AsString() +
                       ds.FieldByName("N").AsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"1uno10", "2DUE20", "4quattro"}));
    // Saving writes the current view only, without change log.
    const std::string saved = ds.SaveToMemory(PacketFormat::Xml);
    EXPECT_EQ(saved.find("RowState"), std::string::npos);
    EXPECT_EQ(Load(saved).RecordCount(), 3);
}

// The definition of a nested table holds a FIELDS list of its own. In the rows its records are
// elements named ROW plus the field name, here ROWRIGHE.
const char* kNestedFields =
    "<FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
    "<FIELD attrname=\"RIGHE\" fieldtype=\"nested\"><FIELDS>"
    "<FIELD attrname=\"VOCE\" fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"IMPORTO\" fieldtype=\"r8\"/>"
    "</FIELDS><PARAMS/></FIELD>";

TEST_F(DatasetXml, NestedTablesAreReadAsDatasets) {
    // The first record has two nested rows; the second has no RIGHE element at all.
    Dataset ds = Load(Packet(kNestedFields,
                             "<ROW ID=\"1\"><RIGHE><ROWRIGHE VOCE=\"A01\" IMPORTO=\"10.5\"/>"
                             "<ROWRIGHE VOCE=\"A02\" IMPORTO=\"2\"/></RIGHE></ROW><ROW ID=\"2\"/>"));
    ASSERT_EQ(ds.FieldDefAt(1).type, FieldType::Nested);
    ASSERT_EQ(ds.FieldDefAt(1).nested.size(), 2u);
    Dataset rows = ds.FieldByName("righe").AsDataset();
    ASSERT_EQ(rows.RecordCount(), 2);
    EXPECT_EQ(rows.FieldByName("VOCE").AsString(), "A01");
    rows.Last();
    EXPECT_DOUBLE_EQ(rows.FieldByName("IMPORTO").AsFloat(), 2);

    ds.Next();
    Dataset none = ds.FieldByName("RIGHE").AsDataset();
    EXPECT_EQ(none.RecordCount(), 0);
    EXPECT_EQ(none.FieldCount(), 2) << "an absent nested table still has its fields";

    // The nested rows survive both forms.
    for (PacketFormat format : {PacketFormat::Xml, PacketFormat::Binary}) {
        // The cursor of ds is on its second record at this point, but saving writes all records
        // and the copy opens on the first, the one with the nested rows.
        Dataset again = Dataset::LoadFromMemory(ds.SaveToMemory(format), "copia");
        Dataset nested = again.FieldByName("RIGHE").AsDataset();
        ASSERT_EQ(nested.RecordCount(), 2);
        nested.Last();
        EXPECT_EQ(nested.FieldByName("VOCE").AsString(), "A02");
    }
}

TEST_F(DatasetXml, PacketHeldInAMemoFieldIsLoaded) {
    const std::string inner = Packet("<FIELD attrname=\"X\" fieldtype=\"i4\"/>", "<ROW X=\"5\"/><ROW X=\"6\"/>");
    Dataset outer;
    outer.Create({FieldDef::Memo("DOC"), FieldDef::Of("BIN", FieldType::Blob)});
    outer.Append();
    outer.FieldByName("DOC").SetString(inner);
    // The same packet is stored twice, as XML text in the memo and in binary form in the blob.
    // AsDataset has to recognise each form from the content of the field.
    outer.FieldByName("BIN").SetBytes(Load(inner).SaveToMemory(PacketFormat::Binary));
    outer.Post();
    // In the XML form the inner packet is itself text inside an attribute, so its quotes and angle
    // brackets must survive being escaped and read back.
    for (PacketFormat format : {PacketFormat::Xml, PacketFormat::Binary}) {
        Dataset ds = Dataset::LoadFromMemory(outer.SaveToMemory(format), "esterno");
        for (const char* field : {"DOC", "BIN"}) {
            SCOPED_TRACE(field);
            Dataset nested = ds.FieldByName(field).AsDataset();
            ASSERT_EQ(nested.RecordCount(), 2);
            nested.Last();
            EXPECT_EQ(nested.FieldByName("X").AsInteger(), 6);
        }
    }
    outer.Append();
    outer.Post();
    EXPECT_THROW(outer.FieldByName("DOC").AsDataset(), DatasetError) << "a null memo holds no packet";
}

TEST_F(DatasetXml, BadPacketsGiveAClearError) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* mentions;
    };
    // Each case names a fragment that must appear in the message, mostly the quoted field name, so
    // that a user can find the faulty value. The truncated packet ends at byte 120, inside the
    // closing FIELDS tag, so the XML itself is broken; the cases below it are well-formed XML with
    // wrong content.
    const Case cases[] = {
        {"not XML", "questo non è XML", "XML non corretto"},
        {"truncated", Packet("<FIELD attrname=\"A\" fieldtype=\"i4\"/>", "<ROW A=\"1\"/>").substr(0, 120),
         "XML non corretto"},
        {"no DATAPACKET", "<?xml version=\"1.0\"?><ALTRO/>", "DATAPACKET"},
        {"no METADATA", "<DATAPACKET/>", "METADATA"},
        {"unknown field type", Packet("<FIELD attrname=\"IMPORTO\" fieldtype=\"money\"/>", ""), "\"IMPORTO\""},
        {"field without type", Packet("<FIELD attrname=\"CODICE\"/>", ""), "\"CODICE\""},
        {"field without name", Packet("<FIELD fieldtype=\"i4\"/>", ""), "attrname"},
        {"the same field twice", Packet("<FIELD attrname=\"NUM\" fieldtype=\"i4\"/><FIELD attrname=\"num\" "
                                        "fieldtype=\"r8\"/>", ""), "\"num\" è definito due volte"},
        {"bad integer", Packet("<FIELD attrname=\"NUM\" fieldtype=\"i4\"/>", "<ROW NUM=\"12a\"/>"), "\"NUM\""},
        {"bad float", Packet("<FIELD attrname=\"IMP\" fieldtype=\"r8\"/>", "<ROW IMP=\"1.2.3\"/>"), "\"IMP\""},
        {"bad date", Packet("<FIELD attrname=\"DATA\" fieldtype=\"date\"/>", "<ROW DATA=\"20231332\"/>"), "\"DATA\""},
        {"integer out of its type's range", Packet("<FIELD attrname=\"PICCOLO\" fieldtype=\"i1\"/>",
                                                   "<ROW PICCOLO=\"300\"/>"), "\"PICCOLO\""},
        {"bad boolean", Packet("<FIELD attrname=\"OK\" fieldtype=\"boolean\"/>", "<ROW OK=\"forse\"/>"), "\"OK\""},
        // Not a number is no amount, in any spelling the number parser takes.
        {"NaN", Packet("<FIELD attrname=\"IMP\" fieldtype=\"r8\"/>", "<ROW IMP=\"NaN\"/>"), "\"NaN\" non valido per il campo \"IMP\""},
        {"nan", Packet("<FIELD attrname=\"IMP\" fieldtype=\"r8\"/>", "<ROW IMP=\" nan \"/>"), "\"IMP\""},
        {"INF", Packet("<FIELD attrname=\"IMP\" fieldtype=\"r8\"/>", "<ROW IMP=\"INF\"/>"), "\"INF\""},
        {"-Infinity in BCD", Packet("<FIELD attrname=\"IMP\" fieldtype=\"fixed\" WIDTH=\"10\"/>", "<ROW IMP=\"-Infinity\"/>"),
         "\"-Infinity\""},
        {"+inf", Packet("<FIELD attrname=\"IMP\" fieldtype=\"fixedFMT\"/>", "<ROW IMP=\"+inf\"/>"), "\"IMP\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Dataset::LoadFromMemory(c.bytes, "MANDATI.xml");
            // ADD_FAILURE records the problem and lets the loop go on to the other cases, where
            // FAIL would leave the test at the first one.
            ADD_FAILURE() << "no error";
        } catch (const DatasetError& e) {
            const std::string text = e.what();
            // The name passed to LoadFromMemory must be in the message whatever the cause, whether
            // the XML is malformed or one value is wrong.
            EXPECT_NE(text.find("Il file \"MANDATI.xml\" non è un pacchetto dati valido"), std::string::npos) << text;
            EXPECT_NE(text.find(c.mentions), std::string::npos) << text;
        }
    }
}

TEST_F(DatasetXml, DeeplyNestedDefinitionsAreRefused) {
    std::string fields = "<FIELD attrname=\"X\" fieldtype=\"i4\"/>";
    // Each turn wraps what has been built so far, so X ends up innermost, under 40 nested tables
    // with N39 outermost. The reader must stop at such a depth with an error even though the XML
    // is well formed.
    for (int i = 0; i < 40; ++i)
        fields = "<FIELD attrname=\"N" + std::to_string(i) + "\" fieldtype=\"nested\"><FIELDS>" + fields +
                 "</FIELDS></FIELD>";
    EXPECT_THROW(Load(Packet(fields, "")), DatasetError);
}

TEST_F(DatasetXml, WrittenPacketReadsBackTheSame) {
    // The second row sets only I4, so every other type also makes the trip as a null.
    Dataset ds = Load(Packet(kAllTypes, kAllTypesRow + std::string("<ROW I4=\"8\"/>")));
    const std::string xml = ds.SaveToMemory(PacketFormat::Xml);
    // Goes from XML to binary and back to XML. An identical text shows that the binary form loses
    // nothing the XML form can express.
    const std::string viaBinary =
        Dataset::LoadFromMemory(ds.SaveToMemory(PacketFormat::Binary), "b").SaveToMemory(PacketFormat::Xml);
    EXPECT_EQ(viaBinary, xml);
    // The comparison is with the written text, not with the input, because the writer has its own
    // spelling: "&#013;" in the input comes out as "&#13;".
    EXPECT_EQ(Load(xml).SaveToMemory(PacketFormat::Xml), xml);
    // Line breaks inside values survive as character references.
    EXPECT_NE(xml.find("riga 1&#13;&#10;riga 2"), std::string::npos);
}

TEST_F(DatasetXml, WrittenPacketIsAlwaysUtf8) {
    Dataset ds;
    ds.Create({FieldDef::Memo("M")});
    ds.Append();
    // A lone E9 byte is not valid UTF-8. The writer has to convert this value by itself; written
    // as it is, it would make the whole packet invalid UTF-8, and the reader would then take every
    // value as Windows-1252, spoiling the correct "città" in the second record.
    ds.FieldByName("M").SetString("perch\xE9");  // 8-bit text that slipped in
    ds.Post();
    ds.Append();
    ds.FieldByName("M").SetString("citt\xC3\xA0");
    ds.Post();
    Dataset back = Load(ds.SaveToMemory(PacketFormat::Xml));
    EXPECT_EQ(back.FieldByName("M").AsString(), "perch\xC3\xA9");
    back.Next();
    EXPECT_EQ(back.FieldByName("M").AsString(), "citt\xC3\xA0") << "the other values are not read as Windows-1252";
}

TEST_F(DatasetXml, LoadFromFileNamesTheFileInErrors) {
    test_support::TempDir dir;
    // The file stops in the middle of the metadata, so parsing fails, and the error must give the
    // full path and not just the file name.
    const std::string path = dir.Write("ROTTO.xml", "<DATAPACKET><METADATA><FIELDS>");
    try {
        Dataset::LoadFromFile(path);
        FAIL() << "no error";
    } catch (const DatasetError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // A file that does not exist is also reported as an AppError, not as an empty dataset.
    EXPECT_THROW(Dataset::LoadFromFile(dir.File("manca.xml")), AppError);
}


TEST_F(DatasetXml, ALongBadValueIsShownCut) {
    const std::string huge(100000, '7');
    try {
        // The value is 100000 digits and a final "x", which makes 100001 characters. The message
        // has to give that length while staying under 300 bytes itself, so only part of the value
        // can be quoted.
        Load(Packet("<FIELD attrname=\"NUM\" fieldtype=\"i4\"/>", "<ROW NUM=\"" + huge + "x\"/>"));
        ADD_FAILURE() << "no error";
    } catch (const DatasetError& e) {
        const std::string text = e.what();
        EXPECT_LT(text.size(), 300u) << text;
        EXPECT_NE(text.find("\"NUM\""), std::string::npos) << text;
        EXPECT_NE(text.find("(100001 caratteri)"), std::string::npos) << text;
    }
}

// A text field read as a number, a date or a flag that does not convert: the
// message says the file, the field and the value (cut when long).
TEST_F(DatasetXml, TextThatDoesNotConvertNamesFileFieldAndValue) {
    struct Case {
        const char* value;
        // Each case brings its own accessor, because the failure comes from reading the field.
        // Loading succeeds every time, as the field is plain text.
        std::function<void(const Field&)> read;
        const char* shown;
    };
    // Declared before the table and alive until the end of the test, because one case keeps only a
    // pointer to its characters.
    const std::string huge(100000, 'z');
    const std::vector<Case> cases = {
        {"dieci", [](const Field& f) { f.AsFloat(); }, "'dieci'"},
        {"12a", [](const Field& f) { f.AsInteger(); }, "'12a'"},
        {"ieri", [](const Field& f) { f.AsDateTime(); }, "'ieri'"},
        {"forse", [](const Field& f) { f.AsBoolean(); }, "'forse'"},
        {huge.c_str(), [](const Field& f) { f.AsFloat(); }, "(100000 caratteri)"},
    };
    for (const Case& c : cases) {
        // The width is larger than the longest value; a smaller one would cut the text to the
        // field size, and the length in the message would no longer be 100000.
        Dataset ds = Load(Packet("<FIELD attrname=\"IMPORTO\" fieldtype=\"string\" WIDTH=\"200000\"/>",
                                 std::string("<ROW IMPORTO=\"") + c.value + "\"/>"));
        try {
            c.read(ds.FieldByName("IMPORTO"));
            ADD_FAILURE() << c.shown << ": no error";
        } catch (const ConversionError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("\"prova.xml\""), std::string::npos) << text;
            EXPECT_NE(text.find("\"IMPORTO\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.shown), std::string::npos) << text;
            EXPECT_LT(text.size(), 300u) << text.substr(0, 300);
        }
    }
}

// Real packets spell a name XML cannot carry in attrname and keep the real
// one in fieldname: the rows use attrname, the dataset the real name.
TEST_F(DatasetXml, FieldnameIsTheRealNameAndAttrnameTheRowSpelling) {
    Dataset ds = Load(Packet("<FIELD fieldname=\"Length (cm)\" attrname=\"Length__cm_\" fieldtype=\"r8\"/>"
                             "<FIELD attrname=\"Species_No\" fieldtype=\"r8\"/>",
                             "<ROW Length__cm_=\"50\" Species_No=\"90020\"/>"));
    EXPECT_EQ(ds.FieldDefAt(0).name, "Length (cm)");
    EXPECT_DOUBLE_EQ(ds.FieldByName("Length (cm)").AsFloat(), 50);
    const std::string xml = ds.SaveToMemory(PacketFormat::Xml);
    // The writer must give back both names, and use the attrname spelling in the rows, since
    // "Length (cm)" is not a valid XML attribute name. Species_No has only one name and gets no
    // fieldname.
    EXPECT_NE(xml.find("<FIELD fieldname=\"Length (cm)\" attrname=\"Length__cm_\" fieldtype=\"r8\"/>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<ROW Length__cm_=\"50\" Species_No=\"90020\"/>"), std::string::npos) << xml;
}

// With a CHANGE_LOG parameter, a modified row takes what it does not carry
// from the original the log names, along the chain, not from the row before.
TEST_F(DatasetXml, ChangeLogParameterNamesTheOriginals) {
    // The log is read in threes: row, original, kind of change. So row 1 has no original (0), row
    // 3 comes from row 1 and row 4 from row 3. RowState is a sum of flags: 5 is 4+1, 13 is 8+4+1,
    // and the 1 marks a version that is not shown. Only row 4 is without it, which leaves one
    // visible record.
    Dataset ds = Load(
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS>"
        "<PARAMS CHANGE_LOG=\"1 0 4 3 1 8 4 3 8\" LCID=\"1040\"/></METADATA><ROWDATA>"
        "<ROW RowState=\"5\" ID=\"1\" NOME=\"primo\" N=\"1\"/>"
        "<ROW RowState=\"1\" ID=\"2\" NOME=\"vicino\" N=\"2\"/>"
        "<ROW RowState=\"13\" N=\"3\"/>"
        "<ROW RowState=\"12\" ID=\"9\"/>"
        "</ROWDATA></DATAPACKET>");
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("ID").AsInteger(), 9);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "primo") << "4 -> 3 -> 1";
    // Each value comes from the nearest row in the chain that has it: ID from row 4 itself, N from
    // row 3, NOME from row 1. Row 2, which stands right before row 3, must not contribute its
    // "vicino".
    EXPECT_EQ(ds.FieldByName("N").AsInteger(), 3);
    ASSERT_EQ(ds.Params().size(), 1u) << "the change log is not kept";
    EXPECT_EQ(ds.Params()[0].name, "LCID");
    EXPECT_NE(ds.SaveToMemory(PacketFormat::Xml).find("<PARAMS LCID=\"1040\"/>"), std::string::npos);
}

// Properties the component writes travel through the XML form unchanged:
// those of fields, of the packet and of a nested table, the PARAM elements
// of those this system gives no meaning to (typed, or bytes in base64;
// Roundtrip is the binary form's 0x8000 flag) among them.
TEST_F(DatasetXml, EveryPropertyReadIsWritten) {
    const std::string fields =
        "<FIELD attrname=\"Code\" fieldtype=\"i4\" readonly=\"true\" SUBTYPE=\"Autoinc\"/>"
        "<FIELD attrname=\"Price\" fieldtype=\"r8\" required=\"true\" SUBTYPE=\"Money\"><PARAM Name=\"SERVER_CALC\" Value=\"TRUE\" Type=\"boolean\" Roundtrip=\"True\"/>"
        "<PARAM Name=\"ORIGIN\" Value=\"ORDERS.PRICE\" Type=\"string\" Roundtrip=\"True\"/>"
        "<PARAM Name=\"PROVFLAGS\" Value=\"7\" Type=\"i4\"/></FIELD>"
        "<FIELD attrname=\"Amount\" fieldtype=\"fixedFMT\" DECIMALS=\"2\" WIDTH=\"19\"/>"
        "<FIELD attrname=\"Stamp\" fieldtype=\"SQLdateTime\" SUBTYPE=\"Formatted\"/>"
        "<FIELD attrname=\"Wide\" fieldtype=\"string.uni\" WIDTH=\"510\"/>"
        "<FIELD attrname=\"Photo\" fieldtype=\"bin.hex\" SUBTYPE=\"TypedBinary\" WIDTH=\"1\"/>"
        "<FIELD attrname=\"Lines\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"Qty\" fieldtype=\"i4\"/></FIELDS>"
        "<PARAMS LCID=\"1040\"/></FIELD>";
    // Compared character by character with what is saved, so it is laid out exactly as the writer
    // does it, with the same attribute order, the same line breaks around the rows and the same
    // closing newline. A change to the writer's layout has to be made here as well.
    const std::string packet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
                               "</FIELDS><PARAMS DEFAULT_ORDER=\"1\" PRIMARY_KEY=\"1\" LCID=\"1033\" AUTOINCVALUE=\"18\">"
                               "<PARAM Name=\"KeyField\" Value=\"Q29kZQ==\" Roundtrip=\"True\"/>"
                               "<PARAM Name=\"Scale\" Value=\"0.25\" Type=\"r8\"/></PARAMS>"
                               "</METADATA><ROWDATA>\n<ROW Code=\"1\" Price=\"2.5\" Amount=\"-1234.56\" "
                               "Stamp=\"20240229T23:59:59999\" Wide=\"\xC3\xA8\" Photo=\"AQID\"><Lines><ROWLines Qty=\"2\"/>"
                               "</Lines></ROW>\n</ROWDATA></DATAPACKET>\n";
    Dataset ds = Load(packet);
    EXPECT_EQ(ds.FieldDefAt(4).size, 255) << "WIDTH counts bytes";
    ASSERT_EQ(ds.FieldDefAt(1).otherProperties.size(), 3u);
    // The type is 3 for a boolean, combined with the 0x8000 flag that Roundtrip stands for.
    EXPECT_EQ(ds.FieldDefAt(1).otherProperties[0].type, 0x8003) << "stored as the binary form stores it";
    // A true boolean is held as two bytes with all bits set, not as the text "TRUE".
    EXPECT_EQ(ds.FieldDefAt(1).otherProperties[0].data, "\xFF\xFF");
    // The four attributes of PARAMS come first and the two PARAM elements after them, so index 4
    // is KeyField. It has no Type, so its value is decoded from base64 into the bytes "Code".
    ASSERT_EQ(ds.Params().size(), 6u);
    EXPECT_EQ(ds.Params()[4].data, "Code");
    EXPECT_EQ(ds.SaveToMemory(PacketFormat::Xml), packet);
    const std::string binary = ds.SaveToMemory(PacketFormat::Binary);
    EXPECT_EQ(binary[4], 2) << "version 2 with FMTBcd and a 16-byte timestamp";
    // The properties must also pass through the binary form: the XML written from that copy is
    // again identical to the first packet.
    EXPECT_EQ(Dataset::LoadFromMemory(binary, "p.cds").SaveToMemory(PacketFormat::Xml), packet);
}

// In a packet saved with its change log, a modified row's empty nested
// element means "not changed": the rows stay with its original, along the
// chain. Rows of its own replace them; an inserted row's empty element is
// an empty table.
TEST_F(DatasetXml, AModifiedRowKeepsItsOriginalsNestedRows) {
    const std::string fields =
        "<FIELD attrname=\"ID\" fieldtype=\"i4\"/><FIELD attrname=\"STATO\" fieldtype=\"string\" WIDTH=\"1\"/>"
        "<FIELD attrname=\"RIGHE\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"VOCE\" fieldtype=\"string\" "
        "WIDTH=\"5\"/></FIELDS><PARAMS/></FIELD>";
    // Rows 1, 2 and 3 are successive versions of ID 1, row 4 is an insertion, and row 6 replaces
    // row 5. In row 3 the nested element holds a line break and nothing else, which still counts
    // as empty.
    const std::string rows =
        "<ROW RowState=\"1\" ID=\"1\" STATO=\"A\"><RIGHE><ROWRIGHE VOCE=\"A01\"/><ROWRIGHE VOCE=\"A02\"/></RIGHE></ROW>"
        "<ROW RowState=\"9\" ID=\"1\" STATO=\"B\"><RIGHE></RIGHE></ROW>"
        "<ROW RowState=\"8\" ID=\"1\" STATO=\"C\"><RIGHE>\n</RIGHE></ROW>"
        "<ROW RowState=\"4\" ID=\"4\" STATO=\"N\"><RIGHE></RIGHE></ROW>"
        "<ROW RowState=\"1\" ID=\"5\" STATO=\"A\"><RIGHE><ROWRIGHE VOCE=\"prima\"/></RIGHE></ROW>"
        "<ROW RowState=\"8\" ID=\"5\"><RIGHE><ROWRIGHE VOCE=\"dopo\"/></RIGHE></ROW>";
    // In threes the log says: 2 from 1, 3 from 2, 4 inserted with no original, 6 from 5.
    const std::string packet = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
                               "</FIELDS><PARAMS CHANGE_LOG=\"2 1 8 3 2 8 4 0 4 6 5 8\"/></METADATA><ROWDATA>" + rows +
                               "</ROWDATA></DATAPACKET>";
    struct Expected {
        int64_t id;
        const char* stato;
        std::vector<std::string> voci;
    };
    // Rows 3, 4 and 6 are the visible ones. Row 3 gets A01 and A02 from row 1 by way of row 2. Row
    // 6 has no STATO and takes "A" from row 5, but its own "dopo" replaces "prima" and is not
    // added to it.
    const Expected expected[] = {{1, "C", {"A01", "A02"}}, {4, "N", {}}, {5, "A", {"dopo"}}};
    Dataset read = Load(packet);
    // The same current view read from the packet and from its copies in both forms.
    for (PacketFormat format : {PacketFormat::Xml, PacketFormat::Binary}) {
        SCOPED_TRACE(format == PacketFormat::Xml ? "xml" : "binary");
        Dataset ds = Dataset::LoadFromMemory(read.SaveToMemory(format), "copia");
        // An ASSERT, because the loop below moves through the records in step with the expected
        // list and makes sense only if there are three.
        ASSERT_EQ(ds.RecordCount(), 3);
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.id);
            EXPECT_EQ(ds.FieldByName("ID").AsInteger(), e.id);
            EXPECT_EQ(ds.FieldByName("STATO").AsString(), e.stato);
            // A nested table without rows is still a value: the inserted record has an empty
            // RIGHE, not a null one, in both forms.
            ASSERT_FALSE(ds.FieldByName("RIGHE").IsNull());
            EXPECT_EQ(test_support::NestedColumn(ds.FieldByName("RIGHE"), "VOCE"), e.voci);
            ds.Next();
        }
    }
}

}  // namespace
}  // namespace platform
