#pragma once
// "c_modle.txt" (revenue) and "c_modlu.txt" (expenditure): the movements of
// the year, first every row of the GEST dataset, then every row of the RIT
// dataset, each in stored order.
#include <cstdint>
#include <string>

#include "platform/ui/ui.h"

namespace miurexport {

// What tells the two files apart; the rest of the record is the same.
struct MovementFileLayout {
    const char* fileName;
    const char* status;          // laInformation while the file is written
    const char* gestDataset;
    const char* ritDataset;
    const char* aggregateField;  // field 8
    const char* itemField;       // field 9: the item (revenue) or the project (expenditure)
};

const MovementFileLayout& RevenueMovements();      // c_modle.txt
const MovementFileLayout& ExpenditureMovements();  // c_modlu.txt

// Repeated movement numbers. Within a run of consecutive rows with the same
// number the first row keeps it and every further row gets a fresh one, above
// the numbers of the two datasets' last rows and above every number handed out
// before in the same file. Numbers repeated in rows that are not consecutive
// are left as they are.
class MovementNumbering {
public:
    explicit MovementNumbering(int64_t highest) : highest_(highest) {}
    // A new dataset begins: its first row never counts as a repetition.
    void StartDataset() { previous_ = -1; }
    // The text to write for a row whose movement number is `number` (as an
    // integer) and `text` (as stored).
    std::string Number(int64_t number, const std::string& text);

private:
    int64_t highest_;
    int64_t previous_ = -1;
};

// Writes the file from the two datasets of the working folder, records
// opening with `lead`.
void WriteMovementFile(const MovementFileLayout& layout, const std::string& lead, platform::Ui& ui);

}  // namespace miurexport
