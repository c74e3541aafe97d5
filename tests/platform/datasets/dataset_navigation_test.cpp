// Client datasets in memory: creating, editing, navigating, ordering,
// filtering, locating, and the typed field access the programs rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/datasets/dataset.h"
#include "platform/text/datetime.h"
#include "platform/errors.h"
#include "platform/text/format_settings.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

// GoogleTest builds a new fixture object for each TEST_F, so no dataset or format setting is
// carried from one test to the next. The two static helpers work as a pair: Orders fills a dataset
// through the ordinary Append and Post path, and Names reads the NOME column back in whatever
// order and filter are then in force.
class DatasetMemory : public ::testing::Test {
protected:
    // Held as a member so that it is in place before the test body starts and until after it ends.
    // Expected texts such as "0,3" and "31/12/2023" depend on it.
    ScopedFormatSettings italian{FormatSettings::Italian()};

    // ID_PROG, ID_IMPORTO, NOME: the rows given, appended in order.
    static Dataset Orders(const std::vector<std::tuple<int, double, std::string>>& rows) {
        Dataset ds;
        ds.Create({FieldDef::Integer("ID_PROG"), FieldDef::Float("ID_IMPORTO"), FieldDef::Text("NOME", 20)});
        for (const auto& [prog, amount, name] : rows) {
            // Values can be set only while a record is being added or edited, so the three setters
            // must stand between Append and Post.
            ds.Append();
            ds.FieldByName("ID_PROG").SetInteger(prog);
            ds.FieldByName("ID_IMPORTO").SetFloat(amount);
            ds.FieldByName("NOME").SetString(name);
            ds.Post();
        }
        // After the last Post the cursor stands on the last row added. Tests start from the first
        // one, so it is moved back before the dataset is returned.
        ds.First();
        return ds;
    }

    // Moves the cursor of the dataset it is given: it ends past the last visible record, with Eof
    // true. A test that needs a certain current record must position it again after calling this.
    static std::vector<std::string> Names(Dataset& ds) {
        std::vector<std::string> names;
        for (ds.First(); !ds.Eof(); ds.Next()) names.push_back(ds.FieldByName("NOME").AsString());
        return names;
    }
    using Strings = std::vector<std::string>;
};

TEST_F(DatasetMemory, NavigationOverTheRecords) {
    Dataset ds = Orders({{1, 10, "a"}, {2, 20, "b"}, {3, 30, "c"}});
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    // Two moves go from "a" to "c", the last record. Eof is still false there, because it takes a
    // further Next that finds nothing to set it; a loop testing Eof would otherwise skip the last
    // record.
    ds.Next();
    ds.Next();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "c");
    EXPECT_FALSE(ds.Eof());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "c") << "past the end the last record stays current";
    // From the past-the-end state Prior goes to "b", not back to "c", since "c" was already the
    // current record.
    ds.Prior();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "b");
    // Last sets Eof at once, unlike reaching the same record with Next.
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "b");
    // The first Prior goes from record 2 to record 1; the second finds nothing before it, which
    // sets Bof and leaves the record number at 1.
    ds.Prior();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);

    // With no records both ends are true together and the record number is 0. Fields can still be
    // read: they give null, and 0 as an integer, instead of throwing.
    Dataset empty;
    empty.Create({FieldDef::Integer("X")});
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.RecNo(), 0);
    EXPECT_TRUE(empty.FieldByName("X").IsNull());
    EXPECT_EQ(empty.FieldByName("X").AsInteger(), 0);
}

TEST_F(DatasetMemory, FieldNamesIgnoreCaseAndMissingOnesAreNamed) {
    Dataset ds = Orders({{1, 10, "a"}});
    EXPECT_EQ(ds.FieldByName("id_prog").Index(), 0);
    // Three lookups, three answers for a missing name: FindFieldIndex returns -1, FindField an
    // empty optional, and FieldByName throws an error that carries the name asked for.
    EXPECT_EQ(ds.FindFieldIndex("Nome"), 2);
    EXPECT_EQ(ds.FindFieldIndex("NOMEX"), -1);
    EXPECT_FALSE(ds.FindField("COGNOME").has_value());
    try {
        ds.FieldByName("COGNOME");
        FAIL() << "no error";
    } catch (const DatasetError& e) {
        EXPECT_NE(std::string(e.what()).find("Campo 'COGNOME' non trovato"), std::string::npos) << e.what();
    }
    // Since lookups ignore case, "A" and "a" would be the same field, so Create refuses the pair.
    EXPECT_THROW(ds.Create({FieldDef::Integer("A"), FieldDef::Text("a", 3)}), DatasetError);
}

TEST_F(DatasetMemory, InsertGoesBeforeTheCurrentRecord) {
    Dataset ds = Orders({{1, 0, "a"}, {2, 0, "b"}});
    ds.SetRecNo(2);
    // Record 2 is "b"; the new one takes its place as number 2 and "b" becomes number 3.
    ds.Insert();
    ds.FieldByName("NOME").SetString("x");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2) << "the new record becomes current";
    EXPECT_EQ(Names(ds), (Strings{"a", "x", "b"}));

    // Inserting before the current record again and again gives reverse order.
    Dataset rev;
    rev.Create({FieldDef::Text("NOME", 5)});
    // The first Insert works on an empty dataset. Each Post leaves the new record current, so the
    // next Insert lands in front of it: "1", then "2 1", and so on.
    for (const char* name : {"1", "2", "3", "4"}) {
        rev.Insert();
        rev.FieldByName("NOME").SetString(name);
        rev.Post();
    }
    EXPECT_EQ(Names(rev), (Strings{"4", "3", "2", "1"}));
}

TEST_F(DatasetMemory, EditPostCancelAndTheEditState) {
    Dataset ds = Orders({{1, 10, "a"}, {2, 20, "b"}});
    EXPECT_THROW(ds.FieldByName("NOME").SetString("z"), DatasetError) << "not in edit state";
    ds.Edit();
    EXPECT_TRUE(ds.Editing());
    ds.FieldByName("NOME").SetString("z");
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "z") << "the edit buffer is what the fields show";
    // Cancel throws away the edit buffer, so the stored "a" shows again.
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "a");
    ds.Edit();
    ds.FieldByName("NOME").SetString("z");
    ds.Next();  // posts
    EXPECT_FALSE(ds.Editing());
    EXPECT_EQ(Names(ds), (Strings{"z", "b"}));

    // Cancelling an appended record removes it altogether, so the count stays at 2 and no blank
    // row is left.
    ds.Append();
    ds.FieldByName("NOME").SetString("c");
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 2);

    Dataset empty;
    empty.Create({FieldDef::Text("NOME", 5)});
    empty.Edit();  // an empty dataset starts a new record
    empty.FieldByName("NOME").SetString("n");
    empty.Post();
    EXPECT_EQ(empty.RecordCount(), 1);
}

TEST_F(DatasetMemory, DeleteKeepsALoopOverTheRecordsWhole) {
    Dataset ds = Orders({{1, 0, "a"}, {2, 0, "b"}, {3, 0, "c"}, {4, 0, "d"}});
    // Delete the even ones with the usual loop: every record is seen once.
    std::vector<std::string> seen;
    ds.First();
    while (!ds.Eof()) {
        seen.push_back(ds.FieldByName("NOME").AsString());
        // Delete makes the following record current, so the loop must not call Next as well:
        // deleting "b" already brings up "c", and a further Next would skip it. Deleting "d", the
        // last one, has to leave Eof true for the loop to end there.
        if (ds.FieldByName("ID_PROG").AsInteger() % 2 == 0) ds.Delete();
        else ds.Next();
    }
    EXPECT_EQ(seen, (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(Names(ds), (Strings{"a", "c"}));
    ds.First();
    ds.Delete();
    // The first Delete removes "a" and makes "c" current, the second empties the dataset, and a
    // third has no record to work on and throws.
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_THROW(ds.Delete(), DatasetError);
}

TEST_F(DatasetMemory, TextIsCutToTheFieldSizeInCharacters) {
    Dataset ds;
    // Size 5 limits the text to five characters, while size 0 means no limit.
    ds.Create({FieldDef::Text("S", 5), FieldDef::Text("LIBERO", 0)});
    ds.Append();
    // The five accented letters take two bytes each, so the kept text is 10 bytes long. A cut at
    // five bytes would split the third letter in half.
    ds.FieldByName("S").SetString("\xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9xyz");  // àèìòùxyz
    ds.FieldByName("LIBERO").SetString(std::string(300, 'x'));
    ds.Post();
    EXPECT_EQ(ds.FieldByName("S").AsString(), "\xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9");
    EXPECT_EQ(ds.FieldByName("LIBERO").AsString().size(), 300u);
    Dataset back = Dataset::LoadFromMemory(ds.SaveToMemory(PacketFormat::Binary), "b");
    EXPECT_EQ(back.FieldByName("LIBERO").AsString().size(), 300u) << "no width: the longest value decides";
}

TEST_F(DatasetMemory, NullIsNotEmptyOrZero) {
    Dataset ds;
    ds.Create({FieldDef::Text("S", 5), FieldDef::Integer("N"), FieldDef::Date("D")});
    ds.Append();
    ds.FieldByName("S").SetString("");
    ds.FieldByName("N").SetInteger(0);
    // Zero is a real date, 30/12/1899, so it must not be taken as a sign of a missing value.
    ds.FieldByName("D").SetDateTime(0);
    ds.Post();
    // An empty string, a zero and the zero date all count as values once they have been set.
    for (int f = 0; f < 3; ++f) EXPECT_FALSE(ds.FieldAt(f).IsNull()) << f;
    EXPECT_EQ(ds.FieldByName("D").AsString(), "30/12/1899");
    ds.Edit();
    ds.FieldByName("N").SetString("");  // an empty text clears a typed field
    ds.FieldByName("S").Clear();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("N").IsNull());
    EXPECT_TRUE(ds.FieldByName("S").IsNull());
    // Both packet forms have to keep the difference: the two cleared fields come back null, while
    // the zero date comes back as a value.
    for (PacketFormat format : {PacketFormat::Xml, PacketFormat::Binary}) {
        Dataset back = Dataset::LoadFromMemory(ds.SaveToMemory(format), "copia");
        EXPECT_TRUE(back.FieldByName("N").IsNull());
        EXPECT_TRUE(back.FieldByName("S").IsNull());
        EXPECT_FALSE(back.FieldByName("D").IsNull());
        EXPECT_DOUBLE_EQ(back.FieldByName("D").AsDateTime(), 0);
    }
}

TEST_F(DatasetMemory, ValuesAsTextAndFromText) {
    Dataset ds;
    ds.Create({FieldDef::Float("F"), FieldDef::Integer("I"), FieldDef::Date("D"), FieldDef::DateTime("DT"),
               FieldDef::Of("B", FieldType::Boolean), FieldDef::Text("S", 20)});
    ds.Append();
    // The sum is slightly more than 0.3 as a double; the text form rounds the excess away and
    // shows "0,3".
    ds.FieldByName("F").SetFloat(0.1 + 0.2);
    // Leading blanks are accepted when a text is converted to an integer.
    ds.FieldByName("I").SetString("  -42");
    ds.FieldByName("D").SetString("31/12/2023");
    // A date and time is a count of days with the time as a fraction, so the two encoded parts can
    // simply be added.
    ds.FieldByName("DT").SetDateTime(EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 0));
    ds.FieldByName("B").SetString("false");
    ds.FieldByName("S").SetFloat(1500);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("F").AsString(), "0,3");
    EXPECT_EQ(ds.FieldByName("I").AsString(), "-42");
    EXPECT_EQ(ds.FieldByName("D").AsString(), "31/12/2023");
    EXPECT_EQ(ds.FieldByName("DT").AsString(), "02/01/2024 03:04:05");
    EXPECT_EQ(ds.FieldByName("B").AsString(), "False");
    EXPECT_EQ(ds.FieldByName("S").AsString(), "1500");
    EXPECT_EQ(ds.FieldByName("S").AsInteger(), 1500);
    EXPECT_DOUBLE_EQ(ds.FieldByName("I").AsFloat(), -42);

    ds.Edit();
    // Each refused setter leaves the record in edit state, which is why further values can be set
    // below without another Edit.
    EXPECT_THROW(ds.FieldByName("I").SetString("12a"), ConversionError);
    // The decimal comma is accepted but a thousands separator is not, so "1.000,5" is refused and
    // not read as 1000.5.
    EXPECT_THROW(ds.FieldByName("F").SetString("1.000,5"), ConversionError);
    EXPECT_THROW(ds.FieldByName("D").SetString("31/02/2023"), ConversionError);
    // The last valid day, 31/12/9999, is number 2958465, so 3000000 lies beyond it.
    EXPECT_THROW(ds.FieldByName("DT").SetDateTime(3e6), ConversionError) << "after 31/12/9999";
    EXPECT_THROW(ds.FieldByName("D").SetFloat(-7e5), ConversionError) << "before 01/01/0001";
    // The added 0.75 stands for 18:00, which a date field drops.
    ds.FieldByName("D").SetDateTime(EncodeDate(2023, 5, 6) + 0.75);
    EXPECT_EQ(ds.FieldByName("D").AsString(), "06/05/2023") << "a date field keeps the day only";
    ds.FieldByName("S").SetString("abc");
    // A text field takes "abc" without complaint; the conversion is tried, and fails, only when
    // the value is read as a number.
    EXPECT_THROW(ds.FieldByName("S").AsInteger(), ConversionError);
    ds.Cancel();
}

TEST_F(DatasetMemory, IntegerFieldsKeepToTheirRange) {
    Dataset ds;
    ds.Create({FieldDef::Of("I1", FieldType::Int8), FieldDef::Of("U2", FieldType::UInt16),
               FieldDef::Integer("I4"), FieldDef::Of("I8", FieldType::Int64)});
    ds.Append();
    ds.FieldByName("I1").SetInteger(-128);
    // Int8 runs from -128 to 127, so 128 is the first value too high. The -128 set before it is
    // still there after the Post.
    EXPECT_THROW(ds.FieldByName("I1").SetInteger(128), ConversionError);
    EXPECT_THROW(ds.FieldByName("U2").SetString("-1"), ConversionError);
    // 3e9 is a whole number but exceeds the 32-bit maximum of 2147483647; the range is checked for
    // values given as floats too.
    EXPECT_THROW(ds.FieldByName("I4").SetFloat(3e9), ConversionError);
    EXPECT_THROW(ds.FieldByName("I8").SetFloat(1e300), ConversionError);
    ds.FieldByName("I8").SetInteger(INT64_MIN);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("I1").AsInteger(), -128);
    EXPECT_TRUE(ds.FieldByName("I4").IsNull()) << "a refused value leaves the field as it was";
}

TEST_F(DatasetMemory, OrderIsStableAscendingWithNullsFirst) {
    Dataset ds = Orders({{2, 5, "a"}, {1, 9, "b"}, {2, 1, "c"}, {1, 9, "d"}, {2, 5, "e"}});
    ds.Append();
    ds.FieldByName("NOME").SetString("null");
    ds.Post();
    // The record with no ID_PROG comes first. Then "b" and "d" tie on (1, 9), and "a" and "e" on
    // (2, 5); each tied pair keeps the order in which it was added.
    ds.SetIndexFieldNames("ID_PROG;ID_IMPORTO");
    EXPECT_EQ(Names(ds), (Strings{"null", "b", "d", "c", "a", "e"}));
    ds.SetIndexFieldNames("nome");
    EXPECT_EQ(Names(ds), (Strings{"a", "b", "c", "d", "e", "null"}));
    // An empty list of fields takes the records back to the order in which they were added.
    ds.SetIndexFieldNames("");
    EXPECT_EQ(Names(ds), (Strings{"a", "b", "c", "d", "e", "null"}));
    ds.SetIndexFieldNames("ID_IMPORTO");
    EXPECT_EQ(Names(ds), (Strings{"null", "c", "a", "e", "b", "d"}));
    // A failed call leaves the previous order in force: the record posted next is still placed by
    // ID_IMPORTO.
    EXPECT_THROW(ds.SetIndexFieldNames("ID_PROG;MANCA"), DatasetError);

    // A record added or changed takes its place in the order.
    ds.Append();
    ds.FieldByName("NOME").SetString("f");
    ds.FieldByName("ID_IMPORTO").SetFloat(3);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "f");
    // The amounts now run null, 1, 3, so the new record is third, and the cursor follows it there
    // from the end.
    EXPECT_EQ(ds.RecNo(), 3);
    // The first record is the one with the null amount. Given 100 it becomes the highest of the
    // seven, and the cursor goes with it to position 7.
    ds.First();
    ds.Edit();
    ds.FieldByName("ID_IMPORTO").SetFloat(100);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 7);
    EXPECT_EQ(Names(ds), (Strings{"c", "f", "a", "e", "b", "d", "null"}));
}

TEST_F(DatasetMemory, OrderFilterAndLocateTogether) {
    Dataset ds = Orders({{3, 30, "c"}, {1, 10, "a"}, {2, 20, "b"}, {1, 15, "a2"}, {2, 5, "b2"}});
    ds.SetIndexFieldNames("ID_PROG;ID_IMPORTO");
    // Only "b2", with amount 5, fails the condition, so four of the five records stay visible. The
    // filter works along with the order already set.
    ds.SetFilter([](Dataset& d) { return d.FieldByName("ID_IMPORTO").AsFloat() >= 10; });
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "a") << "the filter puts the cursor on the first record";
    EXPECT_EQ(Names(ds), (Strings{"a", "a2", "b", "c"}));

    // Names has left the cursor past the end, yet the record is found: the search covers the whole
    // view, not just what follows the cursor.
    EXPECT_TRUE(ds.Locate({{"ID_PROG", "2"}}));
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "b") << "b2 is filtered out";
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_TRUE(ds.Locate({{"id_prog", "01"}, {"ID_IMPORTO", "15"}})) << "texts converted to the field types";
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "a2");
    EXPECT_FALSE(ds.Locate({{"NOME", "b2"}}));
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "a2") << "not found: the cursor stays";
    EXPECT_FALSE(ds.Locate({{"NOME", "A2"}})) << "case-sensitive for text";
    EXPECT_FALSE(ds.Locate({{"ID_PROG", "uno"}})) << "a text that is no integer matches nothing";
    EXPECT_THROW(ds.Locate({{"MANCA", "1"}}), DatasetError);

    // An edited record that leaves the filter leaves the view.
    ds.Locate({{"NOME", "b"}});
    // With amount 1 the record fails the filter as soon as it is posted. The cursor then rests on
    // the record that followed it, "c".
    ds.Edit();
    ds.FieldByName("ID_IMPORTO").SetFloat(1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "c");

    // Counting while a new record is pending filters the stored rows only.
    ds.Append();
    ds.FieldByName("ID_IMPORTO").SetFloat(50);
    ds.Post();
    ds.Append();
    ds.FieldByName("ID_IMPORTO").SetFloat(0);
    // The filter reads through FieldByName, which shows the edit buffer during an edit. The count
    // must test stored rows instead: the view holds "a", "a2", "c" and the posted 50, so the
    // answer is 4 whatever the pending amount is.
    EXPECT_EQ(ds.RecordCount(), 4);
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("ID_IMPORTO").AsFloat(), 50) << "after Cancel the posted record is current";
    ds.Delete();

    ds.ClearFilter();
    // "b" now has amount 1, so it is sorted ahead of "b2" with 5.
    EXPECT_EQ(Names(ds), (Strings{"a", "a2", "b", "b2", "c"}));
    ds.SetIndexFieldNames("");
    EXPECT_EQ(Names(ds), (Strings{"c", "a", "b", "a2", "b2"}));
}

TEST_F(DatasetMemory, LocateMatchesNullWithAnEmptyText) {
    Dataset ds = Orders({{1, 0, "a"}});
    // NOME is never set on this record, so it stays null, and an empty search text finds it.
    ds.Append();
    ds.FieldByName("ID_PROG").SetInteger(2);
    ds.Post();
    ds.First();
    EXPECT_TRUE(ds.Locate({{"NOME", ""}}));
    EXPECT_EQ(ds.FieldByName("ID_PROG").AsInteger(), 2);
}

TEST_F(DatasetMemory, FileRoundTripAndLoadKeepsTheOrder) {
    test_support::TempDir dir;
    Dataset ds = Orders({{2, 1, "b"}, {1, 2, "a"}});
    // The order changes only the view; both files are written with "b" first, as the records were
    // added.
    ds.SetIndexFieldNames("NOME");
    ds.SaveToFile(dir.File("out.cds"), PacketFormat::Binary);
    ds.SaveToFile(dir.File("out.xml"), PacketFormat::Xml);
    Dataset back = Dataset::LoadFromFile(dir.File("out.cds"));
    EXPECT_EQ(Names(back), (Strings{"b", "a"})) << "saved in file order";
    EXPECT_EQ(back.SourceName(), dir.File("out.cds"));
    ds.Load(dir.File("out.xml"));
    EXPECT_EQ(Names(ds), (Strings{"a", "b"})) << "the order set before loading applies";
    EXPECT_EQ(ds.SourceName(), dir.File("out.xml"));
    // Removes the records but keeps the field definitions, so the dataset can be filled again
    // without a new Create.
    ds.EmptyDataSet();
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_EQ(ds.FieldCount(), 3);
}

}  // namespace
}  // namespace platform
