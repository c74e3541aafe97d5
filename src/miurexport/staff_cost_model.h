#pragma once
// The staff-cost model file "c_modm.txt" ("Modello M"): its writer, used by the
// final-accounts export (mode "2"), and mode "4", which regenerates the file
// for an existing final-accounts archive and replaces it there.
#include <string>
#include <string_view>

#include "miurexport/export_state.h"
#include "platform/dataset.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace miurexport {

// The category code of an EMOLUMENTO text: "01" to "04", "00" for any other.
std::string CodiceEmolumento(std::string_view emolumento);

// Writes one record per row of `righe` (the Model M rows, in stored order) to
// `file`. `lead` is the record lead with its four bars; `anno` the year text of
// field 5. Amounts come out with "." whatever the user's settings.
void ScriviModelloM(platform::TextFileWriter& file, platform::Dataset& righe, const std::string& lead,
                    const std::string& anno);

// Mode "4". `modelloM` is "C_MODM.xml" as loaded when the archive was chosen
// (the driver loads it); state.PercorsoArchivio is the chosen archive.
// Extracts the archive into its folder, reads lead and year from its
// "c_sdcont.txt" and writes the new "c_modm.txt" there. Stopped after the
// Model M error box (no record, or no rows).
Outcome RigeneraModelloM(ExportState& state, platform::Dataset& modelloM, platform::Ui& ui);

// Replaces the member "c_modm.txt" of state.PercorsoArchivio with the file
// RigeneraModelloM wrote beside it.
void SostituisciModelloM(const ExportState& state, platform::Ui& ui);

}  // namespace miurexport
