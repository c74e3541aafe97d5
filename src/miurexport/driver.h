#pragma once
// The export operations of the main window, without the window: start-up per
// mode (FormCreate), the choice of the archive of mode "4" (buSelectClick) and
// the export driver (buEsportaClick). The window and batch mode both drive
// this class; it talks to the person only through the Ui.
#include <optional>
#include <string>

#include "miurexport/export_state.h"
#include "platform/datasets/dataset.h"
#include "platform/ui/ui.h"

namespace miurexport {

// How a click of "Confeziona Dati" ended.
enum class ClickEnd {
    Completed,   // the export ran to its end and every archive asked for was built
    Withheld,    // it ran to its end, but error lines kept an archive from being built
    Stopped,     // a foreseen condition stopped it (a message said why)
    KeptOpen,    // an early end that leaves the window open (missing dates or archive)
    Cancelled,   // the folder dialog was cancelled
};

// Whether the window closes after that end (the program then ends).
inline bool ClosesWindow(ClickEnd end) { return end != ClickEnd::KeptOpen; }

class Exporter {
public:
    Exporter(Mode mode, platform::Ui& ui);

    Mode GetMode() const { return mode_; }
    ExportState& State() { return state_; }
    const ExportState& State() const { return state_; }

    // Start-up per mode: fills `form` (page, check boxes, year page) and the
    // accounting period. An input error is thrown after `form` and the state
    // received what the steps before it set.
    void Avvio(FormChoices& form);

    // "&Seleziona" (mode "4"): loads "C_MODM.xml" from the working folder,
    // then asks for the archive; true when one was chosen (PercorsoArchivio set).
    bool SelezionaArchivio();

    // "Confeziona Dati". Platform errors are thrown: the caller shows them and
    // keeps the window open; the status then says the export was interrupted,
    // no longer the step it had reached.
    ClickEnd Esporta(FormChoices& form);

private:
    ClickEnd EsportaModo(FormChoices& form);
    ClickEnd EsportaFlussiMensili(const FormChoices& form);
    ClickEnd EsportaConsuntivoClick(FormChoices& form);
    ClickEnd RigeneraModelloMClick();

    Mode mode_;
    platform::Ui& ui_;
    ExportState state_;
    // csTemp of mode "4": the Model M dataset loaded when the archive is chosen.
    std::optional<platform::Dataset> modelloM_;
};

// The texts the window and batch mode show.
inline constexpr const char* kStatusStart = "Premere il pulsante \"Confeziona Dati\" per avviare l'operazione";
inline constexpr const char* kStatusInterrupted = "Esportazione interrotta da un errore";
inline constexpr const char* kChooseFolderCaption = "Scegli la cartella di destinazione";
inline constexpr const char* kWindowCaption = "2007 - Esportazione Flussi di cassa MIUR C.M. n\xC2\xB0" "30/2003";
inline constexpr const char* kApplicationTitle = "miurexport";


}  // namespace miurexport
