/*
 * Lays out the report dialog: a summary strip at the top, a button strip at the bottom and the
 * grid of findings in between. The column captions come from kFindingColumns, which also heads the
 * copied text, so both change together. OrderCheckBehaviour reaches the controls by name.
 */
#include "bankexport/forms/order_check_form.h"

#include <array>

#include "bankexport/order_check.h"

namespace bankexport {
namespace {

using namespace platform::forms;

// The grid is 800 - 16 = 784 wide and the first five columns take 470 of it, which leaves 314 for
// the last one.
constexpr int kWidth = 800;
constexpr int kHeight = 420;
constexpr int kSummaryStrip = 52;
// Buttons 25 high, placed 8 from the top, leave 41 - 8 - 25 = 8 below them.
constexpr int kButtonStrip = 41;

// Values and problems can be long: their columns show the start, the cell's
// tooltip the whole text.
constexpr std::array kColumns{
    Column{.caption = kFindingColumns[0], .width = 60, .numeric = true},
    Column{.caption = kFindingColumns[1], .width = 70},
    Column{.caption = kFindingColumns[2], .width = 60, .numeric = true},
    Column{.caption = kFindingColumns[3], .width = 100},
    Column{.caption = kFindingColumns[4], .width = 180},
    Column{.caption = kFindingColumns[5]},
};

// The two strips have fixed heights and the middle panel takes the rest, so the grid, anchored on
// all four sides, is the part that grows in height with the dialog. Its 420 - 52 - 41 = 327 fills
// that panel at the starting size.
constexpr std::array kControls{
    Control{.name = "paRiepilogo", .kind = Kind::Panel, .align = Align::Top, .height = kSummaryStrip},
    // Three lines: the summary, and the file it was saved in.
    Control{.name = "laRiepilogo", .kind = Kind::Label, .parent = "paRiepilogo", .left = 8, .top = 8,
            .width = kWidth - 16, .height = 40, .anchors = kAnchorLeft | kAnchorTop | kAnchorRight, .wordWrap = true},
    Control{.name = "paProblemi", .kind = Kind::Panel, .align = Align::Client},
    Control{.name = "grProblemi", .kind = Kind::Grid, .parent = "paProblemi", .left = 8, .top = 0, .width = kWidth - 16,
            .height = kHeight - kSummaryStrip - kButtonStrip,
            .anchors = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom, .gridColumns = kColumns,
            .sortable = true, .copyButton = "buCopia"},
    Control{.name = "paPulsanti", .kind = Kind::Panel, .align = Align::Bottom, .height = kButtonStrip},
    Control{.name = "buCopia", .kind = Kind::Button, .parent = "paPulsanti", .caption = "&Copia", .left = 8, .top = 8,
            .width = 90, .height = 25},
    Control{.name = "buSalva", .kind = Kind::Button, .parent = "paPulsanti", .caption = "&Salva CSV...", .left = 104,
            .top = 8, .width = 90, .height = 25},
    Control{.name = "buChiudi", .kind = Kind::Button, .parent = "paPulsanti", .caption = "Chiudi",
            .left = kWidth - 8 - 90, .top = 8, .width = 90, .height = 25, .anchors = kAnchorTop | kAnchorRight,
            .isDefault = true, .isCancel = true},
};

}  // namespace

// Opened by MainBehaviour::Check, which lends it a behaviour object that lives only until
// ShowModal returns.
const platform::forms::Form kOrderCheckForm{.name = "fmControlloDati", .caption = "Controllo dati delle distinte",
                                            .clientWidth = kWidth, .clientHeight = kHeight, .dialog = true,
                                            .resizable = true, .controls = kControls};

}  // namespace bankexport
