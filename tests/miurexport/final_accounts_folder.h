#pragma once
// Working folders for the final-accounts export (mode "2") and the staff-cost
// regeneration (mode "4"). A folder starts as a copy of the sample working
// folder (school ZZIC00100A, financial year 2011), so the sample is checked by
// every test that uses it; a test replaces the datasets its case is about.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "work_folder.h"

namespace mx_test {

class FinalAccountsFolder {
public:
    FinalAccountsFolder();

    const std::string& Path() const { return dir_.Path(); }
    std::string File(const std::string& name) const { return dir_.File(name); }
    bool Exists(const std::string& name) const { return dir_.Exists(name); }
    std::string Read(const std::string& name) const { return dir_.Read(name); }
    void WriteRaw(const std::string& name, const std::string& bytes) const { dir_.Write(name, bytes); }

    // "itsprgan.xml": one record, or none with SetNoSchool.
    void SetSchool(const std::string& code, int year);
    void SetNoSchool();
    // "C_MODK.xml": one record holding `text` in IMPORTI_XML (nullopt: null),
    // or none with SetNoModelK.
    void SetModelK(const std::optional<std::string>& text);
    void SetNoModelK();
    // "C_MODM.xml": one record holding `packet` in IMPORTI_XML (nullopt: null),
    // or none with SetNoModelM.
    void SetModelM(const std::optional<std::string>& packet);
    void SetNoModelM();
    // A movements dataset ("C_MODLE_GEST.xml" ... "C_MODLU_RIT.xml") with its
    // own field names; rows of year, movement number, aggregate, item or
    // project, name, description, amount.
    void SetMovements(const std::string& dataset, const std::vector<PacketRow>& rows);

private:
    test_support::TempDir dir_;
};

// A Model M data packet (XML); rows of NUMMESE, EMOLUMENTO, NUMDIP, NETTO,
// IRPEF, CONTRIBUTI, IRAP, ONERI.
std::string ModelMPacket(const std::vector<PacketRow>& rows);
// A Model K document with every leaf at `value` ("0" unless told).
std::string ModelKDocument(const std::string& value = "0");

// `miurexport 2 --batch` in `folder` with the destination folder and the
// page's values (dates 28/04/2012 and 15/04/2012, outcome yes unless `extra`
// overrides them: later options win).
test_support::ProgramResult RunFinalAccounts(const std::string& folder, const std::string& dest,
                                             const std::vector<std::string>& extra = {});
// `miurexport 4 --batch --archive ARCHIVE` in `folder`.
test_support::ProgramResult RunStaffCostRegeneration(const std::string& folder, const std::string& archive);

// Writes an archive with these members, stored in this order under these
// names (any name: "../evil.txt" too).
void BuildArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members);
// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& path);

// The fields of one record line ("a|b|" gives a, b).
std::vector<std::string> RecordFields(const std::string& line);
// The lines of a flow text file, without their CR LF.
std::vector<std::string> FileLines(const std::string& text);

}  // namespace mx_test
