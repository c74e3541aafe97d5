/*
 * Describes the main window as constant tables: the columns of the grid, the controls with their
 * places, and the form that joins them. Each panel is listed before the controls that name it as
 * parent, and positions are relative to that panel. MainBehaviour reaches the controls by the same
 * name strings, which the compiler does not check, so a renamed control must be renamed there too.
 * Texts, lengths and visibility given here are starting values, and several are replaced when the
 * window is created, according to the bank mode.
 */
#include "bankexport/forms/main_form.h"

#include <array>

namespace bankexport {
namespace {

using namespace platform::forms;

// Right-hand controls are placed back from this width with a margin of 8. buEsporta starts at 529
// - 8 - 90 = 431 and ends at 521, and buControlla starts at 335. The second identifier edit starts
// at 124, so widened to 200 it ends at 324, 11 short of that button.
constexpr int kWidth = 529;
// The grid takes what the strip leaves: 352 - 56 - 60 - 4 = 232, so from its top at 60 it ends at
// 292, 4 above the buttons' strip. This is the layout with paPannelloCodici hidden, as it starts.
constexpr int kHeight = 352;
// Serves both as the height of paPannelloPulsanti and in the grid's height, so the two change
// together. It must hold the lowest control of the strip, laVersione, which ends at 37 + 12 = 49.
constexpr int kButtonStrip = 56;
// For controls that stretch sideways but keep their height; the grid adds kAnchorBottom to grow
// downwards as well.
constexpr unsigned kAcross = kAnchorLeft | kAnchorTop | kAnchorRight;

// The order must match the cells FillGrid pushes for each list: number, date, bank. A column added
// or moved here needs the same change there. The two fixed widths take 400 of the grid's 513,
// which leaves 113 for the date and the grid's own edges.
constexpr std::array kListColumns{
    Column{.caption = "Progressivo Distinta", .width = 100, .numeric = true},
    Column{.caption = "Data"},
    Column{.caption = "Istituto Cassiere", .width = 300},
};

// The identifier edits are as wide as their widest caption; in mode "7" the
// second one widens to 200 and must still end before the buttons.
constexpr std::array kControls{
    Control{.name = "paPannelloGenerale", .kind = Kind::Panel, .align = Align::Client},
    Control{.name = "laInformation", .kind = Kind::Label, .parent = "paPannelloGenerale", .left = 8, .top = 8,
            .width = kWidth - 16, .height = 13, .anchors = kAcross},
    Control{.name = "Label1", .kind = Kind::Label, .parent = "paPannelloGenerale",
            .caption = "Per selezionare individualmente le distinte da cui estrarre i movimenti da trasmettere alla "
                       "banca fare un click del mouse sulla riga che interessa, tenendo premuto contemporaneamente il "
                       "tasto CTRL.",
            .left = 8, .top = 27, .width = kWidth - 16, .height = 28, .anchors = kAcross, .wordWrap = true},
    Control{.name = "grDistinte", .kind = Kind::Grid, .parent = "paPannelloGenerale", .left = 8, .top = 60,
            .width = kWidth - 16, .height = kHeight - kButtonStrip - 60 - 4,
            .anchors = kAcross | kAnchorBottom, .gridColumns = kListColumns},

    Control{.name = "paPannelloPulsanti", .kind = Kind::Panel, .align = Align::Bottom, .height = kButtonStrip},
    Control{.name = "laIdentificativo", .kind = Kind::Label, .parent = "paPannelloPulsanti", .left = 8, .top = 8,
            .width = 110, .height = 13},
    Control{.name = "edIdentificativo", .kind = Kind::Edit, .parent = "paPannelloPulsanti", .left = 8, .top = 24,
            .width = 110, .height = 21, .maxLength = 8},
    Control{.name = "laIdentificativoEnte", .kind = Kind::Label, .parent = "paPannelloPulsanti",
            .caption = "Identificativo Ente", .left = 124, .top = 8, .width = 110, .height = 13},
    Control{.name = "edIdentificativoEnte", .kind = Kind::Edit, .parent = "paPannelloPulsanti", .left = 124, .top = 24,
            .width = 110, .height = 21, .maxLength = 8},
    Control{.name = "buControlla", .kind = Kind::Button, .parent = "paPannelloPulsanti", .caption = "Controlla Dati",
            .left = kWidth - 8 - 90 - 6 - 90, .top = 6, .width = 90, .height = 25},
    Control{.name = "buEsporta", .kind = Kind::Button, .parent = "paPannelloPulsanti", .caption = "Confeziona Dati",
            .left = kWidth - 8 - 90, .top = 6, .width = 90, .height = 25, .isDefault = true},
    Control{.name = "laVersione", .kind = Kind::Label, .parent = "paPannelloPulsanti",
            .left = kWidth - 8 - 186, .top = 37, .width = 186, .height = 12, .textAlign = TextAlign::Right,
            .fontPixels = 9},
    // The codes of a mode's own settings (mode "15": the flow's SIOPE and A2A
    // codes), in a strip above the buttons shown only in that mode; below
    // them the working folder the lists come from, and its change.
    Control{.name = "paPannelloCodici", .kind = Kind::Panel, .align = Align::Bottom, .height = 76, .visible = false},
    Control{.name = "laCodiceSiope", .kind = Kind::Label, .parent = "paPannelloCodici", .caption = "Codice SIOPE",
            .left = 8, .top = 4, .width = 110, .height = 13},
    Control{.name = "edCodiceSiope", .kind = Kind::Edit, .parent = "paPannelloCodici", .left = 8, .top = 20,
            .width = 110, .height = 21, .maxLength = 15},
    Control{.name = "laTramiteEnte", .kind = Kind::Label, .parent = "paPannelloCodici", .caption = "Tramite ente (A2A)",
            .left = 124, .top = 4, .width = 110, .height = 13},
    Control{.name = "edTramiteEnte", .kind = Kind::Edit, .parent = "paPannelloCodici", .left = 124, .top = 20,
            .width = 110, .height = 21, .maxLength = 12},
    Control{.name = "laTramiteBanca", .kind = Kind::Label, .parent = "paPannelloCodici",
            .caption = "Tramite banca (A2A)", .left = 240, .top = 4, .width = 110, .height = 13},
    Control{.name = "edTramiteBanca", .kind = Kind::Edit, .parent = "paPannelloCodici", .left = 240, .top = 20,
            .width = 110, .height = 21, .maxLength = 12},
    // Signing the flows before they are delivered, with the certificate chosen.
    Control{.name = "cbFirma", .kind = Kind::CheckBox, .parent = "paPannelloCodici", .caption = "Firma i flussi",
            .left = 362, .top = 2, .width = 159, .height = 17},
    Control{.name = "buCertificato", .kind = Kind::Button, .parent = "paPannelloCodici", .caption = "Certificato...",
            .left = 362, .top = 19, .width = 80, .height = 23},
    Control{.name = "laCertificato", .kind = Kind::Label, .parent = "paPannelloCodici", .left = 446, .top = 24,
            .width = 75, .height = 13},
    Control{.name = "laCartellaLavoro", .kind = Kind::Label, .parent = "paPannelloCodici", .left = 8, .top = 53,
            .width = kWidth - 8 - 6 - 110 - 8, .height = 13},
    Control{.name = "buCambiaCartella", .kind = Kind::Button, .parent = "paPannelloCodici",
            .caption = "Cambia cartella...", .left = kWidth - 8 - 110, .top = 47, .width = 110, .height = 25},
};

}  // namespace

// The header's extern declaration gives this constant external linkage; without it, a const at
// namespace scope would be visible in this source alone. The statusLabel must name a control of
// the table, here the label that Created sets to the ready text.
const platform::forms::Form kMainForm{.name = "fmExpBancheMain", .caption = "Esportazione tracciati per le banche",
                                      .clientWidth = kWidth, .clientHeight = kHeight, .statusLabel = "laInformation",
                                      .controls = kControls};

}  // namespace bankexport
