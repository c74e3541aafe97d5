// What a behaviour reads and sets through the FormView of a Win32 form.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <cstring>

#include "platform/text/wide_text.h"
#include "platform/win32/form_dates.h"
#include "platform/win32/form_grid.h"
#include "platform/win32/form_window.h"
#include "platform/win32/native_text.h"

namespace platform::win32 {

using forms::Kind;

namespace {

// The buttons of radio group n have the ids kFirstItemId + n * kItemsPerGroup + item.
constexpr int kFirstItemId = 20000;
// SetItems stops creating buttons at this count, so the ids of one group cannot run into the range
// of the next.
constexpr int kItemsPerGroup = 100;

}  // namespace

// An empty name stands for the form itself and gives its title. A radio group keeps its caption on
// the frame, not on the holder, and a memo's line ends come back as "\n", the reverse of what
// SetText does.
std::string FormWindow::Text(std::string_view control) const {
    if (control.empty()) return WindowText(hwnd_);
    const size_t index = IndexOf(control);
    const Native& native = natives_[index];
    switch (form_.controls[index].kind) {
        case Kind::DatePicker: return DatePickerText(native.hwnd);
        case Kind::RadioGroup: return WindowText(native.frame);
        case Kind::Memo: return WithoutCr(WindowText(native.hwnd));
        default: return WindowText(native.hwnd);
    }
}

void FormWindow::SetText(std::string_view control, const std::string& text) {
    if (control.empty()) {
        SetWindowTextW(hwnd_, Utf8ToWide(text).c_str());
        return;
    }
    const size_t index = IndexOf(control);
    const Native& native = natives_[index];
    switch (form_.controls[index].kind) {
        case Kind::DatePicker: SetDatePickerText(native.hwnd, text); return;
        case Kind::RadioGroup: SetWindowTextW(native.frame, Utf8ToWide(text).c_str()); return;
        case Kind::Memo: SetWindowTextW(native.hwnd, Utf8ToWide(WithCrLf(text)).c_str()); return;
        default:
            SetWindowTextW(native.hwnd, Utf8ToWide(text).c_str());
            // FitText measures the text it reads back from the window, so it has to run after the
            // new text is set. For kinds without a text to fit it returns at once.
            FitText(index);
            // The work that set a status text goes on synchronously: show it now.
            if (form_.controls[index].kind == Kind::Label) UpdateWindow(native.hwnd);
            return;
    }
}

// A box in the indeterminate state reads as not checked.
bool FormWindow::Checked(std::string_view control) const {
    return SendMessageW(At(control).hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void FormWindow::SetChecked(std::string_view control, bool checked) {
    SendMessageW(At(control).hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Replaces all buttons of a radio group and leaves none of them checked. Items beyond the
// hundredth get no button.
void FormWindow::SetItems(std::string_view control, const std::vector<std::string>& items) {
    const size_t index = IndexOf(control);
    Native& native = natives_[index];
    for (HWND item : native.items) {
        // The entry goes before the window does: destroying sends messages at once, and the system
        // may later give the same handle value to another window.
        byHandle_.erase(item);
        DestroyWindow(item);
    }
    native.items.clear();
    native.itemIndex = -1;
    for (size_t i = 0; i < items.size() && i < static_cast<size_t>(kItemsPerGroup); ++i) {
        // The first button starts the group and is its Tab stop; the arrow
        // keys move among the others.
        const DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
        // For the group at table index 3, its third item gets 20000 + 3 * 100 + 2 = 20302.
        const int id = kFirstItemId + static_cast<int>(index) * kItemsPerGroup + static_cast<int>(i);
        HWND item = CreateWindowExW(0, WC_BUTTONW, Utf8ToWide(items[i]).c_str(), style, 0, 0, 0, 0, native.hwnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                    nullptr);
        native.items.push_back(item);
        byHandle_[item] = {index, static_cast<int>(i)};
    }
    // The buttons were created with no size and the system's default font, so they get font, place
    // and enabled state here. Without fonts or a form window this step is skipped.
    if (fonts_ != nullptr && hwnd_ != nullptr) {
        const auto font = reinterpret_cast<WPARAM>(FontOf(index));
        for (HWND item : native.items) SendMessageW(item, WM_SETFONT, font, TRUE);
        RECT area{};
        GetClientRect(native.hwnd, &area);
        ArrangeRadioItems(index, area);
        ApplyEnabled(index);
    }
}

// Asks the buttons themselves rather than native.itemIndex, which holds the item last reported and
// may lag behind a click. Gives -1 when none is checked.
int FormWindow::ItemIndex(std::string_view control) const {
    const Native& native = At(control);
    for (size_t i = 0; i < native.items.size(); ++i)
        if (SendMessageW(native.items[i], BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
    return -1;
}

// BM_SETCHECK does not clear the other buttons of a group, so each one is set in turn. An index
// out of range, such as -1, therefore unchecks them all.
void FormWindow::SetItemIndex(std::string_view control, int index) {
    Native& native = natives_[IndexOf(control)];
    for (size_t i = 0; i < native.items.size(); ++i)
        SendMessageW(native.items[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    // Setting a check by message raises no click notification, so the recorded item is brought up
    // to date here.
    native.itemIndex = index >= 0 && static_cast<size_t>(index) < native.items.size() ? index : -1;
}

void FormWindow::SetRows(std::string_view control, const std::vector<std::vector<std::string>>& rows) {
    const size_t index = IndexOf(control);
    Native& native = natives_[index];
    const forms::Control& described = form_.controls[index];
    FillGrid(native.hwnd, described.gridColumns, rows, Scale());
    // The new rows arrive in the caller's order; a sort column chosen earlier is applied again so
    // that the grid keeps its order across a refill.
    if (native.sortColumn >= 0) SortGrid(native.hwnd, described.gridColumns, native.sortColumn, native.ascending);
}

std::vector<int> FormWindow::SelectedRows(std::string_view control) const {
    return SelectedGridRows(At(control).hwnd);
}

// Answers from the stored flag, not from the native window's state.
bool FormWindow::Visible(std::string_view control) const { return placements_[IndexOf(control)].visible; }

void FormWindow::SetVisible(std::string_view control, bool visible) {
    // Stored first, so that the layout and the showing or hiding that follow both run with the new
    // value.
    placements_[IndexOf(control)].visible = visible;
    Arrange();
    ApplyVisibility();
}

bool FormWindow::Enabled(std::string_view control) const { return At(control).enabled; }

void FormWindow::SetEnabled(std::string_view control, bool enabled) {
    const size_t index = IndexOf(control);
    // The behaviour's wish is kept apart from the native state, because Wait runs ApplyEnabled
    // over the controls while busy and again afterwards. Enabled answers with this wish even
    // during a Wait.
    natives_[index].enabled = enabled;
    ApplyEnabled(index);
}

void FormWindow::SetMaxLength(std::string_view control, int length) {
    // Zero or less is sent as 0, which an edit control takes as its largest limit, not as "no
    // characters".
    SendMessageW(At(control).hwnd, EM_SETLIMITTEXT, length > 0 ? length : 0, 0);
}

void FormWindow::SetWidth(std::string_view control, int width) {
    // The table is const and may not change, so the width is altered in the form's own placement.
    placements_[IndexOf(control)].bounds.width = width;
    Arrange();
}

void FormWindow::SetFocus(std::string_view control) {
    const Native& native = At(control);
    HWND target = native.hwnd;
    // The holder of a radio group is just the parent of its buttons; focus goes to the checked
    // button, or to the first when none is checked. A group without items falls back to the
    // holder.
    if (!native.items.empty()) {
        const int item = ItemIndex(control);
        target = native.items[item >= 0 ? static_cast<size_t>(item) : 0];
    }
    // Through the dialog manager, which also moves the default button's frame.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
}

std::string FormWindow::ActivePage(std::string_view pages) const {
    const auto found = activePages_.find(IndexOf(pages));
    // A Pages control with no active page recorded gives an empty string.
    return found == activePages_.end() ? std::string() : std::string(form_.controls[found->second].name);
}

void FormWindow::SetActivePage(std::string_view pages, std::string_view page) {
    activePages_[IndexOf(pages)] = IndexOf(page);
    ApplyVisibility();
}

void FormWindow::SetClientSize(int width, int height) {
    // Set before the window is resized, since SetWindowPos can send messages to the form before it
    // returns, and they should find the new size.
    clientWidth_ = width;
    clientHeight_ = height;
    int outerWidth = 0, outerHeight = 0;
    OuterSize(width, height, &outerWidth, &outerHeight);
    SetWindowPos(hwnd_, nullptr, 0, 0, outerWidth, outerHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Arrange();
}

void FormWindow::SetOuterHeight(int height) {
    int outerWidth = 0, outerHeight = 0;
    OuterSize(clientWidth_, clientHeight_, &outerWidth, &outerHeight);
    // Taken in device pixels as the difference between outer and scaled client height.
    const int frame = outerHeight - forms::Scaled(clientHeight_, Scale());  // title bar and borders
    // Back to designed pixels. At 144 DPI (scale 1.5) with a frame of 40, a height of 500 becomes
    // 750, less 40 is 710, and 710 / 1.5 rounds to 473.
    clientHeight_ = static_cast<int>(std::lround((forms::Scaled(height, Scale()) - frame) / Scale()));
    SetClientSize(clientWidth_, clientHeight_);
}

void FormWindow::CopyToClipboard(const std::string& text) {
    // Converted before the clipboard is opened, so that a conversion that throws cannot leave it
    // open and locked to other programs.
    const std::wstring wide = Utf8ToWide(WithCrLf(text));
    // Opening fails while another program holds the clipboard; the copy is then dropped without a
    // message.
    if (!OpenClipboard(hwnd_)) return;
    EmptyClipboard();
    // The format needs a terminating null: "abc" takes (3 + 1) * 2 = 8 bytes.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the memory and it must not be freed here;
        // after a failure it is still ours.
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    }
    CloseClipboard();
}

}  // namespace platform::win32
