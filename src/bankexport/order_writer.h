#pragma once
// What a bank mode's writer receives and answers.
//
// For every selected list the driver sets the list's id lists and file names
// in the run values, runs the mode's preparation step (when it has one), then
// the writing step: it creates the list's output files, calls the mode's
// writer with them and closes them. A writer reads the host's datasets from
// BankData, the run-wide values from RunValues, writes its records into the
// open files and answers Success, or Failure after telling the user why (the
// export then stops without delivering anything). Errors are thrown
// (platform::AppError and subclasses) and end the export with their message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bankexport/bank_data.h"
#include "bankexport/layouts/record_file.h"
#include "bankexport/run_values.h"
#include "platform/text/datetime.h"
#include "platform/ui/ui.h"

namespace bankexport {

// The open files of the list; a file the mode does not use (or, in mode "6",
// a kind of order the list does not hold) is null.
struct OrderFiles {
    RecordFile* single = nullptr;     // "ReMa" + list number + ".txt"
    RecordFile* mandati = nullptr;    // "Man" + list number + ".txt"
    RecordFile* reversali = nullptr;  // "Rev" + list number + ".txt"
};

// The list being written (csDistinte is also positioned on it).
struct ListInfo {
    int64_t number = 0;                         // PROGRESSIVO_DISTINTA
    std::optional<platform::TDateTime> date;    // DATA_DISTINTA (null stays null)
    int index = 0;                              // position in the selection, from 0
    std::string numberText() const { return std::to_string(number); }
};

struct ListContext {
    platform::Ui& ui;
    RunValues& run;
    BankData& data;
    const ListInfo& list;
    OrderFiles files;  // all null during the preparation step
};

enum class WriteOutcome { Success, Failure };

using PrepareFn = void (*)(ListContext&);
using WriteFn = WriteOutcome (*)(ListContext&);
// A setting of a mode beyond the two identifiers: kept in Banca.ini (section
// Dati<mode>), shown in the window in its own edit, given in batch mode by
// its option; saved with the identifiers after an export was delivered.
struct ModeSetting {
    std::string_view key;     // Banca.ini
    std::string_view label;   // the edit's caption
    std::string_view edit;    // the window's edit
    std::string_view option;  // the batch option, without "--"
    int maxLength = 0;
};

// The mode's own settings checked before anything is read or written: the
// message that stops the export, or "".
using SettingsCheckFn = std::string (*)(const RunValues&);

}  // namespace bankexport
