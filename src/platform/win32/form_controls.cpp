/*
 * Turns a table row that describes a control into a window class and styles, and works out where
 * radio buttons stand. StyleFor chooses by kind, with small helpers for alignment and mnemonics.
 * Panels, pages and radio groups share one container class whose procedure forwards the children's
 * messages to its parent, so nested containers relay them level by level up to the form. The only
 * state kept is the class name, registered once.
 */
#include "platform/win32/form_controls.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/forms/form_layout.h"

namespace platform::win32 {

using forms::Kind;

namespace {

// Word wrap is a choice only for left-aligned text: SS_CENTER and SS_RIGHT wrap by themselves.
DWORD LabelAlignment(const forms::Control& control) {
    switch (control.textAlign) {
        case forms::TextAlign::Centre: return SS_CENTER;
        case forms::TextAlign::Right: return SS_RIGHT;
        case forms::TextAlign::Left: break;
    }
    return control.wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

DWORD EditAlignment(const forms::Control& control) {
    switch (control.textAlign) {
        case forms::TextAlign::Centre: return ES_CENTER;
        case forms::TextAlign::Right: return ES_RIGHT;
        case forms::TextAlign::Left: break;
    }
    return ES_LEFT;
}

// Controls notify their direct parent, which may be a container instead of the form. The form's
// answer is returned as it is, because the colour messages expect a brush back and some
// notifications act on the result.
LRESULT CALLBACK ContainerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            // The form handles every event of its controls, however deep.
            return SendMessageW(GetParent(hwnd), message, wParam, lParam);
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

bool ShowsMnemonic(const forms::Control& control) {
    if (control.kind != Kind::Label) return true;
    return control.caption.find('&') != std::string_view::npos;
}

NativeStyle StyleFor(const forms::Control& control) {
    const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
    switch (control.kind) {
        case Kind::Panel:
        case Kind::Pages:
        case Kind::Page:
            return {ContainerClass(), child | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case Kind::RadioGroup:
            // Not clipping its group box, which leaves its inside for the
            // holder to paint.
            return {ContainerClass(), child, WS_EX_CONTROLPARENT};
        case Kind::Label:
            // A label without "&" in its table caption gets SS_NOPREFIX, so a text set later, such
            // as "A & B", keeps its "&" instead of underlining the next character.
            return {WC_STATICW, child | LabelAlignment(control) | (ShowsMnemonic(control) ? 0u : SS_NOPREFIX), 0};
        case Kind::Edit:
            return {WC_EDITW, child | WS_TABSTOP | ES_AUTOHSCROLL | EditAlignment(control), WS_EX_CLIENTEDGE};
        case Kind::Password:
            return {WC_EDITW, child | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, WS_EX_CLIENTEDGE};
        case Kind::Memo:
            // ES_WANTRETURN makes Enter start a new line; without it the dialog manager would
            // press the default button.
            return {WC_EDITW,
                    child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                        EditAlignment(control),
                    WS_EX_CLIENTEDGE};
        case Kind::Button:
            return {WC_BUTTONW, child | WS_TABSTOP | (control.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
        case Kind::CheckBox:
            return {WC_BUTTONW, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
        case Kind::Grid:
            return {WC_LISTVIEWW, child | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | (control.sortable ? 0u : LVS_NOSORTHEADER),
                    WS_EX_CLIENTEDGE};
        case Kind::DatePicker:
            return {DATETIMEPICK_CLASSW, child | WS_TABSTOP | DTS_SHORTDATEFORMAT | DTS_SHOWNONE, 0};
        case Kind::ProgressBar:
            return {PROGRESS_CLASSW, child | PBS_SMOOTH, 0};
    }
    return {WC_STATICW, child, 0};
}

const wchar_t* ContainerClass() {
    // The static initialiser registers the class on the first call; later calls just return the
    // name.
    static const wchar_t* const name = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ContainerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // Windows takes a system colour index plus one in place of a brush, so that index 0 is not
        // mistaken for a null brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = L"KormaValeFormContainer";
        RegisterClassExW(&windowClass);
        return windowClass.lpszClassName;
    }();
    return name;
}

// Example at scale 1: 5 items, 2 columns, a 200 by 100 area at the origin and a line height of 13.
// Each column takes 3 items, an item is (200 - 10) / 2 = 95 wide, free is 100 - 13 - 5 = 82, so
// each is 27 high and the first starts at y 14. Item 3 opens the second column at left 103, right
// 194.
std::vector<RECT> RadioItemRects(size_t count, int columns, const RECT& area, int lineHeight, double scale) {
    std::vector<RECT> rects;
    if (count == 0) return rects;
    const int width = area.right - area.left, height = area.bottom - area.top;
    // Zero or negative columns count as one, which also keeps the divisions below valid.
    const int cols = std::max(columns, 1);
    const int perColumn = static_cast<int>((count + cols - 1) / cols);
    const int margin = forms::Scaled(8, scale);
    const int itemWidth = (width - forms::Scaled(10, scale)) / cols;
    const int free = height - lineHeight - forms::Scaled(5, scale);
    // In a group too low for its items free may be zero or negative; one pixel is the least
    // height.
    const int itemHeight = std::max(free / perColumn, 1);
    // Pixels left over by the division are split, half of them going above the first item.
    const int top = lineHeight + forms::Scaled(1, scale) + (free % perColumn) / 2;
    for (size_t i = 0; i < count; ++i) {
        const int column = static_cast<int>(i) / perColumn, row = static_cast<int>(i) % perColumn;
        const int left = area.left + column * itemWidth + margin;
        const int y = area.top + top + row * itemHeight;
        rects.push_back(RECT{left, y, left + itemWidth - margin / 2, y + itemHeight});
    }
    return rects;
}

}  // namespace platform::win32
