#pragma once
// Working folders as the host leaves them for miurexport: client datasets in
// the XML data-packet form. A test starts from a small complete folder for the
// monthly export and replaces the files its case is about.
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace mx_test {

// A field of a packet: its name and the packet's type ("string", "i4", "r8",
// "date", "dateTime", "bin.hex" for memo text).
struct PacketField {
    std::string name;
    std::string type = "string";
};
using PacketRow = std::vector<std::optional<std::string>>;  // nullopt: null (attribute left out)

// A text as an XML attribute value (line breaks kept as character references).
std::string XmlEscape(const std::string& text);

// The XML data packet of a table. Dates are written "yyyymmdd".
std::string Packet(const std::vector<PacketField>& fields, const std::vector<PacketRow>& rows);

// The files of the monthly export (modes "1" and "3") for school ZZIC81500X,
// financial year 2012, accounting period 1/1/2012 - 31/12/2012, reference
// month 1: two projects (A1 and P1, keys 1 and 2), sheets, a previous-year
// Model C, and dated rows inside January. No error line, no balance warning.
class MonthlyFolder {
public:
    MonthlyFolder();

    const std::string& Path() const { return dir_.Path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }
    bool Exists(const std::string& name) const { return dir_.Exists(name); }
    std::string Read(const std::string& name) const { return dir_.Read(name); }
    // Replaces one dataset of the folder.
    void Write(const std::string& name, const std::vector<PacketField>& fields, const std::vector<PacketRow>& rows);
    void WriteRaw(const std::string& name, const std::string& bytes) { dir_.Write(name, bytes); }

    // The accounting period, "yyyymmdd" each (nullopt: both fields null).
    void SetPeriod(std::optional<std::string> start, std::optional<std::string> end);
    void SetMonth(int month);
    // Replaces the projects: rows of ID_PROG, COD_AGG, COD_PROG, DESC_PROG, INIZIO_PROG, FINE_PROG.
    void SetProjects(const std::vector<PacketRow>& rows);
    // Rows of ID_PROG, ID_IMPORTO, COD_TIPO, COD_CONTO, IMPORTO, IMPORTO_PREVISIONE, ANNO_PREVISIONE.
    void SetExpenseSheets(const std::vector<PacketRow>& rows);
    void SetTypeLevelSheets(const std::vector<PacketRow>& rows);
    // Rows of ID_PROG, ID_IMPORTO, COD_AGG, COD_VOCE, IMPORTO, IMPORTO_PREVISIONE, ANNO_PREVISIONE.
    void SetIncomeSheets(const std::vector<PacketRow>& rows);
    // Rows of date, COMPRES, COD_AGG, COD_VPRO, IMPORTO ("IDGENTR_ACC.xml" or "IDGENTR_REV.xml").
    void SetIncomes(const std::string& name, const std::vector<PacketRow>& rows);
    // Rows of date, COMPRES, Cod_Agg_Entrata, Cod_Vpro_Entrata, Cod_Agg_Spesa, Cod_Vpro_Spesa, IMPORTO.
    void SetEarmarkedIncomes(const std::string& name, const std::vector<PacketRow>& rows);
    // Rows of date, COMPRES, ID_PROG, COD_TIM, COD_CNT, CODICE, IMPORTO ("IDGSPESE_IMP.xml", "IDGSPESE_MAN.xml").
    void SetExpenses(const std::string& name, const std::vector<PacketRow>& rows);
    // Rows of ID_PROG, ID_IMPORTO, COD_TIPO, COD_CONTO, IMPORTO ("mpasfin_uscite.xml").
    void SetChangeExpenses(const std::vector<PacketRow>& rows);
    // Rows of ID_PROG, ID_IMPORTO, COD_AGG, COD_VOCE, IMPORTO ("mpasfin_entrate.xml").
    void SetChangeIncomes(const std::vector<PacketRow>& rows);
    // The previous year's Model C text ("" for a model never compiled).
    void SetModelC(const std::string& text);

private:
    test_support::TempDir dir_;
};

// A Model C document with every attribute, the amounts in the Italian form.
std::string ModelC();

// A run of `miurexport MODE --batch` in `folder` (LC_ALL=C: the Italian
// settings), with the destination folder and further options.
test_support::ProgramResult RunExporter(const std::string& folder, const std::vector<std::string>& arguments);

// The member names of a zip archive, in stored order.
std::vector<std::string> ArchiveMembers(const std::string& path);
// The content of one member.
std::string ArchiveMember(const std::string& path, const std::string& member);

}  // namespace mx_test
