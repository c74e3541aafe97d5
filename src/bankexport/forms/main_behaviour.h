#pragma once
// What the exporter's window does, whatever draws it: at creation the
// identifier edits shaped by the bank mode and the lists dated today or
// before; once shown, the identifiers of the last export; the key filter of
// the identifiers; "Confeziona Dati" (the export, then the window closes) and
// "Controlla Dati" (the order check and its report). In a mode that remembers
// its working folder, the folder the lists come from and "Cambia cartella...";
// started from the shortcut, the window enters the remembered folder, asking
// for it when there is none. In a mode that signs its flows, "Firma i flussi"
// with the certificate chosen and its password.
#include <map>
#include <string>

#include "bankexport/export_driver.h"
#include "platform/forms/form_behaviour.h"

namespace bankexport {

// Where the lists are read: the current folder the host started the program
// in, or the one Banca.ini remembers for the shortcut.
enum class WorkingFolder { Current, Remembered };

class MainBehaviour : public platform::forms::FormBehaviour {
public:
    MainBehaviour(std::string modeArgument, const SessionPaths& paths, platform::Ui& ui,
                  WorkingFolder workingFolder = WorkingFolder::Current);

    void Created(platform::forms::FormView& view) override;
    void Shown(platform::forms::FormView& view) override;
    void Clicked(platform::forms::FormView& view, std::string_view control) override;
    bool AcceptsChar(std::string_view control, char32_t character) override;

private:
    void ShapeIdentifierEdits(platform::forms::FormView& view);
    void FillGrid(platform::forms::FormView& view);
    // The remembered folder entered, or a new one asked for; false when the
    // user chose none.
    bool EnterRememberedFolder();
    // Makes `folder` the current folder and remembers it (a refusal to save is
    // shown, and the folder still serves this run).
    void EnterFolder(const std::string& folder);
    void ChangeFolder(platform::forms::FormView& view);
    void ShowFolder(platform::forms::FormView& view);
    void Export(platform::forms::FormView& view);
    void Check(platform::forms::FormView& view);
    void ChooseCertificate(platform::forms::FormView& view);
    // With "Firma i flussi" ticked, the signer of the certificate chosen, its
    // password asked now; false when the user gives none (nothing is exported).
    // A wrong password throws, before anything is read.
    bool PrepareSigner(platform::forms::FormView& view);
    // The window's edits of the mode's own settings, by Banca.ini key.
    std::map<std::string, std::string> TypedSettings(platform::forms::FormView& view) const;

    std::string modeArgument_;
    platform::Ui& ui_;
    BankExporter exporter_;
    WorkingFolder workingFolder_;
    bool inWorkingFolder_ = true;  // false until the shortcut's folder is chosen
    std::string certificate_;  // the PKCS#12 file chosen with "Certificato..."
};

}  // namespace bankexport
