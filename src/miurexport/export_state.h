#pragma once
// The state that the export operations of miurexport share for the whole run,
// and the values the person chose on the window (or on the batch command line)
// that the operations read. One run serves one export; nothing here is reset
// between the steps of a click.
#include <optional>
#include <string>
#include <vector>

#include "platform/text/datetime.h"

namespace miurexport {

// The mode, the program's first argument, compared exactly.
enum class Mode {
    Management,       // "1": management data, annual programme on request
    ManagementSixMonth,  // "3": as "1", the archive name carries year and month digits
    FinalAccounts,    // "2": the final-accounts package
    StaffCostRegen,   // "4": regenerate the staff-cost model inside an archive
    None,             // anything else: the click only asks for a folder and opens it
};
Mode ModeFromArgument(const std::string& argument);

// How an export operation ended: it ran to its end, or it stopped at a
// condition it foresaw after telling the person why (the program then ends
// without opening the destination folder).
enum class Outcome { Completed, Stopped };

// Values of the final-accounts page (tsConsuntivo).
struct FinalAccountsPage {
    // Texts of the two date edits, as typed (ddDataApprovazione, ddDataRevisore).
    std::string DataApprovazioneTesto;
    std::string DataRevisoreTesto;
    // The same dates converted with the user's short date format; the driver
    // fills them before it calls the final-accounts export, which may rely on them.
    platform::TDateTime DataApprovazione = 0;
    platform::TDateTime DataRevisore = 0;
    // Item index of rgEsito: 0 "No", 1 "Sì", -1 when no item was chosen.
    int EsitoIndex = -1;
};

// The pages of pcDati, by index.
enum class Page { SceltaAnno = 0, Consuntivo = 1, ModKSost = 2, ViProAnn = 3 };

// The window's controls that start-up sets and the export reads.
struct FormChoices {
    bool PageControlVisible = false;  // pcDati
    Page ActivePage = Page::ViProAnn;

    bool cbViProAnn = false;  // "Esporta il file viproann.zip"
    bool ckZero = false;      // "Esporta importi a zero" (hidden, never ticked by a person)
    bool ckImpAcc = true;     // balance check of the projects
    // The year page (tsSceltaAnno) is shown when the accounting period
    // straddles two calendar years; rgAnno then holds the two years.
    std::vector<int> rgAnnoItems;
    int rgAnnoIndex = -1;
    FinalAccountsPage Consuntivo;

    // The calendar year chosen on the year page, when that page is the active
    // page of a visible page control.
    std::optional<int> SelectedYear() const;
    // The window's outer height set by start-up; 0 keeps the designed one.
    int WindowHeight = 0;
};

// The shared export state.
struct ExportState {
    std::string CartellaDestinazione;  // chosen folder, always ending with the separator
    std::string PercorsoArchivio;      // mode "4": the final-accounts archive chosen
    std::string CodiceScuola;
    int EsercizioFinanziario = 0;
    int ProgressivoFlusso = 0;
    int MeseRif = 0;
    std::string MeseRifTesto;  // MeseRif on two digits, "01" .. "12"
    int AnnoSolare = 0;
    // Accounting period; -1 when the input gives no date, 0 when it gives no record.
    platform::TDateTime InizioPeriodo = 0;
    platform::TDateTime FinePeriodo = 0;
    std::vector<std::string> ErroriProgramma;
    std::vector<std::string> ErroriGestione;
    std::string PercorsoGuida;  // the PDF guide opened after a package error
};

}  // namespace miurexport
