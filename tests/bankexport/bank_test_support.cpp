/*
 * Gives the tests a bank export folder of their own and the means to read what the program leaves
 * there. A BankFolder holds its input tables in memory; a test changes their rows, and Run writes
 * them as XML packets, then starts the program in the work folder with a separate destination. The
 * free functions serve the two ends: PacketXml, MovementsXml and the date functions make input,
 * while ReadRecords, ExpectFields and the zip functions examine output. Problems met while reading
 * output are reported as test failures, not thrown, so a test goes on and can show more than one.
 */
#include "bank_test_support.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/text/datetime.h"

namespace bank_test {
namespace {

namespace fs = std::filesystem;

// The platform's local time, whose Windows and POSIX halves both exist.
std::tm LocalDate(int daysFromToday) {
    // A negative count gives a day in the past. The cast comes before the multiplication so that
    // the seconds are computed in time_t and not in int.
    return platform::LocalTime(std::time(nullptr) + static_cast<std::time_t>(daysFromToday) * 86400);
}

std::string Format(const std::tm& date, const char* pattern) {
    // Ample for the patterns used here, whose longest result has eight characters.
    char text[32];
    std::strftime(text, sizeof text, pattern, &date);
    return text;
}

// Shorthands for the column lists below. The second value becomes the packet's field type, except
// "memo", which PacketXml translates; the width is written for strings only, so the others pass 0.
Column S(const char* name, int width) { return {name, "string", width}; }
Column I(const char* name) { return {name, "i4", 0}; }
Column F(const char* name) { return {name, "r8", 0}; }
Column D(const char* name) { return {name, "date", 0}; }
Column M(const char* name) { return {name, "memo", 0}; }

// Takes its first list by value and extends that copy. The order of the result is the order of the
// FIELD elements in the packet.
std::vector<Column> Join(std::vector<Column> a, const std::vector<Column>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Columns both order files carry.
std::vector<Column> OrderColumns() {
    return {S("TIPO_RECORD", 2), S("TIPOFILE", 2), S("ABI_IST", 5), S("CAB_IST", 5), S("NUM_CC_IST", 12),
            I("ESERCIZIO_FIN"), I("COD_MOV"), D("DATA_EMISSIONE"), D("DATA_VALUTA"), D("DATA_SCADENZA"),
            F("IMPORTO"), F("IMPORTO_BOLLO"), I("BOLLO"), I("MOD_PAGAM"), I("ID_CAUSALE"), S("CAUSALE", 150),
            M("DETTAGLIO_CAUSALE"), S("ID_ANAGRAFICA", 10), S("COD_FISC_BEN", 16), S("PIVA_BEN", 11),
            S("RAG_SOC_BEN", 60), D("DATA_NASCITA_BEN"), S("INDIRIZZO_BEN", 50), S("COMUNE_BEN", 30),
            S("CAP_BEN", 5), S("PROV_BEN", 2), S("NUM_CC_BEN", 12), S("ABI_BEN", 5), S("CAB_BEN", 5),
            S("CIN_BEN", 1), S("CUP", 50)};
}

}  // namespace

// Writes the table as a client-dataset packet: field definitions under METADATA, then one ROW
// element per record with its values as attributes. Only the columns produce definitions, so a
// table without rows still gives a complete packet.
std::string PacketXml(const PacketTable& table) {
    pugi::xml_document document;
    pugi::xml_node packet = document.append_child("DATAPACKET");
    packet.append_attribute("Version") = "2.0";
    pugi::xml_node metadata = packet.append_child("METADATA");
    pugi::xml_node fields = metadata.append_child("FIELDS");
    for (const Column& column : table.columns) {
        pugi::xml_node field = fields.append_child("FIELD");
        field.append_attribute("attrname") = column.name.c_str();
        // A memo is declared as bin.hex with the subtype Text and has no width, so it skips the
        // general case below.
        if (column.type == "memo") {
            field.append_attribute("fieldtype") = "bin.hex";
            field.append_attribute("SUBTYPE") = "Text";
            continue;
        }
        field.append_attribute("fieldtype") = column.type.c_str();
        if (column.type == "string") field.append_attribute("WIDTH") = column.width;
    }
    metadata.append_child("PARAMS");
    pugi::xml_node rows = packet.append_child("ROWDATA");
    for (const Row& row : table.rows) {
        pugi::xml_node element = rows.append_child("ROW");
        // A value goes in under the name the row gives it, with no check against the columns; a
        // column the row doesn't mention simply has no attribute. pugixml escapes the markup
        // characters, which lets MOV_DISTINTA carry a whole XML text inside an attribute.
        for (const auto& [name, value] : row) element.append_attribute(name.c_str()) = value.c_str();
    }
    std::ostringstream text;
    // Raw format adds no indentation or line breaks between the elements.
    document.save(text, "", pugi::format_raw);
    return text.str();
}

// MOV_DISTINTA is a memo because it holds the XML text that MovementsXml builds.
std::vector<Column> DistinteColumns() {
    return {I("ID_DISTINTA"), I("PROGRESSIVO_DISTINTA"), D("DATA_DISTINTA"), M("MOV_DISTINTA"),
            S("IST_CASSIERE", 100)};
}

std::vector<Column> DatiIstitutoColumns() { return {S("COD_MECC", 10), S("NOME_SCUOLA", 100), S("COD_FISC", 16)}; }

// The identifiers come first, then the columns shared with reversali, then those that only mandati
// have. ESTERA is spelled out because no shorthand above makes an "i2" column.
std::vector<Column> MandatiColumns() {
    return Join({I("ID_MANDATO"), I("TIPO_MAN")},
                Join(OrderColumns(),
                     {F("SOMMA_RITENUTE"), S("QUIETANZANTE_BEN", 60), S("CIN_INT_BEN", 2), S("SPR_STATO_BEN", 2),
                      S("IBAN_BEN", 34), S("STATO", 2), S("CININT", 2), S("CIN", 1), S("IBAN", 34),
                      {"ESTERA", "i2", 0}, S("INPDAP", 10), S("CIG", 50), S("DURC", 50), I("MOD_PAGAMENTO")}));
}

std::vector<Column> ReversaliColumns() { return Join({I("ID_REVERSALE"), I("TIPO_REV")}, OrderColumns()); }

// Builds the text by plain concatenation, so ids and amounts must not contain characters that XML
// reserves. The code is derived from the id: 7 gives idMandato 7 with Codice_Man M7, or
// idReversale 7 with Codice_Rev R7. An empty list leaves its element in place, without children.
std::string MovementsXml(const std::vector<MovementSpec>& mandati, const std::vector<MovementSpec>& reversali) {
    std::string xml = "<MOVIMENTI><MANDATI>";
    for (const MovementSpec& m : mandati) {
        xml += "<MANDATO idMandato=\"" + m.id + "\" Codice_Man=\"M" + m.id + "\" Importo_Man_Comp=\"" +
               m.competence + "\" Importo_Man_Res=\"" + m.residue + "\"/>";
    }
    xml += "</MANDATI><REVERSALI>";
    for (const MovementSpec& r : reversali) {
        xml += "<REVERSALE idReversale=\"" + r.id + "\" Codice_Rev=\"R" + r.id + "\" Importo_Rev_Comp=\"" +
               r.competence + "\" Importo_Rev_Res=\"" + r.residue + "\"/>";
    }
    return xml + "</REVERSALI></MOVIMENTI>";
}

// Pads with zeros to the packet's form: 2024, 3, 5 gives 20240305. The parts aren't checked, so a
// test can also make a date that doesn't exist.
std::string PacketDate(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

std::string TodayPacketDate() { return PacketDateFromToday(0); }
std::string PacketDateFromToday(int days) { return Format(LocalDate(days), "%Y%m%d"); }

// Knows three patterns, in lower case only. Another one fails the test and returns an empty
// string, so a mistyped pattern is reported here as well as in the comparison that follows.
std::string TodayText(const std::string& pattern) {
    const std::tm today = LocalDate(0);
    if (pattern == "ddmmyyyy") return Format(today, "%d%m%Y");
    if (pattern == "ddmmyy") return Format(today, "%d%m%y");
    if (pattern == "yyyymmdd") return Format(today, "%Y%m%d");
    ADD_FAILURE() << "unknown pattern " << pattern;
    return {};
}

// Leaves a folder that is ready to run: columns for each table, one school row, the four
// directories and the program in place. The other tables have no rows until the test adds them,
// and nothing is written to the work folder before WriteFiles.
BankFolder::BankFolder() {
    distinte.columns = DistinteColumns();
    datiIstituto.columns = DatiIstitutoColumns();
    mandati.columns = MandatiColumns();
    reversali.columns = ReversaliColumns();
    bolli.columns = {I("ID_BOLLO"), S("COD_BOLLO_ALTER", 3)};
    modPagam.columns = {I("ID_MPG"), S("COD_MPG_ALTER", 3)};
    causali.columns = {I("ID_CPR"), S("COD_CPR_ALTER", 3)};
    esProvenienza.columns = {I("ID_MOVIMENTO"), I("ES_PROVENIENZA")};
    esProvenienzaAnn.columns = {I("ID_MOVIMENTO"), I("ES_PROVENIENZA")};
    dettaglioMandato.columns = {I("ID_MOVIMENTO"), S("COD_TIPO", 3), S("COD_CONTO", 3), S("COD_PROGETTO", 7)};
    dettaglioReversale.columns = {I("ID_MOVIMENTO"), S("COD_AGGREGATO", 3), S("COD_VOCE", 3), S("VOCE", 7),
                                  S("SOTTOVOCE", 3)};
    liquidazioni.columns = {I("ID_MANDATO"), F("Importo"), F("Importo_Bollo"), I("ID_BOLLO"), S("IBAN", 34),
                            S("CIN", 1), S("CF_DESTINATARIO", 16), S("DESC_DESTINATARIO", 60),
                            S("IND_DESTINATARIO", 50), S("CAP_DESTINATARIO", 5), S("COM_DESTINATARIO", 30),
                            S("ABI_DESTINATARIO", 5), S("CAB_DESTINATARIO", 5), S("CCP_DESTINATARIO", 12),
                            S("OPERAZIONE", 150), I("MOD_PAGAMENTO")};
    inizioFineAnno.columns = {D("INIZIO_UTENTE"), D("INIZIO_KORMA"), D("FINE_UTENTE"), D("FINE_KORMA")};
    // A default school, so that tests which don't care about it need not set one; a later call
    // replaces it.
    SetSchool("RMIC00000X", "Istituto Comprensivo Prova", "80000000000");

    temp_.MakeDir("work");
    temp_.MakeDir("dest");
    temp_.MakeDir("install");
    temp_.MakeDir("bin");
    // The user's folders are this test's own too (the log folder may fall back to the state folder).
    environment = {{"HOME", temp_.File("home")}, {"XDG_STATE_HOME", temp_.File("state")}};

    // A private copy of the program: its log folder lives beside it.
    program_ = temp_.File("bin/bankexport");
    const std::string built = test_support::BinaryPath("src/bankexport/bankexport");
    std::error_code error;
    // A hard link avoids copying the program for each folder, but it can't cross file systems, so
    // a failure here is expected at times and only leads to the copy below. A link shares its
    // contents with the built program: nothing may write to program_. The copy has no error code
    // to fill, so its failure throws and stops the test.
    fs::create_hard_link(built, program_, error);
    if (error) fs::copy_file(built, program_, fs::copy_options::overwrite_existing);
}

// Gives the movements an id and nothing else; amounts keep the defaults of MovementSpec. Tests
// that need amounts build the text themselves and call AddListWithMovements.
void BankFolder::AddList(int64_t number, const std::string& date, const std::vector<int64_t>& mandatoIds,
                         const std::vector<int64_t>& reversaleIds, const std::string& bank) {
    std::vector<MovementSpec> m, r;
    for (int64_t id : mandatoIds) m.push_back({std::to_string(id)});
    for (int64_t id : reversaleIds) r.push_back({std::to_string(id)});
    AddListWithMovements(number, date, MovementsXml(m, r), bank);
}

void BankFolder::AddListWithMovements(int64_t number, const std::string& date, const std::string& movementsXml,
                                      const std::string& bank) {
    // The identifier follows the number of rows already present, 100 for the first list and 101
    // for the second, and is independent of the list's own number. Two lists with the same number
    // therefore still have different identifiers.
    distinte.rows.push_back({{"ID_DISTINTA", std::to_string(distinte.rows.size() + 100)},
                             {"PROGRESSIVO_DISTINTA", std::to_string(number)},
                             {"DATA_DISTINTA", date},
                             {"MOV_DISTINTA", movementsXml},
                             {"IST_CASSIERE", bank}});
}

void BankFolder::SetSchool(const std::string& code, const std::string& name, const std::string& taxCode) {
    // Replaces the rows instead of adding to them, so the table keeps exactly one school.
    datiIstituto.rows = {{{"COD_MECC", code}, {"NOME_SCUOLA", name}, {"COD_FISC", taxCode}}};
}

void BankFolder::WriteFiles() const {
    // The pairs point at the members and don't copy them, so each file is made from the table as
    // it stands at this call.
    const std::vector<std::pair<const char*, const PacketTable*>> files = {
        {"DISTINTE.xml", &distinte},
        {"DATI_ISTITUTO.xml", &datiIstituto},
        {"MANDATI.xml", &mandati},
        {"REVERSALI.xml", &reversali},
        {"BOLLI.xml", &bolli},
        {"MOD_PAGAM.xml", &modPagam},
        {"CAUSALI.xml", &causali},
        {"ES_PROVENIENZA.xml", &esProvenienza},
        {"ES_PROVENIENZA_ANN.xml", &esProvenienzaAnn},
        {"DETTAGLIO_MANDATO.xml", &dettaglioMandato},
        {"DETTAGLIO_REVERSALE.xml", &dettaglioReversale},
        {"LIQUIDAZIONI.xml", &liquidazioni},
        {"INIZIO_FINE_ANNO_CORR.xml", &inizioFineAnno},
    };
    for (const auto& [name, table] : files) {
        const std::string path = Work(name);
        // A table with write off must be absent from the folder, not merely skipped: an earlier
        // run may have left its file there. The error code keeps remove from throwing, and its
        // value isn't looked at.
        if (table->write) {
            temp_.Write(std::string("work/") + name, PacketXml(*table));
        } else {
            std::error_code error;
            fs::remove(path, error);
        }
    }
}

// Writes the tables first, which overwrites changes made by hand to those files. A test that
// alters a file in the work folder should call WriteFiles, make its change and then use RunAsItIs.
test_support::ProgramResult BankFolder::Run(const std::string& mode, const std::vector<std::string>& args) {
    WriteFiles();
    return RunAsItIs(mode, args);
}

test_support::ProgramResult BankFolder::RunAsItIs(const std::string& mode, const std::vector<std::string>& args) {
    // The destination goes before the test's own arguments, whose order is kept.
    std::vector<std::string> all = {"--dest", temp_.File("dest")};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(mode, all);
}

// Writes the tables like Run but passes no --dest, leaving the choice of the destination to the
// program or to the given arguments.
test_support::ProgramResult BankFolder::RunWithoutDest(const std::string& mode,
                                                       const std::vector<std::string>& args) {
    WriteFiles();
    return RunProgram(mode, args);
}

// The one place where the program is started. The command line is the mode, then --batch, then the
// other arguments; an empty mode is left out altogether, so that --batch comes first.
test_support::ProgramResult BankFolder::RunProgram(const std::string& mode, std::vector<std::string> args) {
    test_support::ProgramRun run;
    run.program = program_;
    if (!mode.empty()) run.arguments.push_back(mode);
    run.arguments.push_back("--batch");
    run.arguments.insert(run.arguments.end(), args.begin(), args.end());
    run.workingDir = temp_.File("work");
    run.environment = environment;
    run.standardInput = standardInput;
    // Set must come before Environment, whose variables are added after the test's own.
    mainDir_.Set(InstallDir());
    for (auto& variable : mainDir_.Environment()) run.environment.push_back(std::move(variable));
    return test_support::RunProgram(run);
}

std::string BankFolder::Work(const std::string& name) const { return temp_.File("work/" + name); }
std::string BankFolder::Dest(const std::string& name) const { return temp_.File("dest/" + name); }
// Ends with a slash, which SettingsFile relies on when it appends its relative path directly.
std::string BankFolder::InstallDir() const { return temp_.File("install") + "/"; }
std::string BankFolder::SettingsFile() const { return InstallDir() + "usr/zel/xba/Banca.ini"; }
std::string BankFolder::ProgramDir() const { return temp_.File("bin"); }
// Below bin because that is where the constructor puts the program.
std::string BankFolder::LogDir() const { return temp_.File("bin/var/log/Zel/Zelxba"); }

std::vector<std::string> BankFolder::FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code a missing directory gives an empty list instead of an exception, so a
    // test can ask for the logs before there are any. Subdirectories are neither listed nor
    // entered.
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    // The order of a directory listing is unspecified; sorting lets tests compare against a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> BankFolder::DestFiles() const { return FilesIn(temp_.File("dest")); }
std::vector<std::string> BankFolder::LogFiles() const { return FilesIn(LogDir()); }

std::vector<std::string> ReadRecords(const std::string& path) {
    // Binary mode keeps CR LF as it is on Windows too, where text mode would turn it into a single
    // line feed and the check below would find no line end.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();
    std::vector<std::string> records;
    size_t start = 0;
    // Each record ends with CR LF, so the final one leaves no empty record behind: for "A", CR LF,
    // "B", CR LF, start goes from 0 to 3 to 6, the size, and two records result. An empty file
    // gives none.
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        // An unfinished last line fails the test but is still returned, so that its fields can be
        // compared.
        if (end == std::string::npos) {
            ADD_FAILURE() << path << ": last line without CR LF";
            records.push_back(bytes.substr(start));
            break;
        }
        const std::string line = bytes.substr(start, end - start);
        // The line holds no CR LF pair by now, so this catches a CR or LF on its own, which would
        // break the record for other readers.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << path << ": stray line break in a record";
        records.push_back(line);
        start = end + 2;
    }
    return records;
}

// Positions count from 1, as in record layouts. A position outside the record gives an empty
// string, and a field that runs past the end is cut: position 4, length 3 of "ABCDE" gives "DE".
std::string FieldAt(const std::string& record, int position, int length) {
    if (position < 1 || static_cast<size_t>(position - 1) >= record.size()) return {};
    return record.substr(static_cast<size_t>(position - 1), static_cast<size_t>(length));
}

void ExpectFields(const std::string& record, const std::vector<FieldExpectation>& fields, const std::string& what) {
    for (const FieldExpectation& field : fields) {
        EXPECT_EQ(FieldAt(record, field.position, field.length), field.expected)
            << what << " at " << field.position << " (" << field.length << ")";
    }
}

void ExpectRecord(const std::string& record, size_t length, const std::vector<FieldExpectation>& fields,
                  const std::string& what) {
    // Only notes a wrong length and goes on, so the fields are compared even then and show where
    // the record went out of step.
    EXPECT_EQ(record.size(), length) << what << ": record length";
    ExpectFields(record, fields, what);
}

std::vector<std::string> ZipMembers(const std::string& path) {
    std::vector<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open archive " << path;
        return names;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The names come in the order of the archive, not sorted. libzip owns the characters it
    // returns, so they are copied into strings before zip_close releases them.
    for (zip_int64_t i = 0; i < count; ++i) names.push_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    zip_close(archive);
    return names;
}

// Returns the member's unpacked bytes. An empty result can also be an empty member; the failure
// recorded for a missing archive or member tells the cases apart.
std::string ZipMember(const std::string& path, const std::string& member) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) {
        ADD_FAILURE() << "cannot open archive " << path;
        return {};
    }
    std::string bytes;
    // The name must match as stored, folder and case included. The contents are then gathered in
    // pieces: 20000 bytes can come as 8192, 8192 and 3616.
    if (zip_file_t* file = zip_fopen(archive, member.c_str(), 0)) {
        char buffer[8192];
        zip_int64_t read = 0;
        while ((read = zip_fread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(read));
        // The member is closed before the archive it was opened from.
        zip_fclose(file);
    } else {
        ADD_FAILURE() << path << " has no member " << member;
    }
    zip_close(archive);
    return bytes;
}

}  // namespace bank_test
