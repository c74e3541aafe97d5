#include "miurexport/final_accounts_movements.h"

#include <algorithm>
#include <vector>

#include "miurexport/final_accounts_messages.h"
#include "miurexport/flow_text.h"
#include "miurexport/input_errors.h"
#include "platform/datasets/dataset.h"
#include "platform/text/numtext.h"
#include "platform/files/textfile.h"

namespace miurexport {
namespace {

constexpr const char* kMovementNumberField = "SMOVDESCS";

// Field 5: the year the movement belongs to, named differently in the two datasets.
constexpr const char* kGestYearField = "IMOVESERFININIZ";
constexpr const char* kRitYearField = "IMOVESERCIZIOFIN";

int64_t LastMovementNumber(platform::Dataset& dataset) {
    dataset.Last();
    return dataset.FieldByName(kMovementNumberField).AsInteger();
}

// One record per row:
//   1-4  record lead
//   5    year of the movement (yearField)
//   6    movement number, renumbered when repeated
//   7    always empty
//   8    aggregate
//   9    item or project
//   10   RAGSOCIALE, name of the debtor or creditor
//   11   SCPRDESCL, description
//   12   fmovvoiimporto, amount
void WriteRows(std::vector<std::string>& lines, platform::Dataset& rows, const char* yearField,
               const MovementFileLayout& layout, const std::string& lead, MovementNumbering& numbering) {
    numbering.StartDataset();
    if (rows.IsEmpty()) return;  // a dataset without rows is not asked for its fields
    // Looked up once: a field handle reads the current row.
    const platform::Field year = rows.FieldByName(yearField);
    const platform::Field number = rows.FieldByName(kMovementNumberField);
    const platform::Field aggregate = rows.FieldByName(layout.aggregateField);
    const platform::Field item = rows.FieldByName(layout.itemField);
    const platform::Field name = rows.FieldByName("RAGSOCIALE");
    const platform::Field description = rows.FieldByName("SCPRDESCL");
    const platform::Field amount = rows.FieldByName("fmovvoiimporto");
    ReadingFile(rows.SourceName(), [&] {
        for (rows.First(); !rows.Eof(); rows.Next()) {
            FlowRecord record;
            record.Raw(lead)
                .Text(year.AsString())
                .Text(numbering.Number(number.AsInteger(), number.AsString()))
                .Text("")
                .Text(aggregate.AsString())
                .Text(item.AsString())
                .Text(name.AsString())
                .Text(description.AsString())
                .Amount(amount.AsFloat());
            lines.push_back(record.Line());
        }
    });
}

}  // namespace

const MovementFileLayout& RevenueMovements() {
    static const MovementFileLayout layout{kModleFile,   kStatusModle, "C_MODLE_GEST.xml", "C_MODLE_RIT.xml",
                                           "SAGGDESCS", "SVPROCOD"};
    return layout;
}

const MovementFileLayout& ExpenditureMovements() {
    static const MovementFileLayout layout{kModluFile, kStatusModlu, "C_MODLU_GEST.xml", "C_MODLU_RIT.xml",
                                           "CODAGG",   "CODPROG"};
    return layout;
}

std::string MovementNumbering::Number(int64_t number, const std::string& text) {
    // The previous row's own number counts, not the one written for it, so
    // every row after the first of a run is renumbered.
    const bool repeated = number == previous_;
    previous_ = number;
    if (!repeated) return text;
    return platform::ZeroPadded(++highest_, 5);
}

void WriteMovementFile(const MovementFileLayout& layout, const std::string& lead, platform::Ui& ui) {
    // Fresh numbers start above the numbers of the two datasets' last rows.
    int64_t highest = 0;
    platform::Dataset rit = platform::Dataset::LoadFromFile(layout.ritDataset);
    if (!rit.IsEmpty()) highest = LastMovementNumber(rit);
    ui.SetStatus(layout.status);
    platform::Dataset gest = platform::Dataset::LoadFromFile(layout.gestDataset);
    if (!gest.IsEmpty()) highest = std::max(highest, LastMovementNumber(gest));
    MovementNumbering numbering(highest);

    std::vector<std::string> lines;
    WriteRows(lines, gest, kGestYearField, layout, lead, numbering);
    WriteRows(lines, rit, kRitYearField, layout, lead, numbering);
    WriteFlowLines(layout.fileName, lines);
}

}  // namespace miurexport
