// Every record table of every bank mode against its record length, and the
// checks themselves on tables that are wrong on purpose.
#include <gtest/gtest.h>

#include <string>

#include "bankexport/bank_modes.h"
#include "bankexport/layouts/record_layout.h"
#include "platform/errors.h"

namespace bankexport {
namespace {

TEST(LayoutTables, EveryModeTableFitsItsRecordLength) {
    for (const BankMode& mode : BankModes()) {
        for (const LayoutShape& shape : mode.layoutShapes()) {
            EXPECT_EQ(LayoutFaults(shape), "") << "mode " << mode.argument;
        }
    }
}

TEST(LayoutTables, ModesTwoAndSevenDeclareTheirRecords) {
    EXPECT_EQ(FindBankMode("2")->layoutShapes().size(), 2u);
    EXPECT_EQ(FindBankMode("7")->layoutShapes().size(), 9u);
    for (const LayoutShape& shape : FindBankMode("2")->layoutShapes()) EXPECT_EQ(shape.length, 400);
    for (const LayoutShape& shape : FindBankMode("7")->layoutShapes()) EXPECT_EQ(shape.length, 120);
}

struct Faulty {
    const char* what;
    LayoutShape shape;
    const char* expectedFault;
};

TEST(LayoutTables, FaultsAreFound) {
    const std::vector<Faulty> cases = {
        {"gap", {"t", 10, {{1, 4, Pad::Z, false, ""}, {6, 5, Pad::S, false, ""}}}, "should start at 5"},
        {"overlap", {"t", 10, {{1, 6, Pad::Z, false, ""}, {6, 5, Pad::S, false, ""}}}, "should start at 7"},
        {"short", {"t", 10, {{1, 4, Pad::Z, false, ""}, {5, 5, Pad::S, false, ""}}}, "fields end at 9"},
        {"literal", {"t", 4, {{1, 4, Pad::None, true, "000"}}}, "not 4 characters"},
        {"empty field", {"t", 4, {{1, 0, Pad::S, false, ""}, {1, 4, Pad::S, false, ""}}}, "has length 0"},
    };
    for (const Faulty& c : cases) {
        EXPECT_NE(LayoutFaults(c.shape).find(c.expectedFault), std::string::npos) << c.what << ": "
                                                                                   << LayoutFaults(c.shape);
        EXPECT_THROW(CheckLayout(c.shape), std::logic_error) << c.what;
    }
}

struct Sample {
    std::string name;
    std::string text;
};
RecordSubject SubjectOf(const Sample& s) { return OrderSubject(true, s.name); }

TEST(LayoutTables, RenderPadsCutsAndKeepsLiterals) {
    const RecordLayout<Sample> layout{"sample", 20, {
        {1, 2, Pad::None, "AB"},
        {3, 5, Pad::Z, [](const Sample& s) { return s.name; }},
        {8, 6, Pad::S, [](const Sample& s) { return s.text; }},
        {14, 6, Pad::SL, [](const Sample& s) { return s.text; }},
        {20, 1, Pad::S, kBlank},
    }};
    CheckLayout(layout);
    EXPECT_EQ(RenderRecord(layout, Sample{"42", "città"}), "AB00042città  città ");
    EXPECT_EQ(RenderRecord(layout, Sample{"1234567", "a\r\nbcdefgh"}), "AB12345a  bcda  bcd ");
}

// An amount its digits cannot hold stops the export naming the order's file,
// the field, the order and, once the writing step adds it, the list; a cut
// would deliver another amount. An order's amount and any other (a total, a
// stamp duty) alike.
TEST(LayoutTables, AmountTooWideForItsFieldIsRefused) {
    for (const FieldCheck check : {FieldCheck::Amount, FieldCheck::AnyAmount}) {
        const RecordLayout<Sample> layout{"sample", 10, {
            {1, 5, Pad::Z, [](const Sample& s) { return s.text; }, "IMPORTO", check},
            {6, 5, Pad::Z, [](const Sample& s) { return s.text; }},
        }};
        EXPECT_EQ(RenderRecord(layout, Sample{"7", "12345"}), "1234512345");
        EXPECT_EQ(RenderRecord(layout, Sample{"7", "-1234"}), "-1234-1234");
        EXPECT_EQ(RenderRecord(layout, Sample{"7", "0"}), "0000000000");
        for (const char* value : {"123456", "1E302", "-12345", "1.5E+20"}) {
            try {
                RenderRecord(layout, Sample{"41", value});
                ADD_FAILURE() << value << ": no error";
            } catch (const NumberOverflowError& e) {
                const std::string text = e.InList("12").what();
                for (const char* named : {"MANDATI.xml", "Distinta 12", "Mandato 41", "campo \"IMPORTO\"", value})
                    EXPECT_NE(text.find(named), std::string::npos) << named << " not in: " << text;
            }
        }
    }
    // Without an amount's check only the exponent form is refused: a longer code is cut.
    const RecordLayout<Sample> code{"code", 5, {{1, 5, Pad::Z, [](const Sample& s) { return s.text; }}}};
    EXPECT_EQ(RenderRecord(code, Sample{"7", "1234567"}), "12345");
    EXPECT_THROW(RenderRecord(code, Sample{"7", "1E20"}), NumberOverflowError);
}

// A list's own record (a trailer) has no order: the list and the field say where.
struct ListTotals {
    std::string total;
};
RecordSubject SubjectOf(const ListTotals&) { return {}; }

TEST(LayoutTables, ATotalTooWideNamesTheListAndTheField) {
    const RecordLayout<ListTotals> trailer{"trailer", 5, {
        {1, 5, Pad::Z, [](const ListTotals& t) { return t.total; }, kMandatiTotalName, FieldCheck::AnyAmount},
    }};
    try {
        RenderRecord(trailer, ListTotals{"123456"});
        FAIL() << "no error";
    } catch (const NumberOverflowError& e) {
        EXPECT_EQ(std::string(e.InList("12").what()),
                  "Distinta 12, campo \"Totale mandati (IMPORTO di MANDATI.xml)\": il valore 123456 non può essere "
                  "scritto nelle 5 cifre del campo. Esportazione interrotta.");
    }
}

TEST(LayoutTables, ExactFieldWithAWrongValueIsAProgrammingError) {
    const RecordLayout<Sample> layout{"sample", 2, {{1, 2, Pad::None, [](const Sample& s) { return s.name; }}}};
    EXPECT_EQ(RenderRecord(layout, Sample{"ok", ""}), "ok");
    EXPECT_THROW(RenderRecord(layout, Sample{"long", ""}), std::logic_error);
}

}  // namespace
}  // namespace bankexport
