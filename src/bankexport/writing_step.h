#pragma once
// The writing step of one list: creates the list's output files, shows what
// is being saved, calls the mode's writer and closes the files.
#include "bankexport/bank_modes.h"
#include "bankexport/order_writer.h"

namespace bankexport {

// A writer's error removes the files of this list it had begun, so that no
// half-written order file is left beside the good ones; the error propagates.
WriteOutcome WriteListFiles(ListContext& context, const BankMode& mode);

// The mode's writer on the list's open files (real or keeping nothing); a
// number too wide for its field is told with the list's number.
WriteOutcome WriteListRecords(ListContext& context, const BankMode& mode);

}  // namespace bankexport
