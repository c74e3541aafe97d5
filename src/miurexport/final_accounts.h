#pragma once
// Mode "2": the final-accounts package ("vidcons" + year + ".zip").
//
// The driver calls EsportaConsuntivo after the person chose the destination
// folder (state.CartellaDestinazione, ending with the separator) and after both
// dates of the page converted (page.DataApprovazione, page.DataRevisore hold
// them); then, when it completed, CreaPacchettoConsuntivo. Inputs are read and
// text files written by bare name in the current folder (the working folder).
// Platform errors (missing file or field, bad number, write failure) are thrown;
// the driver shows them and keeps the window open.
#include "miurexport/export_state.h"
#include "platform/ui/ui.h"

namespace miurexport {

// Writes "c_sdcont.txt", "c_testata.txt", "c_modk.txt", "c_modm.txt",
// "c_modle.txt" and "c_modlu.txt" in this order. Sets CodiceScuola,
// EsercizioFinanziario and ProgressivoFlusso of `state`. Stopped after one of
// its error boxes (empty "itsprgan.xml", Model K or Model M not compiled).
Outcome EsportaConsuntivo(ExportState& state, const FinalAccountsPage& page, platform::Ui& ui);

// Builds CartellaDestinazione + "vidcons" + year + ".zip" from the six files.
// An archive of that name is replaced, not updated, and only once the new one
// is complete: a failure or a cancel leaves it as it was.
void CreaPacchettoConsuntivo(const ExportState& state, platform::Ui& ui);

}  // namespace miurexport
