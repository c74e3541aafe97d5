#pragma once
// A window described once, as a table: every control with its kind, name,
// parent, caption, alignment and designed bounds (pixels at 96 DPI, relative
// to the parent's client area). The Qt and the Win32 backends both draw a form
// from its table; what a click does lives in the form's behaviour
// (form_behaviour.h), never in a backend.
//
// Placement follows the alignment rules of the host's own toolkit: controls
// aligned Top, Bottom, Left and Right take whole strips of their parent in
// table order, Client fills what is left, and a control with Align::None keeps
// its bounds, stretched with its parent on the sides it is anchored to. A
// hidden aligned control takes no room. Tab order is table order, and a
// parent stands in the table before its children.
#include <span>
#include <string_view>

namespace platform::forms {

enum class Kind {
    Panel,        // a plain container
    Label,
    Edit,         // a one-line text box
    Password,     // an Edit showing bullets
    Memo,         // a multi-line text box; Tab leaves it
    Button,
    CheckBox,
    RadioGroup,   // a captioned frame of radio buttons, `columns` wide; items from `items` or set at run time
    Grid,         // a report list: column headers, full-row selection, several rows with CTRL/SHIFT
    DatePicker,   // a date that may stay empty, with a drop-down calendar (F4, Alt+Down)
    Pages,        // a page control without tabs: only its active page shows
    Page,         // a child of Pages
    ProgressBar,
};

enum class Align { None, Top, Bottom, Left, Right, Client };

// Sides of a control with Align::None that keep their distance from the same
// side of the parent when it resizes: anchored both ways it stretches, to the
// right (or bottom) only it moves.
enum Anchor : unsigned { kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8 };
constexpr unsigned kAnchorsDefault = kAnchorLeft | kAnchorTop;

enum class TextAlign { Left, Centre, Right };

struct Column {
    std::string_view caption;
    int width = 0;  // 0: as wide as its widest cell
    bool numeric = false;  // sorts as a number
};

struct Control {
    std::string_view name;      // the control's name: tests and behaviour find it by this
    Kind kind;
    std::string_view parent = {};   // empty: the form itself
    std::string_view caption = {};  // "&" marks the Alt+letter
    Align align = Align::None;
    int left = 0, top = 0, width = 0, height = 0;
    unsigned anchors = kAnchorsDefault;
    bool visible = true;
    bool enabled = true;
    bool isDefault = false;     // pressed by Enter anywhere in the form
    bool isCancel = false;      // pressed by Escape (otherwise Escape closes the form)
    bool wordWrap = false;      // labels
    bool checked = false;       // check boxes
    TextAlign textAlign = TextAlign::Left;
    int maxLength = 0;          // edits; 0: unlimited
    int fontPixels = 0;         // 0: the form's font
    int columns = 1;            // radio groups
    std::span<const std::string_view> items = {};  // radio groups with fixed items
    std::span<const Column> gridColumns = {};      // grids
    bool sortable = false;      // grids: a click on a header sorts
    std::string_view copyButton = {};  // grids: CTRL+C in the grid presses this button
};

struct Form {
    std::string_view name;
    std::string_view caption = {};  // empty: the application title
    int clientWidth = 0;
    int clientHeight = 0;
    std::string_view fontFamily = "Tahoma";
    int fontPixels = 11;        // character height; 11 px is 8 points at 96 DPI
    bool dialog = false;        // a dialog frame (no minimise button), not a main window
    bool stayOnTop = false;
    bool resizable = false;     // a sizeable border: the layout follows the new client size
    bool minimizeBox = true;    // false: the title bar has only the close button
    std::string_view statusLabel = {};  // the label the Ui's status texts go to (empty: none)
    std::span<const Control> controls = {};

    const Control* Find(std::string_view controlName) const {
        for (const Control& control : controls)
            if (control.name == controlName) return &control;
        return nullptr;
    }
};

}  // namespace platform::forms
