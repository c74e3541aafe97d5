/*
 * Carries one export from start-up to its end: Avvio fills the form and the accounting period,
 * SelezionaArchivio prepares the staff-cost mode, and Esporta picks the operation that fits the
 * mode. The steps share state_, so Avvio comes first (it clears both paths), and in staff-cost
 * mode the archive must be chosen before the click. Foreseen ends travel back as a ClickEnd, while
 * errors pass through as exceptions once the status line has been changed.
 */
#include "miurexport/driver.h"

#include <filesystem>

#include "miurexport/final_accounts.h"
#include "miurexport/flow_export.h"
#include "miurexport/input_errors.h"
#include "miurexport/required_values.h"
#include "miurexport/staff_cost_model.h"
#include "platform/files/file_system.h"
#include "platform/text/datetime.h"
#include "platform/files/paths.h"
#include "platform/files/textfile.h"
#include "shared/zip_paths.h"

namespace miurexport {
namespace {

constexpr const char* kStraddlingYears =
    "E' stata rilevata una contabilit\xC3\xA0 a cavallo di pi\xC3\xB9 anni solari. Scegliere l'anno solare a cui "
    "appartiene il mese da esportare.";
constexpr const char* kExportCompleted = "Esportazione completata con successo";
constexpr const char* kDatesRequired = "Le date sono obbligatorie per poter continuare l'esportazione";
constexpr const char* kArchiveRequired = "Immettere il percorso del File!";
constexpr int kYearPageWindowHeight = 130;

// A period boundary: the person's own date when given, else the program's, else -1.
platform::TDateTime PeriodBoundary(platform::Dataset& period, const char* userField, const char* defaultField) {
    // Start and end are resolved separately, so a person's own start date can be paired with the
    // program's end date.
    platform::Field user = period.FieldByName(userField);
    if (!user.IsNull()) return user.AsDateTime();
    platform::Field fallback = period.FieldByName(defaultField);
    if (!fallback.IsNull()) return fallback.AsDateTime();
    return -1;
}

}  // namespace

Exporter::Exporter(Mode mode, platform::Ui& ui) : mode_(mode), ui_(ui) {}

void Exporter::Avvio(FormChoices& form) {
    ui_.SetStatus(kStatusStart);
    // Cleared so that a folder or archive from an earlier start-up cannot count as chosen.
    state_.CartellaDestinazione.clear();
    state_.PercorsoArchivio.clear();

    switch (mode_) {
        case Mode::Management:
        case Mode::ManagementSixMonth: {
            form.PageControlVisible = true;
            form.ActivePage = Page::ViProAnn;

            // The annual programme is proposed with the January export.
            platform::Dataset month = platform::Dataset::LoadFromFile("mese.xml");
            // The empty test comes first, so a dataset without rows leaves the box unticked and no
            // value is read. Month 1 ticks it, month 9 does not.
            form.cbViProAnn = !month.IsEmpty() && InteroRichiesto(month, "mese", 1, 12) == 1;

            platform::Dataset period = platform::Dataset::LoadFromFile("inizio_fine_anno_corr.xml");
            if (!period.IsEmpty()) {
                period.First();
                ReadingFile(period.SourceName(), [&] {
                    state_.InizioPeriodo = PeriodBoundary(period, "INIZIO_UTENTE", "INIZIO_KORMA");
                    state_.FinePeriodo = PeriodBoundary(period, "FINE_UTENTE", "FINE_KORMA");
                });
            }
            // Without a record both dates keep their initial 0, which gives equal years and no
            // question. A period from 1 September 2007 to 31 August 2008 gives 2007 and 2008, and
            // the year page opens.
            const int startYear = platform::YearOf(state_.InizioPeriodo);
            const int endYear = platform::YearOf(state_.FinePeriodo);
            if (startYear != endYear) {
                ui_.Message(platform::MsgKind::Information, kStraddlingYears);
                // Replaces the programme page set above. FormChoices::SelectedYear returns a year
                // only while this page is active, so page, items and index have to be set
                // together.
                form.ActivePage = Page::SceltaAnno;
                form.rgAnnoItems = {startYear, endYear};
                // Preselects the start year, which therefore applies unless the person picks the
                // other one.
                form.rgAnnoIndex = 0;
                form.WindowHeight = kYearPageWindowHeight;
            }
            break;
        }
        case Mode::FinalAccounts:
            form.PageControlVisible = true;
            form.ActivePage = Page::Consuntivo;
            break;
        case Mode::StaffCostRegen:
            form.PageControlVisible = true;
            form.ActivePage = Page::ModKSost;
            break;
        case Mode::None:
            break;
    }
}

bool Exporter::SelezionaArchivio() {
    // Emptied before loading: if the load throws, no older dataset remains, and
    // RigeneraModelloMClick refuses to run even when a path from an earlier choice is still set.
    modelloM_.reset();
    modelloM_ = platform::Dataset::LoadFromFile("C_MODM.xml");
    platform::FileDialogRequest request;
    request.filter = "Zip file|*.zip";
    request.batchOption = "archive";
    std::optional<std::string> chosen = ui_.ChooseFile(request);
    // A cancelled dialog leaves the path of an earlier choice in place, next to the dataset just
    // reloaded.
    if (!chosen) return false;
    // Kept absolute: regenerating the model moves the current folder to the archive's.
    state_.PercorsoArchivio = platform::Utf8Path(std::filesystem::absolute(platform::FsPath(*chosen)));
    return true;
}

ClickEnd Exporter::Esporta(FormChoices& form) {
    try {
        // The work sits in EsportaModo so that one handler covers every mode. The bare rethrow
        // keeps the original exception type for the caller.
        return EsportaModo(form);
    } catch (...) {
        ui_.SetStatus(kStatusInterrupted);
        throw;
    }
}

ClickEnd Exporter::EsportaModo(FormChoices& form) {
    // This mode works on the archive already chosen, so it returns before the destination folder
    // is asked for.
    if (mode_ == Mode::StaffCostRegen) return RigeneraModelloMClick();

    std::optional<std::string> folder = ui_.ChooseFolder(kChooseFolderCaption);
    if (!folder) return ClickEnd::Cancelled;
    // File names are appended directly to this path, so the separator must already be there.
    state_.CartellaDestinazione = shared::AddTrailingBackslash(*folder);

    ClickEnd end = ClickEnd::Completed;
    switch (mode_) {
        case Mode::Management:
        case Mode::ManagementSixMonth:
            end = EsportaFlussiMensili(form);
            break;
        case Mode::FinalAccounts:
            end = EsportaConsuntivoClick(form);
            break;
        // Mode::None lands here: end stays Completed, and the click just opens the chosen folder.
        default:
            break;
    }
    // Withheld opens the folder too, because the run reached its end. Stopped and KeptOpen do not.
    if (end == ClickEnd::Completed || end == ClickEnd::Withheld) ui_.OpenInShell(state_.CartellaDestinazione);
    return end;
}

ClickEnd Exporter::EsportaFlussiMensili(const FormChoices& form) {
    FlowTables tables;
    // The tables must be complete before packaging, which reads them and the state this step
    // filled. A stop here means ScriviPacchettiFlussi is not called.
    if (CostruisciTabelleFlussi(state_, form, mode_, tables, ui_) == Outcome::Stopped) return ClickEnd::Stopped;
    if (ScriviPacchettiFlussi(state_, form, mode_, tables, ui_) == Outcome::Stopped) return ClickEnd::Stopped;
    if (state_.ErroriProgramma.empty() && state_.ErroriGestione.empty()) {
        ui_.Message(platform::MsgKind::Information, kExportCompleted);
        return ClickEnd::Completed;
    }
    // Error lines of the annual programme hold back its archive only when it was asked for.
    const bool programmeWithheld = form.cbViProAnn && !state_.ErroriProgramma.empty();
    // With programme errors, the box unticked and no management errors, the result is Completed,
    // but the success message above has been skipped. Any management error gives Withheld whatever
    // the box says.
    return (programmeWithheld || !state_.ErroriGestione.empty()) ? ClickEnd::Withheld : ClickEnd::Completed;
}

ClickEnd Exporter::EsportaConsuntivoClick(FormChoices& form) {
    FinalAccountsPage& page = form.Consuntivo;
    // Converts the typed texts into the date fields that EsportaConsuntivo writes. A first date
    // that fails skips the second conversion, and nothing has been written yet when the window
    // stays open.
    if (!platform::TryStrToDate(page.DataApprovazioneTesto, page.DataApprovazione) ||
        !platform::TryStrToDate(page.DataRevisoreTesto, page.DataRevisore)) {
        ui_.Message(platform::MsgKind::Warning, kDatesRequired);
        return ClickEnd::KeptOpen;
    }
    if (EsportaConsuntivo(state_, page, ui_) == Outcome::Stopped) return ClickEnd::Stopped;
    CreaPacchettoConsuntivo(state_, ui_);
    return ClickEnd::Completed;
}

ClickEnd Exporter::RigeneraModelloMClick() {
    // Both are needed: the path says which archive to change, the dataset supplies the rows of the
    // new model.
    if (state_.PercorsoArchivio.empty() || !modelloM_) {
        ui_.Message(platform::MsgKind::Warning, kArchiveRequired);
        return ClickEnd::KeptOpen;
    }
    if (RigeneraModelloM(state_, *modelloM_, ui_) == Outcome::Stopped) return ClickEnd::Stopped;
    try {
        // The work file is removed on both ways out, after a failed replacement as after a good
        // one. The rethrow then lets Esporta set the interrupted status.
        SostituisciModelloM(state_, ui_);
    } catch (...) {
        RimuoviFileDiLavoro(state_);
        throw;
    }
    RimuoviFileDiLavoro(state_);
    ui_.OpenInShell(platform::ExtractFilePath(state_.PercorsoArchivio));
    return ClickEnd::Completed;
}

}  // namespace miurexport
