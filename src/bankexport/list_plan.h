#pragma once
// What one list becomes: its output file names and the ids of the orders to
// write, from the list number and its movements document.
#include <string>

#include "bankexport/bank_modes.h"
#include "bankexport/movements.h"
#include "bankexport/run_values.h"

namespace bankexport {

// Sets the per-list file names and id lists of `run` (clearing the previous
// list's) and appends the names made to run.outputFiles (reversali file before
// mandati file). The list number is cut or zero-padded to four characters.
// In mode "6" the names exist only for the kinds the document holds and orders
// with a negative amount are left out.
void PlanList(const BankMode& mode, const std::string& listNumberText, const Movements& movements, RunValues& run);

}  // namespace bankexport
