/*
 * Turns the window's events into calls on one BankExporter and writes the results back to controls
 * found by name. Created settles the working folder and loads the lists before the grid is filled,
 * and Shown later puts the saved values in the edits. Export and Check both hand over the typed
 * settings first, then the selected grid rows and the two identifiers. The flag inWorkingFolder_
 * links the folder steps to the buttons, which stay disabled while it is false. Created,
 * ChangeFolder, Export and Check catch standard exceptions and show their text.
 */
#include "bankexport/forms/main_behaviour.h"

#include <exception>

#include "bankexport/forms/order_check_behaviour.h"
#include "bankexport/forms/order_check_form.h"
#include "bankexport/working_folder.h"
#include "platform/files/paths.h"
#include "platform/program/program_version.h"
#include "platform/text/datetime.h"
#include "platform/xml/pkcs12_signer.h"

namespace bankexport {

using platform::forms::FormView;

namespace {

// The folder label's room, in characters of an average width.
constexpr size_t kFolderLabelCharacters = 60;

}  // namespace

// exporter_ is built from the member modeArgument_, because the parameter has already been moved
// from. Members are initialised in declaration order, so modeArgument_ must stay declared before
// exporter_.
MainBehaviour::MainBehaviour(std::string modeArgument, const SessionPaths& paths, platform::Ui& ui,
                             WorkingFolder workingFolder)
    : modeArgument_(std::move(modeArgument)), ui_(ui), exporter_(modeArgument_, ui, paths),
      workingFolder_(workingFolder) {}

void MainBehaviour::Created(FormView& view) {
    view.SetText("laInformation", kReadyText);
    view.SetText("laVersione", platform::VersionLabel(platform::ProgramFileVersion()));
    ShapeIdentifierEdits(view);
    view.SetVisible("buControlla", exporter_.Mode() != nullptr);  // the default mode has no records to check
    try {
        exporter_.OpenSettings();
        // The folder is entered before LoadLists, which reads from the current folder. With
        // WorkingFolder::Current this step is skipped and inWorkingFolder_ keeps its initial true,
        // so the lists load at once.
        if (workingFolder_ == WorkingFolder::Remembered) inWorkingFolder_ = EnterRememberedFolder();
        if (inWorkingFolder_) exporter_.LoadLists(platform::Today());
    } catch (const std::exception& error) {
        ui_.ShowError(error.what());
    }
    // Both calls stand outside the try, so the folder controls and the grid are drawn even after a
    // failure above.
    ShowFolder(view);
    FillGrid(view);
}

// A saved folder is entered only when HoldsLists accepts it, and is not saved again; a newly
// chosen one goes through EnterFolder, which also saves it.
bool MainBehaviour::EnterRememberedFolder() {
    const std::string saved = exporter_.SavedWorkingFolder();
    if (!saved.empty() && HoldsLists(saved)) {
        platform::SetCurrentDir(saved);
        return true;
    }
    // A folder the host no longer uses (moved, a new school year) is said, then replaced.
    if (!saved.empty()) ui_.Message(platform::MsgKind::Error, NotWorkingFolderText(saved));
    const std::optional<std::string> chosen = AskWorkingFolder(ui_);
    if (!chosen) return false;
    EnterFolder(*chosen);
    return true;
}

void MainBehaviour::EnterFolder(const std::string& folder) {
    // Outside the try on purpose: if the folder cannot be entered, the exception reaches the
    // caller and the folder is not saved.
    platform::SetCurrentDir(folder);
    try {
        exporter_.SaveWorkingFolder(folder);
    } catch (const std::exception& error) {
        ui_.ShowError(error.what());
    }
}

void MainBehaviour::ChangeFolder(FormView& view) {
    const std::optional<std::string> chosen = AskWorkingFolder(ui_);
    if (!chosen) return;
    try {
        EnterFolder(*chosen);
        // Set only once EnterFolder has returned, so a folder that could not be entered leaves the
        // earlier state in force.
        inWorkingFolder_ = true;
        exporter_.LoadLists(platform::Today());
    } catch (const std::exception& error) {
        ui_.ShowError(error.what());
    }
    ShowFolder(view);
    FillGrid(view);
}

void MainBehaviour::ShowFolder(FormView& view) {
    const BankMode* mode = exporter_.Mode();
    const bool shown = mode != nullptr && mode->remembersWorkingFolder;
    view.SetVisible("laCartellaLavoro", shown);
    view.SetVisible("buCambiaCartella", shown);
    // With no folder there is nothing to export or check.
    view.SetEnabled("buEsporta", inWorkingFolder_);
    // Enabling is separate from visibility, which Created decides by mode. Both buttons are set
    // before the early return because they matter in modes without a remembered folder too.
    view.SetEnabled("buControlla", inWorkingFolder_);
    if (!shown) return;
    view.SetText("laCartellaLavoro",
                 inWorkingFolder_ ? "Cartella di lavoro: " +
                                        ShortFolderText(platform::CurrentDir(), kFolderLabelCharacters)
                                  : "Cartella di lavoro: nessuna, premere \"Cambia cartella...\"");
}

void MainBehaviour::ShapeIdentifierEdits(FormView& view) {
    const IdentifierShape shape = exporter_.Shape();
    view.SetText("laIdentificativo", shape.first.label);
    view.SetMaxLength("edIdentificativo", shape.first.maxLength);
    view.SetText("laIdentificativoEnte", shape.second.label);
    view.SetMaxLength("edIdentificativoEnte", shape.second.maxLength);
    // A width of 0 means the mode asks for none, and the edit keeps the 110 of the form table.
    if (shape.second.width > 0) view.SetWidth("edIdentificativoEnte", shape.second.width);
    view.SetVisible("laIdentificativoEnte", shape.second.visible);
    view.SetVisible("edIdentificativoEnte", shape.second.visible);
    // The strip of the mode's own codes shows only where the mode has them.
    const BankMode* mode = exporter_.Mode();
    view.SetVisible("paPannelloCodici", mode != nullptr && !mode->settings.empty());
    const bool signs = mode != nullptr && mode->signsFlows;
    for (const char* control : {"cbFirma", "buCertificato", "laCertificato"}) view.SetVisible(control, signs);
    if (mode == nullptr) return;
    for (const ModeSetting& setting : mode->settings) view.SetMaxLength(setting.edit, setting.maxLength);
}

std::map<std::string, std::string> MainBehaviour::TypedSettings(FormView& view) const {
    std::map<std::string, std::string> values;
    if (exporter_.Mode() == nullptr) return values;
    // setting.edit names the control and setting.key names the value, the same pairing Shown uses
    // to fill the edits.
    for (const ModeSetting& setting : exporter_.Mode()->settings)
        values[std::string(setting.key)] = view.Text(setting.edit);
    return values;
}

void MainBehaviour::FillGrid(FormView& view) {
    std::vector<std::vector<std::string>> rows;
    // Rows follow the order of OfferedLists, and Export and Check pass the selected row indexes on
    // with no mapping, so sorting or filtering here alone would select the wrong lists.
    for (const OfferedList& list : exporter_.OfferedLists())
        rows.push_back({std::to_string(list.number), list.date ? platform::DateToStr(*list.date) : "", list.bank});
    view.SetRows("grDistinte", rows);
}

void MainBehaviour::Shown(FormView& view) {
    const auto [first, second] = exporter_.SavedIdentifiers();
    view.SetText("edIdentificativo", first);
    view.SetText("edIdentificativoEnte", second);
    if (exporter_.Mode() == nullptr) return;
    const std::map<std::string, std::string> saved = exporter_.SavedSettings();
    // at() throws when a key is absent, so SavedSettings must hold an entry for each setting of
    // the mode, even one with no saved value.
    for (const ModeSetting& setting : exporter_.Mode()->settings) view.SetText(setting.edit, saved.at(std::string(setting.key)));
}

bool MainBehaviour::AcceptsChar(std::string_view control, char32_t character) {
    if (control != "edIdentificativo" && control != "edIdentificativoEnte") return true;
    return IdentifierKeyAccepted(modeArgument_, character);
}

void MainBehaviour::Clicked(FormView& view, std::string_view control) {
    if (control == "buEsporta") Export(view);
    if (control == "buControlla") Check(view);
    if (control == "buCambiaCartella") ChangeFolder(view);
    if (control == "buCertificato") ChooseCertificate(view);
}

void MainBehaviour::ChooseCertificate(FormView& view) {
    const std::optional<std::string> file =
        ui_.ChooseFile({.title = "Scegli il certificato per la firma dei flussi",
                        .filter = "Certificato PKCS#12 (*.p12, *.pfx)|*.p12;*.pfx|Tutti i file|*.*"});
    // Cancelling the dialog keeps the certificate chosen before and leaves the tick as it was.
    if (!file) return;
    certificate_ = *file;
    view.SetText("laCertificato", platform::ExtractFileName(*file));
    view.SetChecked("cbFirma", true);
}

bool MainBehaviour::PrepareSigner(FormView& view) {
    // Cleared first so that a signer from an earlier attempt cannot linger: after a signed export
    // that stopped, unticking the box makes the next one unsigned.
    exporter_.SetSigner(nullptr);
    const BankMode* mode = exporter_.Mode();
    // True means the export may go on, not that a signer was set.
    if (mode == nullptr || !mode->signsFlows || !view.Checked("cbFirma")) return true;
    if (certificate_.empty()) {
        ui_.Message(platform::MsgKind::Warning,
                    "Attenzione!\r\nPer firmare i flussi scegliere con \"Certificato...\" il file del certificato "
                    "(PKCS#12, .p12 o .pfx), oppure togliere il segno da \"Firma i flussi\".");
        return false;
    }
    std::optional<std::string> password = ui_.InputPassword(
        "Firma dei flussi", "Password del certificato \"" + platform::ExtractFileName(certificate_) + "\":");
    if (!password) return false;
    exporter_.SetSigner(platform::OpenPkcs12File(certificate_, *password));
    return true;
}

void MainBehaviour::Export(FormView& view) {
    ExportOutcome outcome = ExportOutcome::Stopped;
    exporter_.SetSettingValues(TypedSettings(view));
    try {
        // Runs inside the try because opening the certificate can throw; a refusal here ends the
        // attempt before the exporter is called.
        if (!PrepareSigner(view)) {
            ui_.SetStatus(kNotDoneText);
            return;
        }
        outcome = exporter_.Export(view.SelectedRows("grDistinte"), view.Text("edIdentificativo"),
                                   view.Text("edIdentificativoEnte"));
    } catch (const std::exception& error) {
        // The status still names the step that failed: it is no longer in progress.
        ui_.SetStatus(kNotDoneText);
        ui_.ShowError(error.what());
        return;
    }
    if (outcome == ExportOutcome::Stopped) {
        ui_.SetStatus(kNotDoneText);
        return;
    }
    // Reached only when the export was not stopped; each earlier return leaves the window open for
    // another attempt.
    view.Close();
}

void MainBehaviour::Check(FormView& view) {
    std::optional<std::vector<CheckFinding>> findings;
    exporter_.SetSettingValues(TypedSettings(view));
    try {
        findings = exporter_.CheckOrders(view.SelectedRows("grDistinte"), view.Text("edIdentificativo"),
                                         view.Text("edIdentificativoEnte"));
    } catch (const std::exception& error) {
        ui_.SetStatus(kReadyText);
        ui_.ShowError(error.what());
        return;
    }
    ui_.SetStatus(kReadyText);
    // No value means there is no report to show, whereas an empty vector still opens the report
    // with no rows.
    if (!findings) return;
    OrderCheckBehaviour report(std::move(*findings), ui_);
    // The report behaviour is a local object, so it must outlive the window that uses it; the
    // modal call keeps it alive until that window closes.
    view.ShowModal(kOrderCheckForm, report);
}

}  // namespace bankexport
