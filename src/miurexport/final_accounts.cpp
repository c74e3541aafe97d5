/*
 * Writes the six text files of the final-accounts package into the current folder, then packs them
 * into one archive. EsportaConsuntivo must complete first: it produces the files and stores the
 * financial year that CreaPacchettoConsuntivo uses in the archive name. School code, year and flow
 * number form one record lead, shared by the data files so that their records belong together.
 * Missing inputs end the export with a message and Outcome::Stopped, other failures with an
 * exception.
 */
#include "miurexport/final_accounts.h"

#include <string>
#include <vector>

#include "miurexport/final_accounts_archive.h"
#include "miurexport/final_accounts_messages.h"
#include "miurexport/final_accounts_model_k.h"
#include "miurexport/final_accounts_movements.h"
#include "miurexport/flow_text.h"
#include "miurexport/required_values.h"
#include "miurexport/xml_view.h"
#include "miurexport/staff_cost_model.h"
#include "platform/datasets/dataset.h"
#include "platform/text/encoding.h"
#include "platform/files/textfile.h"
#include "shared/zip.h"

namespace miurexport {
namespace {

constexpr const char* kHeaderView = "VISTA: SINTESI DATI CONSUNTIVO";
constexpr const char* kHeaderTag = "FireBird 1.5;vidcons";

// Shows the box and returns the outcome in one expression, so each check can leave with a single
// return.
Outcome Stop(platform::Ui& ui, const char* message) {
    ui.Message(platform::MsgKind::Error, message);
    return Outcome::Stopped;
}

// "c_sdcont.txt", one record:
//   1-4  record lead
//   5    council approval date, "dd/mm/yyyy"
//   6    auditors' opinion date, "dd/mm/yyyy"
//   7    auditors' outcome: item index of rgEsito, "0" No, "1" Sì, "-1" none chosen
std::string SdcontRecord(const std::string& lead, const FinalAccountsPage& page) {
    return FlowRecord()
        .Raw(lead)
        .Date(page.DataApprovazione)
        .Date(page.DataRevisore)
        .Integer(page.EsitoIndex)
        .Line();
}

}  // namespace

Outcome EsportaConsuntivo(ExportState& state, const FinalAccountsPage& page, platform::Ui& ui) {
    ui.SetStatus(kStatusSdcont);
    platform::Dataset programme = platform::Dataset::LoadFromFile("itsprgan.xml");
    // Checked before anything is written, since the record lead of the data files comes from this
    // row.
    if (programme.IsEmpty()) return Stop(ui, kNoMainSchool);
    programme.First();
    state.CodiceScuola = programme.FieldByName("COD_MECC").AsString();
    state.EsercizioFinanziario = InteroRichiesto(programme, "ESERCIZIO_FIN", kPrimoAnno, kUltimoAnno);
    state.ProgressivoFlusso = 1;
    const std::string lead = RecordLead(state.CodiceScuola, state.EsercizioFinanziario, state.ProgressivoFlusso);
    const std::string year = std::to_string(state.EsercizioFinanziario);

    WriteFlowLines(kSdcontFile, {SdcontRecord(lead, page)});

    ui.SetStatus(kStatusTestata);
    WriteHeaderFile(kTestataFile, state.CodiceScuola, state.EsercizioFinanziario, kHeaderView, kHeaderTag,
                    platform::Now());

    ui.SetStatus(kStatusModk);
    platform::Dataset modelK = platform::Dataset::LoadFromFile("C_MODK.xml");
    const std::string modelKText = modelK.IsEmpty() ? std::string() : modelK.FieldByName("IMPORTI_XML").AsString();
    // A missing row and a blank document count alike as not compiled. The first two files are
    // already written by now, but the driver builds no archive after a stop.
    if (platform::Trim(modelKText).empty()) return Stop(ui, kModelKNotCompiled);
    // Every value is read before the file is written: a bad one leaves no half file.
    WriteFlowLines(kModkFile, ReadFieldDocument("C_MODK.xml", "IMPORTI_XML",
                                                [&] { return ModelKRecords(lead, modelKText); }));

    ui.SetStatus(kStatusModm);
    platform::Dataset modelM = platform::Dataset::LoadFromFile("C_MODM.xml");
    // Tested before the writer opens "c_modm.txt", so a model that is not compiled does not touch
    // that file.
    std::optional<platform::Dataset> staffCosts = RigheModelloM(modelM);
    if (!staffCosts) return Stop(ui, kModelMNotCompiled);
    platform::TextFileWriter modm(kModmFile);
    ScriviModelloM(modm, *staffCosts, lead, year);
    // Closed here so that the file is complete on disk before the packaging step reads it.
    modm.Close();

    WriteMovementFile(RevenueMovements(), lead, ui);
    WriteMovementFile(ExpenditureMovements(), lead, ui);
    return Outcome::Completed;
}

void CreaPacchettoConsuntivo(const ExportState& state, platform::Ui& ui) {
    ui.SetStatus(kStatusPackage);
    // Year 2007 gives "vidcons2007.zip" in the destination folder.
    const std::string name =
        state.CartellaDestinazione + "vidcons" + std::to_string(state.EsercizioFinanziario) + ".zip";
    const std::vector<std::string> members = {kTestataFile, kSdcontFile, kModkFile,
                                              kModmFile,    kModleFile,  kModluFile};
    // A re-export replaces the archive of that name, never updates it.
    shared::ArchiveInProgress archive(name, shared::ArchiveInProgress::Start::Empty);
    shared::TZip zip(ui);
    archive.OpenIn(zip);
    zip.SetFileList(members);
    const int added = zip.Add();
    // The cancel is tested before the count: a cancelled run may also have added too few files,
    // and would otherwise be reported as a general failure.
    ThrowIfArchiveCancelled(zip, name);
    // All six members must have gone in; five added, for example, ends in the error and not in a
    // partial package.
    if (added != static_cast<int>(members.size()))
        throw platform::AppError("Impossibile creare l'archivio \"" + name + "\".");
    // Reached only after both checks, so an exception above leaves an existing archive of that
    // name untouched.
    archive.PutInPlace();
}

}  // namespace miurexport
