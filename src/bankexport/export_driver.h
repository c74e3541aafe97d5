#pragma once
// The exporter behind the window (and batch mode): the lists offered, the
// identifiers of Banca.ini, and the export of the selected lists: general data
// and identifier checks, the per-list loop, the packaging, the completion.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bankexport/bank_data.h"
#include "bankexport/bank_modes.h"
#include "bankexport/order_check.h"
#include "bankexport/run_values.h"
#include "platform/datasets/dataset.h"
#include "platform/text/datetime.h"
#include "platform/settings/inifile.h"
#include "platform/ui/ui.h"

namespace bankexport {

struct SessionPaths {
    std::string installDir;  // the installation folder (registry value MainDir), with a final separator
    std::string programDir;  // the folder of the executable, with a final separator
};

// This run's paths: MainDir from the registry (an unreadable registry stand-in
// throws), the program's own folder.
SessionPaths ReadSessionPaths();

// A list the grid offers.
struct OfferedList {
    int recNo = 0;                            // record of DISTINTE.xml
    int64_t number = 0;                       // PROGRESSIVO_DISTINTA
    std::optional<platform::TDateTime> date;  // DATA_DISTINTA
    std::string bank;                         // IST_CASSIERE
};

enum class ExportOutcome {
    Completed,            // delivered; the program ends
    ClosedWithoutExport,  // nothing to do (default mode, no lists, folder not chosen); the program ends
    Stopped,              // a check or a writer stopped it with a message; the window stays open
};

// The status texts and messages the user sees.
inline constexpr const char* kReadyText = "Premere il pulsante \"Confeziona Dati\" per avviare l'operazione";
// After a press that stopped or failed, when the window stays open.
inline constexpr const char* kNotDoneText =
    "Esportazione non eseguita. Premere il pulsante \"Confeziona Dati\" per riprovare.";
inline constexpr const char* kHelpText =
    "Per selezionare individualmente le distinte da cui estrarre i movimenti da trasmettere alla banca fare "
    "un click del mouse sulla riga che interessa, tenendo premuto contemporaneamente il tasto CTRL.";

// The financial year of INIZIO_FINE_ANNO_CORR.xml (first record): the
// user's dates where set, else the standard ones, else -1.0 (29/12/1899).
std::pair<platform::TDateTime, platform::TDateTime> FinancialYearDates(platform::Dataset& dates);

// True when an identifier the mode needs is blank (trimmed): the export then
// stops with its message before anything else looks at the identifiers.
bool IdentifiersMissing(const BankMode* mode, const std::string& first, const std::string& second);

class BankExporter {
public:
    BankExporter(std::string modeArgument, platform::Ui& ui, SessionPaths paths);

    const std::string& ModeArgument() const { return modeArgument_; }
    const BankMode* Mode() const { return mode_; }  // null in the default mode
    IdentifierShape Shape() const { return ShapeIdentifiers(modeArgument_); }

    // Window creation: loads DISTINTE.xml and offers the lists dated `today` or
    // before (in file order); creates the settings folder and reads Banca.ini.
    // A dataset error propagates after the settings file is open.
    void Open(platform::TDateTime today);
    // Open's two steps, for a window that enters its working folder between them.
    void OpenSettings();
    void LoadLists(platform::TDateTime today);
    const std::vector<OfferedList>& OfferedLists() const { return offered_; }

    // The identifiers saved by the last successful export in this mode ("" when none).
    std::pair<std::string, std::string> SavedIdentifiers() const;
    // The mode's own settings (BankMode::settings) as Banca.ini holds them, by key.
    std::map<std::string, std::string> SavedSettings() const;
    // The values the user typed for them (the window's edits, the batch
    // options), used by the next export or check and saved after a delivery.
    void SetSettingValues(std::map<std::string, std::string> values) { typedSettings_ = std::move(values); }
    // Who signs the flows of the next exports (a mode with signsFlows); none: drafts.
    void SetSigner(std::shared_ptr<const platform::Signer> signer) { run_.signer = std::move(signer); }
    std::string SettingsPath() const;

    // The working folder Banca.ini remembers for the shortcut (key
    // CartellaLavoro; "" when none).
    std::string SavedWorkingFolder() const;
    // Remembers it at once; FileError or IniTextError leave Banca.ini as it was.
    void SaveWorkingFolder(const std::string& folder);

    // "Confeziona Dati": `selection` holds indexes into OfferedLists(), in the
    // order the lists are written. Errors propagate (the window stays open).
    ExportOutcome Export(const std::vector<int>& selection, const std::string& firstIdentifier,
                         const std::string& secondIdentifier);

    // "Controlla Dati": the export's own loading, identifier and selection
    // checks, then every selected list prepared and rendered as the export
    // would, with nothing written anywhere. nullopt when a check stopped it
    // (after its message) or the mode exports nothing. Errors propagate.
    std::optional<std::vector<CheckFinding>> CheckOrders(const std::vector<int>& selection,
                                                         const std::string& firstIdentifier,
                                                         const std::string& secondIdentifier);

    const RunValues& Run() const { return run_; }

private:
    enum class Check { Proceed, NoExport, Stopped };
    Check LoadGeneralDataAndCheckIdentifiers(const std::string& first, const std::string& second);
    std::optional<ExportOutcome> CheckSelection(const std::vector<int>& selection);
    ExportOutcome ExportLists(const std::vector<int>& selection);
    const OfferedList& SelectedList(int row) const;
    // Moves DISTINTE.xml to the list and sets its file names and order ids.
    ListInfo PlanSelectedList(const OfferedList& list, int index);
    bool SetUpList(const OfferedList& list, int index);
    ExportOutcome Package();
    std::string SettingsSection() const { return "Dati" + modeArgument_; }
    // Banca.ini as the export saves it, read when not yet (IniTextError,
    // FileError), with this mode's identifiers set; IniTextError when the
    // host's encoding lacks a character of the file so changed.
    platform::IniFile SettingsWithIdentifiers(const std::string& first, const std::string& second);

    std::string modeArgument_;
    const BankMode* mode_;
    platform::Ui& ui_;
    SessionPaths paths_;
    std::unique_ptr<platform::IniFile> settings_;
    BankData data_;
    RunValues run_;
    std::vector<OfferedList> offered_;
    std::vector<std::string> logNamesUsed_;
    std::map<std::string, std::string> typedSettings_;
};

}  // namespace bankexport
