#pragma once
// Windows window tests: the texts of a form that its controls would not show
// whole with the font in use, measured as the system draws them.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/form_layout.h"
#include "platform/text/wide_text.h"
#include "platform/ui/message_texts.h"
#include "platform/win32/form_controls.h"
#include "platform/win32/form_window.h"
#include "platform/win32/message_box.h"
#include "support/scripted_ui.h"
#include "support/win32_input.h"
#include "support/window_picture.h"

namespace test_support {

namespace detail {

inline std::wstring TextOf(HWND hwnd) {
    wchar_t text[1024] = L"";
    GetWindowTextW(hwnd, text, 1024);
    return text;
}

// The size `text` takes in the control's font; wrapped at `wrapWidth` when given.
inline SIZE Measure(HWND control, const std::wstring& text, UINT format, int wrapWidth = 0) {
    HDC dc = GetDC(control);
    HGDIOBJ was = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, wrapWidth > 0 ? wrapWidth : 10000, 0};
    DrawTextW(dc, text.c_str(), -1, &r, format | DT_CALCRECT | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, was);
    ReleaseDC(control, dc);
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace detail

// Every visible text of `window` that would be cut, as "name 'text'": labels
// (wrapped ones by height), buttons, check boxes, radio items, group
// captions, date pickers, one-line edits, grid headers; and any control
// reaching past its parent's edge.
inline std::vector<std::string> CutTexts(const platform::win32::FormWindow& window) {
    using platform::forms::Kind;
    std::vector<std::string> cut;
    const double scale = window.Scale();
    const auto report = [&](std::string_view name, const std::wstring& text) {
        cut.push_back(std::string(name) + " '" + platform::WideToUtf8(text) + "'");
    };
    for (const platform::forms::Control& control : window.Table().controls) {
        HWND hwnd = window.ControlHandle(control.name);
        if (hwnd == nullptr || !IsWindowVisible(hwnd)) continue;
        RECT own{}, parent{};
        GetWindowRect(hwnd, &own);
        GetClientRect(GetParent(hwnd), &parent);
        MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&own), 2);
        if (own.left < 0 || own.top < 0 || own.right > parent.right || own.bottom > parent.bottom) {
            report(control.name, L"past its parent's edge");
            continue;
        }
        RECT client{};
        GetClientRect(hwnd, &client);
        const UINT prefix = platform::win32::ShowsMnemonic(control) ? 0 : DT_NOPREFIX;
        const std::wstring text = detail::TextOf(hwnd);
        const int box = GetSystemMetrics(SM_CXMENUCHECK) + platform::forms::Scaled(6, scale);
        switch (control.kind) {
            case Kind::Label: {
                if (text.empty()) break;
                const SIZE size = detail::Measure(hwnd, text, prefix, control.wordWrap ? client.right : 0);
                if (size.cx > client.right || size.cy > client.bottom) report(control.name, text);
                break;
            }
            case Kind::Button:
                // Inside the button's raised edge.
                if (detail::Measure(hwnd, text, 0).cx + platform::forms::Scaled(6, scale) > client.right)
                    report(control.name, text + L" (" + std::to_wstring(detail::Measure(hwnd, text, 0).cx) + L" of " +
                                              std::to_wstring(client.right) + L")");
                break;
            case Kind::CheckBox:
                if (detail::Measure(hwnd, text, 0).cx + box > client.right) report(control.name, text);
                break;
            case Kind::Edit:
                if (detail::Measure(hwnd, text, DT_NOPREFIX).cx + platform::forms::Scaled(4, scale) > client.right)
                    report(control.name, text);
                break;
            case Kind::DatePicker: {
                const std::wstring date = detail::TextOf(hwnd);
                if (detail::Measure(hwnd, date, DT_NOPREFIX).cx + box + GetSystemMetrics(SM_CXVSCROLL) > client.right)
                    report(control.name, date);
                break;
            }
            case Kind::RadioGroup: {
                const std::wstring caption = platform::Utf8ToWide(window.Text(control.name));
                HWND frame = GetWindow(hwnd, GW_CHILD);
                if (detail::Measure(frame, caption, 0).cx + platform::forms::Scaled(12, scale) > client.right)
                    report(control.name, caption);
                for (HWND item : window.ItemHandles(control.name)) {
                    RECT r{};
                    GetClientRect(item, &r);
                    const std::wstring caption = detail::TextOf(item);
                    if (detail::Measure(item, caption, 0).cx + box > r.right) report(control.name, caption);
                }
                break;
            }
            case Kind::Grid: {
                HWND header = ListView_GetHeader(hwnd);
                for (int i = 0; i < Header_GetItemCount(header); ++i) {
                    wchar_t caption[256] = L"";
                    HDITEMW item{};
                    item.mask = HDI_TEXT | HDI_WIDTH;
                    item.pszText = caption;
                    item.cchTextMax = 256;
                    SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                    if (detail::Measure(header, caption, 0).cx + platform::forms::Scaled(12, scale) > item.cxy)
                        report(control.name, caption);
                }
                break;
            }
            default: break;
        }
    }
    return cut;
}

// The control of `window` that has the focus, by its table name: the control
// itself or the innermost one holding it (a radio group's buttons); "?" for none.
inline std::string FocusedControl(const platform::win32::FormWindow& window) {
    for (HWND focus = GetFocus(); focus != nullptr; focus = GetParent(focus))
        for (const platform::forms::Control& control : window.Table().controls)
            if (window.ControlHandle(control.name) == focus) return std::string(control.name);
    return "?";
}

// The controls Tab visits from `first` until it comes back (at most 12).
inline std::vector<std::string> TabChain(platform::win32::FormWindow& window, std::string_view first) {
    window.SetFocus(first);
    std::vector<std::string> chain;
    for (int i = 0; i < 12; ++i) {
        chain.push_back(FocusedControl(window));
        PressKey(VK_TAB);
        if (FocusedControl(window) == first) break;
    }
    return chain;
}

// Shows every message box and error box `ui` was asked to show, over `owner`
// as the window's own Ui would, and saves each as name-message-N.png.
inline void SaveMessagePictures(const ScriptedUi& ui, HWND owner, const std::string& name) {
    if (std::getenv("KV_SCREENSHOT_DIR") == nullptr) return;
    int n = 0;
    const auto show = [&](platform::MsgKind kind, const std::string& text, platform::MsgButtons buttons,
                          std::optional<platform::MsgResult> defaultButton) {
        const std::string picture = name + "-message-" + std::to_string(++n);
        WhenShown(ShownSystemDialog, [picture](HWND box) {
            SaveWindowPicture(box, picture);
            EndDialog(box, IDCANCEL);
        });
        platform::win32::ShowMessageBox(owner, kind, text, buttons, defaultButton);
    };
    for (const RecordedMessage& message : ui.Messages())
        show(message.kind, message.text, message.buttons, message.defaultButton);
    for (const std::string& error : ui.Errors())
        show(platform::MsgKind::Error, platform::ErrorBoxText(error), platform::MsgButtons::Ok, std::nullopt);
}

}  // namespace test_support
