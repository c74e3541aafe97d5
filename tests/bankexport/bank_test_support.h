#pragma once
// Fixtures of the bankexport tests: a working folder of the host's XML data
// packets built from small in-test tables, the real program run on it in
// batch mode, and the order files read back as records with their fields
// checked by position.
//
//   BankFolder folder;
//   folder.AddList(12, Today(), {7, 8}, {3});            // DISTINTE.xml row with its movements
//   folder.mandati.rows.push_back({{"ID_MANDATO", "7"}, {"COD_MOV", "41"}, {"IMPORTO", "12.34"}});
//   auto run = folder.Run("2", {"--lists", "12", "--id", "12345", "--id2", "7654321"});
//   auto records = ReadRecords(folder.Work("ReMa0012.txt"));
//   ExpectFields(records[0], {{47, 15, "000000000001234"}, {400, 1, "M"}});
//
// Values in rows are written as the data packet stores them: numbers with
// ".", dates "yyyymmdd", date-times "yyyymmddThh:nn:ssfff"; a column missing
// from a row is null. Line breaks in texts are kept (written as character
// references).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/main_dir.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace bank_test {

struct Column {
    std::string name;
    std::string type;  // "i4", "i2", "r8", "string", "date", "dateTime", "memo"
    int width = 0;     // "string"
};

using Row = std::map<std::string, std::string>;

struct PacketTable {
    std::vector<Column> columns;
    std::vector<Row> rows;
    bool write = true;  // false: the file is left out of the working folder
};

// The XML data packet of a table.
std::string PacketXml(const PacketTable& table);

// The standard columns of each file the exporter reads (a test may add more).
std::vector<Column> DistinteColumns();
std::vector<Column> DatiIstitutoColumns();
std::vector<Column> MandatiColumns();
std::vector<Column> ReversaliColumns();

// One order of a movements document.
struct MovementSpec {
    std::string id;                 // as written ("007" allowed)
    std::string competence = "0";   // Importo_*_Comp
    std::string residue = "0";      // Importo_*_Res
};
std::string MovementsXml(const std::vector<MovementSpec>& mandati, const std::vector<MovementSpec>& reversali);

// Dates in packet form.
std::string PacketDate(int year, int month, int day);
std::string TodayPacketDate();
std::string PacketDateFromToday(int days);

// "ddmmyyyy" / "ddmmyy" / "yyyymmdd" of today, as the files write it.
std::string TodayText(const std::string& pattern);

class BankFolder {
public:
    BankFolder();

    // Variables added to the program's environment; at first HOME and
    // XDG_STATE_HOME, folders (not made) of this test's own.
    std::vector<std::pair<std::string, std::string>> environment;
    // What the program reads on its standard input (a certificate's password), none when empty.
    std::optional<std::string> standardInput;

    // The working folder's tables (all written by WriteFiles, empty unless filled).
    PacketTable distinte, datiIstituto, mandati, reversali;
    PacketTable bolli, modPagam, causali, esProvenienza, esProvenienzaAnn;
    PacketTable dettaglioMandato, dettaglioReversale, liquidazioni, inizioFineAnno;

    // A DISTINTE.xml row; `date` in packet form; ids of its movements.
    void AddList(int64_t number, const std::string& date, const std::vector<int64_t>& mandatoIds,
                 const std::vector<int64_t>& reversaleIds, const std::string& bank = "Banca di prova");
    void AddListWithMovements(int64_t number, const std::string& date, const std::string& movementsXml,
                              const std::string& bank = "Banca di prova");
    // The school of DATI_ISTITUTO.xml.
    void SetSchool(const std::string& code, const std::string& name, const std::string& taxCode);

    // Writes every table into the working folder.
    void WriteFiles() const;
    // Writes the files, then runs `bankexport <mode> --batch --dest <dest> args...`
    // in the working folder, with MainDir naming InstallDir() and a private
    // copy of the program (so its log folder is this test's own).
    test_support::ProgramResult Run(const std::string& mode, const std::vector<std::string>& args);
    // The same on the working folder as it is (the files not written again).
    test_support::ProgramResult RunAsItIs(const std::string& mode, const std::vector<std::string>& args);
    // The same without --dest (the folder browser then has no answer).
    test_support::ProgramResult RunWithoutDest(const std::string& mode, const std::vector<std::string>& args);

    std::string Work(const std::string& name) const;  // path in the working folder
    std::string Dest(const std::string& name) const;  // path in the destination folder
    std::string InstallDir() const;                   // MainDir, as the runs find it
    std::string SettingsFile() const;                 // InstallDir + usr/zel/xba/Banca.ini
    std::string ProgramDir() const;                   // the folder of the private copy of the program
    std::string LogDir() const;                       // the private program's var/log/Zel/Zelxba
    // File names in a folder, sorted.
    static std::vector<std::string> FilesIn(const std::string& dir);
    std::vector<std::string> DestFiles() const;
    std::vector<std::string> LogFiles() const;

    const test_support::TempDir& Temp() const { return temp_; }

private:
    test_support::ProgramResult RunProgram(const std::string& mode, std::vector<std::string> args);

    test_support::TempDir temp_;
    std::string program_;
    test_support::ScopedMainDir mainDir_;
};

// The lines of an order file (Windows-1252 bytes, one character per byte).
// Fails the current test when a line does not end with CR LF.
std::vector<std::string> ReadRecords(const std::string& path);

struct FieldExpectation {
    int position;  // 1-based
    int length;
    std::string expected;
};

// Checks the record's length and fields; failures name `what` and the position.
void ExpectRecord(const std::string& record, size_t length, const std::vector<FieldExpectation>& fields,
                  const std::string& what = "");
void ExpectFields(const std::string& record, const std::vector<FieldExpectation>& fields,
                  const std::string& what = "");
// The text of a field (1-based position).
std::string FieldAt(const std::string& record, int position, int length);

// The member names of a zip archive, in archive order.
std::vector<std::string> ZipMembers(const std::string& path);
// The bytes of one member.
std::string ZipMember(const std::string& path, const std::string& member);

}  // namespace bank_test
