/*
 * Subclasses edits, grids and date pickers so that certain keys are handled before the control
 * sees them. Each Watch function installs one procedure under its own id, and messages it does not
 * consume go on through DefSubclassProc. The edit and grid procedures own a heap object passed as
 * their reference data and free it at WM_NCDESTROY; the date picker's has no state.
 */
#include "platform/win32/form_keys.h"

#include <commctrl.h>

namespace platform::win32 {
namespace {

struct Watch {
    bool memo;
    // An empty filter lets every character through.
    CharFilter accepts;
    wchar_t highSurrogate = 0;  // the first half of a character beyond U+FFFF
};

constexpr UINT_PTR kWatchId = 1;

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* watch = reinterpret_cast<Watch*>(data);
    switch (message) {
        case WM_GETDLGCODE: {
            // The control answers first; for Tab and Escape in a memo the bits that claim the key
            // are then removed. The lParam is null when the query is not about a particular
            // message.
            LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam);
            const auto* key = reinterpret_cast<const MSG*>(lParam);
            if (watch->memo && key != nullptr && key->message == WM_KEYDOWN &&
                (key->wParam == VK_TAB || key->wParam == VK_ESCAPE))
                code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
            return code;
        }
        case WM_CHAR: {
            const auto unit = static_cast<wchar_t>(wParam);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // WM_CHAR brings such a character in two halves. The first is held back until the
                // second arrives, so the filter judges the whole character.
                watch->highSurrogate = unit;
                return 0;
            }
            char32_t character = unit;
            if (unit >= 0xDC00 && unit <= 0xDFFF && watch->highSurrogate != 0) {
                // For example, D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                character = 0x10000 + ((static_cast<char32_t>(watch->highSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
            }
            const wchar_t high = watch->highSurrogate;
            // Forgotten whatever comes next, so a first half without its second cannot join a
            // later character.
            watch->highSurrogate = 0;
            // Control codes such as Backspace also arrive as WM_CHAR, so the filter is asked about
            // them too.
            if (watch->accepts && !watch->accepts(character)) return 0;
            // The edit has not yet received the first half, so it goes in ahead of the second.
            if (character > 0xFFFF) DefSubclassProc(hwnd, WM_CHAR, high, lParam);
            return DefSubclassProc(hwnd, message, wParam, lParam);
        }
        case WM_NCDESTROY:
            // The subclass goes before its data, so the procedure cannot be called again with a
            // freed pointer.
            RemoveWindowSubclass(hwnd, EditProc, kWatchId);
            delete watch;
            return DefSubclassProc(hwnd, message, wParam, lParam);
        default: return DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

constexpr UINT_PTR kCopyId = 2;

LRESULT CALLBACK GridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* copy = reinterpret_cast<std::function<void()>*>(data);
    switch (message) {
        case WM_KEYDOWN:
            // The high bit of GetKeyState tells that CTRL is down. The key is consumed here and
            // does not reach the list view.
            if (wParam == 'C' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
                (*copy)();
                return 0;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, GridProc, kCopyId);
            delete copy;
            break;
        default: break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

constexpr UINT_PTR kDateId = 3;

bool CalendarOpen(HWND picker) {
    // The picker has a month calendar window only while it is dropped down, so null means closed.
    HWND calendar = reinterpret_cast<HWND>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0));
    return calendar != nullptr && IsWindowVisible(calendar);
}

LRESULT CALLBACK DatePickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    const bool opens = (message == WM_KEYDOWN && wParam == VK_F4) ||
                       (message == WM_SYSKEYDOWN && (wParam == VK_DOWN || wParam == VK_UP));
    if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, DatePickerProc, kDateId);
    // With the calendar already open the key belongs to the control alone, and no click is
    // imitated.
    if (!opens || CalendarOpen(hwnd)) return DefSubclassProc(hwnd, message, wParam, lParam);
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    if (!CalendarOpen(hwnd)) {
        // The control did not open it: a click on its drop-down button does.
        RECT client{};
        GetClientRect(hwnd, &client);
        // The middle of the button at the right edge: a client width of 200 and a scroll bar width
        // of 17 give 200 - 8 - 2 = 190.
        const LPARAM at = MAKELPARAM(client.right - GetSystemMetrics(SM_CXVSCROLL) / 2 - 2, client.bottom / 2);
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
    }
    return result;
}

}  // namespace

void WatchDatePickerKeys(HWND picker) { SetWindowSubclass(picker, DatePickerProc, kDateId, 0); }

void WatchGridCopy(HWND grid, std::function<void()> copy) {
    // The copy on the heap belongs to the subclass from here on, and GridProc deletes it with the
    // window.
    SetWindowSubclass(grid, GridProc, kCopyId, reinterpret_cast<DWORD_PTR>(new std::function<void()>(std::move(copy))));
}

void WatchEditKeys(HWND edit, bool memo, CharFilter accepts) {
    SetWindowSubclass(edit, EditProc, kWatchId, reinterpret_cast<DWORD_PTR>(new Watch{memo, std::move(accepts)}));
}

}  // namespace platform::win32
