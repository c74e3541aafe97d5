#pragma once
// The order check ("Controlla Dati", batch --check): what a bank would refuse
// or pay wrongly, found before the files are written. It listens to every
// field the mode's record tables render for the selected lists (FieldWatch)
// and reports, per order, the codes that cannot exist (IBAN, fiscal code, VAT
// number, postal code), a blank beneficiary name, an amount not above zero,
// and every text longer than its field, which the record would cut.
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bankexport/layouts/record_layout.h"

namespace bankexport {

struct CheckFinding {
    std::string list;     // PROGRESSIVO_DISTINTA
    std::string kind;     // "Mandato", "Reversale", or "Distinta" for the list's own records
    std::string number;   // COD_MOV ("" for the list's own records)
    std::string field;    // the table's name of the field, or its positions
    std::string value;    // as the host gave it
    std::string problem;  // in Italian
};

class OrderCheck : public FieldWatch {
public:
    // The list whose records are rendered next.
    void BeginList(std::string number) { list_ = std::move(number); }

    void Field(const WatchedField& field, std::string_view value, const RecordSubject& subject) override;
    void Problem(const RecordSubject& subject, const std::string& field, const std::string& value,
                 const std::string& problem) override {
        Add(subject, field, value, problem);
    }

    // In order of discovery; a fault met again (the same field in a second
    // record of the same order) is reported once.
    const std::vector<CheckFinding>& Findings() const { return findings_; }

private:
    void Add(const RecordSubject& subject, const std::string& field, std::string value, std::string problem);

    std::string list_;
    std::vector<CheckFinding> findings_;
    std::set<std::string> seen_;
};

// The report as CSV: UTF-8, ";" between fields, a header line, CR LF line
// ends; a value holding ";", a quote or a line break is quoted.
std::string FindingsCsv(const std::vector<CheckFinding>& findings);

// Saves the report as CSV (FindingsCsv after a byte-order mark, so that
// spreadsheets take it as UTF-8), replacing the file whole; throws FileError.
void SaveFindingsCsv(const std::string& path, const std::vector<CheckFinding>& findings);

// The headers of the report's columns, in order, and a finding's cells under them.
inline constexpr std::array<std::string_view, 6> kFindingColumns = {"Distinta", "Tipo", "Numero", "Campo", "Valore",
                                                                    "Problema"};
std::vector<std::string> FindingCells(const CheckFinding& finding);

}  // namespace bankexport
