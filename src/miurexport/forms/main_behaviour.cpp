/*
 * Carries the export choices between the window's controls and the exporter. Created runs start-up
 * and shows the choices it made; pressing the export button reads the controls back into the same
 * choices_ and hands them over. A standard exception from the exporter ends in an error box, and
 * the window stays open.
 */
#include "miurexport/forms/main_behaviour.h"

#include <array>
#include <exception>

#include "platform/program/program_version.h"

namespace miurexport {
namespace {

using platform::forms::FormView;

// The pages of pcDati by their index (Page).
constexpr std::array<std::string_view, 4> kPages = {"tsSceltaAnno", "tsConsuntivo", "tsModKSost", "tsViProAnn"};

// The position in kPages becomes the Page value, so both must keep the same order. A name outside
// the list gives ViProAnn.
Page PageNamed(std::string_view name) {
    for (size_t i = 0; i < kPages.size(); ++i)
        if (kPages[i] == name) return static_cast<Page>(i);
    return Page::ViProAnn;
}

}  // namespace

MainBehaviour::MainBehaviour(Mode mode, platform::Ui& ui) : ui_(ui), exporter_(mode, ui) {}

void MainBehaviour::Created(FormView& view) {
    view.SetText("laVersione", platform::VersionLabel(platform::ProgramFileVersion()));
    try {
        exporter_.Avvio(choices_);
    } catch (const std::exception& error) {
        // The window opens all the same, with what start-up had set.
        ui_.ShowError(error.what());
    }
    ShowChoices(view);
}

void MainBehaviour::ShowChoices(FormView& view) const {
    view.SetVisible("pcDati", choices_.PageControlVisible);
    view.SetActivePage("pcDati", kPages.at(static_cast<size_t>(choices_.ActivePage)));
    view.SetChecked("cbViProAnn", choices_.cbViProAnn);
    view.SetChecked("ckZero", choices_.ckZero);
    view.SetChecked("ckImpAcc", choices_.ckImpAcc);
    std::vector<std::string> years;
    for (int year : choices_.rgAnnoItems) years.push_back(std::to_string(year));
    view.SetItems("rgAnno", years);
    view.SetItemIndex("rgAnno", choices_.rgAnnoIndex);
    // A height of 0 or less leaves the window's height as it is.
    if (choices_.WindowHeight > 0) view.SetOuterHeight(choices_.WindowHeight);
}

// Not a full mirror of ShowChoices: the year list and the height stay as they were, while the
// Consuntivo values are read from the controls but not written to them by ShowChoices.
void MainBehaviour::ReadChoices(const FormView& view) {
    choices_.PageControlVisible = view.Visible("pcDati");
    choices_.ActivePage = PageNamed(view.ActivePage("pcDati"));
    choices_.cbViProAnn = view.Checked("cbViProAnn");
    choices_.ckZero = view.Checked("ckZero");
    choices_.ckImpAcc = view.Checked("ckImpAcc");
    choices_.rgAnnoIndex = view.ItemIndex("rgAnno");
    choices_.Consuntivo.DataApprovazioneTesto = view.Text("ddDataApprovazione");
    choices_.Consuntivo.DataRevisoreTesto = view.Text("ddDataRevisore");
    choices_.Consuntivo.EsitoIndex = view.ItemIndex("rgEsito");
}

void MainBehaviour::Clicked(FormView& view, std::string_view control) {
    if (control == "buEsporta") Export(view);
    if (control == "buSelect") SelectArchive(view);
    // "Opzioni avanzate" (hidden, so in practice never pressed) offers the zero amounts.
    if (control == "buAvanzate") view.SetVisible("ckZero", true);
}

void MainBehaviour::Export(FormView& view) {
    ReadChoices(view);
    ClickEnd end = ClickEnd::KeptOpen;
    try {
        end = exporter_.Esporta(choices_);
    } catch (const std::exception& error) {
        // Returning here skips the close, so the choices can be changed and the export started
        // again.
        ui_.ShowError(error.what());
        return;
    }
    if (ClosesWindow(end)) view.Close();
}

void MainBehaviour::SelectArchive(FormView& view) {
    try {
        // edPath changes only when SelezionaArchivio returns true. The path itself lives in the
        // exporter's state, and ReadChoices does not read the box back.
        if (exporter_.SelezionaArchivio()) view.SetText("edPath", exporter_.State().PercorsoArchivio);
    } catch (const std::exception& error) {
        ui_.ShowError(error.what());
    }
}

}  // namespace miurexport
