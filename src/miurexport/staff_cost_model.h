#pragma once
// The staff-cost model file "c_modm.txt" ("Modello M"): its writer, used by the
// final-accounts export (mode "2"), and mode "4", which regenerates the file
// for an existing final-accounts archive and replaces it there.
#include <optional>
#include <string>
#include <string_view>

#include "miurexport/export_state.h"
#include "platform/datasets/dataset.h"
#include "platform/files/textfile.h"
#include "platform/ui/ui.h"

namespace miurexport {

// The category code of an EMOLUMENTO text: "01" to "04", "00" for any other.
std::string CodiceEmolumento(std::string_view emolumento);

// The Model M rows: the data packet (XML or binary) held in IMPORTI_XML of the
// first record of `modelloM` ("C_MODM.xml"). nullopt when there is no record,
// no packet, or a packet without rows: the model was not compiled.
std::optional<platform::Dataset> RigheModelloM(platform::Dataset& modelloM);

// Writes one record per row of `righe` (the Model M rows, in stored order) to
// `file`. `lead` is the record lead with its four bars; `anno` the year text of
// field 5. Amounts come out with "." whatever the user's settings.
void ScriviModelloM(platform::TextFileWriter& file, platform::Dataset& righe, const std::string& lead,
                    const std::string& anno);

// Mode "4". `modelloM` is "C_MODM.xml" as loaded when the archive was chosen.
// Checks the Model M rows first (stopped after the Model M error box when
// there are none: nothing extracted, nothing written), then that the archive
// exists and can be replaced (an error naming it otherwise, nothing written),
// then takes "c_sdcont.txt"
// out of state.PercorsoArchivio into the archive's folder, reads the record lead
// and the year from it, and writes the new "c_modm.txt" beside the archive.
// The archive itself is not changed here. An error removes what it wrote.
Outcome RigeneraModelloM(ExportState& state, platform::Dataset& modelloM, platform::Ui& ui);

// Removes "c_sdcont.txt" and "c_modm.txt" from the archive's folder: the
// working copies of mode "4" are never part of the result.
void RimuoviFileDiLavoro(const ExportState& state);

// Replaces the member "c_modm.txt" of state.PercorsoArchivio with the file
// RigeneraModelloM wrote beside it. The archive is changed only by putting a
// complete new archive in its place: a failure or a cancel leaves it as it was.
void SostituisciModelloM(const ExportState& state, platform::Ui& ui);

}  // namespace miurexport
