#pragma once
// The delivery of a run's order files: packed into the mode's zip archive in
// the destination folder, or copied there under their own names.
#include <string>
#include <vector>

#include "bankexport/bank_modes.h"
#include "platform/ui.h"

namespace bankexport {

// `files` are names in the current folder (a name may repeat; the archive then
// holds it once). An archive of the same name is replaced. True when
// delivered; false when the archive component refused or the user cancelled
// (it has said why), and then no archive is left in the destination, so a
// partial one is never taken for a delivery. Errors propagate, likewise
// leaving no archive behind.
bool DeliverFiles(const BankMode& mode, const std::vector<std::string>& files, const std::string& destinationFolder,
                  platform::Ui& ui);

}  // namespace bankexport
