/*
 * Describes the exporter's window as constant data: a table of controls and the form record that
 * refers to it. Each control names its parent, and one without a parent lies directly on the form.
 * The four pages of pcDati must keep the order and names that main_behaviour.cpp uses to turn a
 * page index into a name and back. The checked and visible values here are only starting values,
 * as ShowChoices sets the check boxes and the visibility of pcDati once start-up has run.
 */
#include "miurexport/forms/main_form.h"

#include <array>

#include "miurexport/driver.h"

namespace miurexport {
namespace {

using namespace platform::forms;

// Positions on the right are worked out from this width. buEsporta starts at 425 - 4 - 99 = 322
// and ends 4 short of the edge; buAvanzate starts at 219 and ends at 318, leaving a gap of 4
// between them. The fixed numbers of buSelect (332 + 85) and ckZero (220 + 197) both end at 417, 8
// short of the edge, and must be changed by hand if the width changes.
constexpr int kWidth = 425;
// The top panel takes 25 and the bottom one 29, which leaves 62 for pcDati; rgEsito, the lowest
// control on its page, ends at 2 + 56 = 58. Start-up can replace the height through WindowHeight.
constexpr int kHeight = 116;
// Anchored left and right, a control stretches with the window instead of keeping its width.
constexpr unsigned kAcross = kAnchorLeft | kAnchorTop | kAnchorRight;
// The order matters: ReadChoices passes on the selected index, 0 for the first item and 1 for the
// second. The escapes are the UTF-8 bytes of the accented letter, so the caption does not depend
// on the encoding of the source file.
constexpr std::string_view kOutcomes[] = {"No", "S\xC3\xAC"};

// The pages stand in the table in the order of their indexes (Page).
constexpr std::array kControls{
    Control{.name = "paPannelloGenerale", .kind = Kind::Panel, .align = Align::Top, .height = 25},
    Control{.name = "laInformation", .kind = Kind::Label, .parent = "paPannelloGenerale", .left = 8, .top = 6,
            .width = kWidth - 16, .height = 13, .anchors = kAcross},

    Control{.name = "pcDati", .kind = Kind::Pages, .align = Align::Client, .visible = false},
    Control{.name = "tsSceltaAnno", .kind = Kind::Page, .parent = "pcDati"},
    Control{.name = "rgAnno", .kind = Kind::RadioGroup, .parent = "tsSceltaAnno",
            .caption = "Scegliere l'anno solare a cui appartiene il mese da esportare", .align = Align::Client,
            .columns = 2},

    Control{.name = "tsConsuntivo", .kind = Kind::Page, .parent = "pcDati"},
    Control{.name = "laDataApprovazione", .kind = Kind::Label, .parent = "tsConsuntivo",
            .caption = "Approvazione Consiglio", .left = 8, .top = 8, .width = 130, .height = 13},
    Control{.name = "ddDataApprovazione", .kind = Kind::DatePicker, .parent = "tsConsuntivo", .left = 142, .top = 4,
            .width = 90, .height = 21},
    Control{.name = "laDataRevisore", .kind = Kind::Label, .parent = "tsConsuntivo",
            .caption = "Parere revisore dei conti", .left = 8, .top = 36, .width = 130, .height = 13},
    Control{.name = "ddDataRevisore", .kind = Kind::DatePicker, .parent = "tsConsuntivo", .left = 142, .top = 32,
            .width = 90, .height = 21},
    Control{.name = "rgEsito", .kind = Kind::RadioGroup, .parent = "tsConsuntivo",
            .caption = "Esito parere revisore dei conti", .left = 245, .top = 2, .width = kWidth - 8 - 245,
            .height = 56, .columns = 2, .items = kOutcomes},

    Control{.name = "tsModKSost", .kind = Kind::Page, .parent = "pcDati"},
    Control{.name = "laSelezione", .kind = Kind::Label, .parent = "tsModKSost", .caption = "Selezionare il vidcons.zip:",
            .left = 8, .top = 6, .width = 200, .height = 13},
    Control{.name = "edPath", .kind = Kind::Edit, .parent = "tsModKSost", .left = 8, .top = 24, .width = 318,
            .height = 21, .enabled = false},
    Control{.name = "buSelect", .kind = Kind::Button, .parent = "tsModKSost", .caption = "&Seleziona", .left = 332,
            .top = 22, .width = 85, .height = 25},

    Control{.name = "tsViProAnn", .kind = Kind::Page, .parent = "pcDati"},
    Control{.name = "cbViProAnn", .kind = Kind::CheckBox, .parent = "tsViProAnn",
            .caption = "Esporta il file viproann.zip", .left = 8, .top = 8, .width = 200, .height = 17},
    Control{.name = "ckZero", .kind = Kind::CheckBox, .parent = "tsViProAnn", .caption = "Esporta importi a zero",
            .left = 220, .top = 8, .width = 197, .height = 17, .visible = false},
    Control{.name = "ckImpAcc", .kind = Kind::CheckBox, .parent = "tsViProAnn",
            .caption = "Abilita controllo \"Impegnato <= (Accertato + Avanzo)\" nei singoli progetti", .left = 8,
            .top = 32, .width = kWidth - 16, .height = 17, .checked = true},

    Control{.name = "paPannelloPulsanti", .kind = Kind::Panel, .align = Align::Bottom, .height = 29},
    Control{.name = "laVersione", .kind = Kind::Label, .parent = "paPannelloPulsanti", .left = 8, .top = 9,
            .width = 150, .height = 12, .fontPixels = 9},
    Control{.name = "buAvanzate", .kind = Kind::Button, .parent = "paPannelloPulsanti", .caption = "Opzioni avanzate",
            .left = kWidth - 4 - 99 - 4 - 99, .top = 1, .width = 99, .height = 27, .visible = false, .enabled = false},
    Control{.name = "buEsporta", .kind = Kind::Button, .parent = "paPannelloPulsanti", .caption = "Confeziona Dati",
            .left = kWidth - 4 - 99, .top = 1, .width = 99, .height = 27, .isDefault = true},
};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without that
// include it would be local to this file. `statusLabel` must name a control of the table.
const platform::forms::Form kMainForm{.name = "fmExpMIURMain", .caption = kWindowCaption, .clientWidth = kWidth,
                                      .clientHeight = kHeight, .minimizeBox = false, .statusLabel = "laInformation",
                                      .controls = kControls};

}  // namespace miurexport
