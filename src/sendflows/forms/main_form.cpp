/*
 * Describes the window as a constant table of controls. A control inside a panel names that panel
 * as its parent, and its position counts from the panel's corner. Three helpers turn a row or
 * button number into coordinates for the console panel, so the constants above them set the whole
 * grid. kMainForm joins the table to the size and the status label. The click handler recognises
 * the buttons by the same names, so a renamed one stops reacting unless both places change.
 */
#include "sendflows/forms/main_form.h"

#include <array>

#include "sendflows/flow_form.h"

namespace sendflows {
namespace {

using namespace platform::forms;

constexpr int kWidth = 772;
constexpr int kHeight = 698;
constexpr int kLogin = 122;
constexpr int kStatus = 19;
// What the two fixed panels leave for paTest: 698 - 122 - 19 = 557. The response box takes its
// height from this.
constexpr int kConsole = kHeight - kLogin - kStatus;

// The console: one edit a row, its label at the left; then the call buttons,
// four a row; the response below, taking what the window gives it.
constexpr int kRow = 26;
constexpr int kEditLeft = 72;
// Seven edit rows come first: 8 + 7 * 26 + 4 = 194. An eighth row needs the 7 raised, or the
// buttons would cover it.
constexpr int kButtonsTop = 8 + 7 * kRow + 4;
constexpr int kButtonWidth = 180;
constexpr int kButtonRow = 31;
// Three button rows fit above: 194 + 3 * 31 + 4 = 291. A thirteenth button would start a fourth
// row, over the response.
constexpr int kMemoTop = kButtonsTop + 3 * kButtonRow + 4;
constexpr unsigned kAcross = kAnchorLeft | kAnchorTop | kAnchorRight;

// The extra 4 brings the 13-high text level with the middle of its 21-high edit. The width, 72 -
// 12 = 60, ends 4 short of the edit.
constexpr Control ConsoleLabel(std::string_view name, std::string_view edit, int row) {
    return Control{.name = name, .kind = Kind::Label, .parent = "paTest", .caption = EditLabel(edit), .left = 8,
                   .top = 8 + row * kRow + 4, .width = kEditLeft - 12, .height = 13};
}
constexpr Control ConsoleEdit(std::string_view name, int row, int width = 200, unsigned anchors = kAnchorsDefault) {
    return Control{.name = name, .kind = Kind::Edit, .parent = "paTest", .left = kEditLeft, .top = 8 + row * kRow,
                   .width = width, .height = 21, .anchors = anchors};
}
// The index counts from 0, left to right and then down. Index 5 falls in column 1 of row 1: left 8
// + 186 = 194, top 194 + 31 = 225.
constexpr Control ConsoleButton(std::string_view name, std::string_view caption, int index) {
    return Control{.name = name, .kind = Kind::Button, .parent = "paTest", .caption = caption,
                   .left = 8 + (index % 4) * (kButtonWidth + 6), .top = kButtonsTop + (index / 4) * kButtonRow,
                   .width = kButtonWidth, .height = 25};
}

// The array's length is deduced, so adding a control needs no count changed. In row 3, edFile is
// 772 - 72 - 8 - 26 - 6 = 660 wide and ends at 732, 6 short of sbFile at 738. The right anchor on
// both keeps that gap when the window widens.
constexpr std::array kControls{
    Control{.name = "paLogin", .kind = Kind::Panel, .align = Align::Top, .height = kLogin},
    Control{.name = "laUserName", .kind = Kind::Label, .parent = "paLogin", .caption = EditLabel("edUserName"),
            .left = 24, .top = 20, .width = 80, .height = 13},
    Control{.name = "edUserName", .kind = Kind::Edit, .parent = "paLogin", .left = 110, .top = 16, .width = 220,
            .height = 21},
    Control{.name = "laPassword", .kind = Kind::Label, .parent = "paLogin", .caption = EditLabel("edPassword"),
            .left = 24, .top = 52, .width = 80, .height = 13},
    Control{.name = "edPassword", .kind = Kind::Password, .parent = "paLogin", .left = 110, .top = 48, .width = 220,
            .height = 21},
    // Annulla also stops a call in progress: it stays usable while the call runs.
    Control{.name = "buAnnulla", .kind = Kind::Button, .parent = "paLogin", .caption = "Annulla", .left = 110,
            .top = 84, .width = 100, .height = 25, .isCancel = true},
    Control{.name = "buOk", .kind = Kind::Button, .parent = "paLogin", .caption = "Ok", .left = 230, .top = 84,
            .width = 100, .height = 25, .isDefault = true},

    Control{.name = "paTest", .kind = Kind::Panel, .align = Align::Client},
    ConsoleLabel("laAnnoFin", "edAnnoFin", 0),
    ConsoleEdit("edAnnoFin", 0),
    ConsoleLabel("laAnnoScol", "edAnnoScol", 1),
    ConsoleEdit("edAnnoScol", 1),
    ConsoleLabel("laScuola", "edScuola", 2),
    ConsoleEdit("edScuola", 2),
    ConsoleLabel("laFile", "edFile", 3),
    ConsoleEdit("edFile", 3, kWidth - kEditLeft - 8 - 26 - 6, kAcross),
    Control{.name = "sbFile", .kind = Kind::Button, .parent = "paTest", .caption = "...", .left = kWidth - 8 - 26,
            .top = 8 + 3 * kRow, .width = 26, .height = 21, .anchors = kAnchorTop | kAnchorRight},
    ConsoleLabel("laMese", "edMese", 4),
    ConsoleEdit("edMese", 4),
    ConsoleLabel("laAttivita", "edAttivita", 5),
    ConsoleEdit("edAttivita", 5),
    ConsoleLabel("laId", "edId", 6),
    ConsoleEdit("edId", 6),
    ConsoleButton("buPA", "Invio PA", 0),
    ConsoleButton("buGestionale", "Invio Gestionale", 1),
    ConsoleButton("buConsuntivo", "Invio Consuntivo", 2),
    ConsoleButton("buDettElabFlusso", "Dett Elab Flusso", 3),
    ConsoleButton("buStatoInvio", "Stato Invio Flusso", 4),
    ConsoleButton("buCancella", "Cancella Flusso", 5),
    ConsoleButton("buPianoConti", "Piano dei Conti", 6),
    ConsoleButton("bu1Liv", "bu1Liv", 7),
    ConsoleButton("bu2Liv", "b21Liv", 8),
    ConsoleButton("bu3Liv", "bu3Liv", 9),
    ConsoleButton("Button1", "Lista Finanziamenti", 10),
    ConsoleButton("Button2", "Salva Lista Finanziamenti in cds", 11),
    Control{.name = "meResult", .kind = Kind::Memo, .parent = "paTest", .left = 8, .top = kMemoTop,
            .width = kWidth - 16, .height = kConsole - kMemoTop - 8, .anchors = kAcross | kAnchorBottom},

    Control{.name = "paStato", .kind = Kind::Panel, .align = Align::Bottom, .height = kStatus},
    Control{.name = "laStato", .kind = Kind::Label, .parent = "paStato", .left = 8, .top = 3, .width = kWidth - 16,
            .height = 13, .anchors = kAcross},
};

}  // namespace

// The caption and the size are the mode's, set at creation.
const platform::forms::Form kMainForm{.name = "Form1", .clientWidth = kWidth, .clientHeight = kHeight,
                                      .resizable = true, .statusLabel = "laStato", .controls = kControls};

}  // namespace sendflows
