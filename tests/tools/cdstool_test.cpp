// cdstool as a user runs it: dump, convert, and its answers to bad input.
#include <gtest/gtest.h>

#include "platform/datasets/dataset.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using test_support::BinaryPath;
using test_support::RunProgram;
using test_support::SourcePath;

// Runs the built program as a separate process, so the tests see just what a user gets: exit
// status, standard output and standard error. The arguments exclude the program's own name.
test_support::ProgramResult Cdstool(std::vector<std::string> arguments) {
    test_support::ProgramRun run;
    run.program = BinaryPath("src/tools/cdstool");
    run.arguments = std::move(arguments);
    return RunProgram(run);
}

TEST(Cdstool, DumpsFieldsThenOneLinePerRecord) {
    const auto r = Cdstool({"dump", SourcePath("samples/datasets/sample.xml")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Campi (14):\n  1. iEfbId i4 obbligatorio\n  2. Scuola string dimensione=10\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Record (3):\n  [1] iEfbId=101 | Scuola=XXIC000001 |"), std::string::npos) << r.out;
    // The expected text holds a backslash followed by r and n, not real line breaks, so a record
    // stays on one output line. The accented letter is matched as its two UTF-8 bytes.
    EXPECT_NE(r.out.find("Risposta=riga 1\\r\\nriga 2 \xC3\xA8 accentata |"), std::string::npos)
        << "line breaks inside a value are escaped";
    EXPECT_NE(r.out.find("IdentificativoFlusso=<null>"), std::string::npos);
    // The space and bar right after the equals sign prove that the value is empty; a null would
    // print <null> there, as in the check above.
    EXPECT_NE(r.out.find("ErroriRisposta= |"), std::string::npos) << "empty is not null";
}

// A nested table's fields and parameters are indented under it, its rows
// under their record; the binary copy dumps the same.
TEST(Cdstool, NestedPacketsAreIndented) {
    test_support::TempDir dir;
    const std::string path = dir.Write(
        "annidato.xml",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"RIGHE\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"V\" fieldtype=\"string\" "
        "WIDTH=\"3\"><PARAM Name=\"SERVER_CALC\" Value=\"TRUE\" Type=\"boolean\" Roundtrip=\"True\"/></FIELD></FIELDS><PARAMS LCID=\"1040\"/></FIELD>"
        "</FIELDS></METADATA><ROWDATA>"
        "<ROW ID=\"1\"><RIGHE><ROWRIGHE V=\"a\"/><ROWRIGHE V=\"b\"/></RIGHE></ROW></ROWDATA></DATAPACKET>");
    const auto r = Cdstool({"dump", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Numbering restarts at 1 inside the nested table, and its lines are indented by six spaces.
    // The field's own parameter follows its size on the same line, while the table's LCID gets a
    // separate Parametri line.
    EXPECT_NE(r.out.find("  2. RIGHE nested\n      1. V string dimensione=3 SERVER_CALC=TRUE\n"
                         "      Parametri: LCID=1040\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  [1] ID=1 | RIGHE=<tabella>\n      RIGHE (2 record):\n      [1] V=a\n      [2] V=b\n"),
              std::string::npos)
        << r.out;
    ASSERT_EQ(Cdstool({"convert", path, dir.File("annidato.cds"), "--to", "binary"}).exitCode, 0);
    const auto binary = Cdstool({"dump", dir.File("annidato.cds")});
    ASSERT_EQ(binary.exitCode, 0) << binary.err;
    // Comparison starts at "Campi", so whatever the dump prints before the field list may differ
    // between the XML and binary files. If the word were missing, substr would throw and the test
    // would fail.
    EXPECT_EQ(binary.out.substr(binary.out.find("Campi")), r.out.substr(r.out.find("Campi")));
}

// Covers two display rules. A fixed field pads its value to the declared decimals and uses a
// comma, so -594230.5 with DECIMALS 4 becomes -594230,5000. A structured field is stored as dotted
// attributes such as Nome.Cognome but shown as one braced group; Iniziale, which the row leaves
// out, appears there as <null>.
TEST(Cdstool, BcdShowsItsScaleAndStructuredFieldsTheirChildren) {
    test_support::TempDir dir;
    const std::string path = dir.Write(
        "paghe.xml",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"PAGA\" fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"19\"/>"
        "<FIELD attrname=\"Nome\" fieldtype=\"ADT\"><FIELDS><FIELD attrname=\"Cognome\" fieldtype=\"string\" "
        "WIDTH=\"20\"/><FIELD attrname=\"Iniziale\" fieldtype=\"string\" WIDTH=\"1\"/></FIELDS></FIELD>"
        "<FIELD attrname=\"ID\" fieldtype=\"i4\"/></FIELDS><PARAMS LCID=\"1040\"/></METADATA><ROWDATA>"
        "<ROW PAGA=\"-594230.5\" Nome.Cognome=\"Rossi\" ID=\"1\"/></ROWDATA></DATAPACKET>");
    const auto r = Cdstool({"dump", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("  1. PAGA fixed dimensione=19 decimali=4\n  2. Nome ADT\n      1. Cognome string "
                         "dimensione=20\n      2. Iniziale string dimensione=1\n  3. ID i4\nParametri: LCID=1040\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[1] PAGA=-594230,5000 | Nome={Cognome=Rossi | Iniziale=<null>} | ID=1\n"), std::string::npos)
        << r.out;
}

// Goes from XML to binary and back, then compares dumps rather than file bytes, so the check is on
// fields, parameters and records and not on how the XML is laid out. The check on the first four
// bytes shows that the middle file really is binary; otherwise a plain copy of the XML could pass.
TEST(Cdstool, ConvertsBothWays) {
    test_support::TempDir dir;
    const std::string sample = SourcePath("samples/datasets/sample.xml");
    ASSERT_EQ(Cdstool({"convert", sample, dir.File("s.cds"), "--to", "binary"}).exitCode, 0);
    ASSERT_EQ(Cdstool({"convert", dir.File("s.cds"), dir.File("s.xml"), "--to", "xml"}).exitCode, 0);
    EXPECT_EQ(dir.Read("s.cds").substr(0, 4), "\x96\x19\xE0\xBD");
    const auto original = Cdstool({"dump", sample});
    const auto twice = Cdstool({"dump", dir.File("s.xml")});
    ASSERT_EQ(twice.exitCode, 0);
    EXPECT_EQ(twice.out.substr(twice.out.find("Campi")), original.out.substr(original.out.find("Campi")));
}

TEST(Cdstool, BadInputAndWrongArguments) {
    test_support::TempDir dir;
    // The explicit length of 6 keeps the final zero byte, at which a string built from the literal
    // alone would stop after 5. The file thus begins like the converted one above but ends right
    // after its opening bytes.
    const std::string broken = dir.Write("rotto.cds", std::string("\x96\x19\xE0\xBD\x01\x00", 6));
    auto r = Cdstool({"dump", broken});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("Il file \"" + broken + "\" non è un pacchetto dati valido"), std::string::npos) << r.err;

    r = Cdstool({"convert", broken, dir.File("out.xml"), "--to", "xml"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(dir.Exists("out.xml")) << "nothing written from a bad input";

    r = Cdstool({"dump", dir.File("manca.xml")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("manca.xml"), std::string::npos) << r.err;

    // In order: no command, dump without a file, convert without --to, an unknown target format,
    // and an unknown command. Status 2 is also what unreadable data gives, so the usage text on
    // standard error is what tells a wrong command line apart.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"dump"}, {"convert", "a", "b"}, {"convert", "a", "b", "--to", "json"},
          {"stampa", "a"}}) {
        r = Cdstool(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("Sintassi:"), std::string::npos) << r.err;
    }
}

}  // namespace
