#pragma once
// The delivery of a run's order files: packed into the mode's zip archive in
// the destination folder, or copied there under their own names.
#include <string>
#include <vector>

#include "bankexport/bank_modes.h"
#include "platform/ui/ui.h"

namespace bankexport {

// `files` are names in the current folder (a name may repeat; the archive then
// holds it once). An archive or a file of the same name is replaced only by a
// complete one: the new archive and each copy are written beside their place
// under a temporary name and renamed when whole. True when delivered; false
// when the archive component refused or the user cancelled (it has said why).
// Then, and when an error propagates, the destination is left as it was: what
// the delivery added is removed and the earlier archive or files stay.
bool DeliverFiles(const BankMode& mode, const std::vector<std::string>& files, const std::string& destinationFolder,
                  platform::Ui& ui);

}  // namespace bankexport
