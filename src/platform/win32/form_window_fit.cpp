// Texts never cut, whatever the font the system gives for the designed one.
#include <windows.h>

#include "platform/forms/form_layout.h"
#include "platform/text/datetime.h"
#include "platform/text/wide_text.h"
#include "platform/win32/form_controls.h"
#include "platform/win32/form_window.h"
#include "platform/win32/native_text.h"

namespace platform::win32 {

using forms::Kind;

void FormWindow::FitText(size_t index) {
    // Texts are never cut. As the host's labels size themselves, one on a
    // single line grows to its text's width. A wrapped label whose lines need
    // more height than it has, or a button, check box, group or date picker
    // whose text is wider than it (other fonts than the designer's can be
    // wider), is drawn a pixel or two smaller.
    const forms::Control& control = form_.controls[index];
    Native& native = natives_[index];
    std::wstring text;
    int margin = 0;  // beside the text: a button's raised edge, a box, a group's frame, a picker's parts
    switch (control.kind) {
        case Kind::Label: text = Utf8ToWide(WindowText(native.hwnd)); break;
        case Kind::Button:
            text = Utf8ToWide(WindowText(native.hwnd));
            margin = forms::Scaled(8, Scale());
            break;
        case Kind::CheckBox:
            text = Utf8ToWide(WindowText(native.hwnd));
            margin = GetSystemMetrics(SM_CXMENUCHECK) + forms::Scaled(6, Scale());
            break;
        case Kind::RadioGroup:
            text = Utf8ToWide(WindowText(native.frame));
            margin = forms::Scaled(16, Scale());
            break;
        case Kind::DatePicker:
            // The widest date the regional format writes.
            text = Utf8ToWide(DateToStr(EncodeDate(2088, 12, 28)));
            margin = GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXVSCROLL) + forms::Scaled(10, Scale());
            break;
        default: return;
    }
    if (text.empty()) return;
    RECT box{};
    GetClientRect(native.hwnd, &box);
    const UINT prefix = ShowsMnemonic(control) ? 0 : DT_NOPREFIX;
    HDC dc = GetDC(native.hwnd);
    const auto measure = [&](HFONT font, UINT format, int width) {
        HGDIOBJ was = SelectObject(dc, font);
        RECT r{0, 0, width, 0};
        DrawTextW(dc, text.c_str(), -1, &r, format | prefix | DT_CALCRECT);
        SelectObject(dc, was);
        return r;
    };
    if (control.kind == Kind::Label && !control.wordWrap) {
        const RECT needed = measure(FontOf(index), DT_SINGLELINE, 0);
        if (needed.right > box.right && control.align == forms::Align::None &&
            control.textAlign == forms::TextAlign::Left) {
            SetWindowPos(native.hwnd, nullptr, 0, 0, needed.right, box.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    } else {
        const auto fits = [&](int pixels) {
            const RECT r = control.kind == Kind::Label ? measure(fonts_->At(pixels), DT_WORDBREAK, box.right)
                                                       : measure(fonts_->At(pixels), DT_SINGLELINE, 0);
            return r.right + margin <= box.right && r.bottom <= box.bottom;
        };
        const int designed = control.fontPixels > 0 ? control.fontPixels : form_.fontPixels;
        int pixels = designed;
        while (pixels > designed * 4 / 5 && !fits(pixels)) --pixels;
        if (pixels != (native.fontPixels > 0 ? native.fontPixels : designed)) {
            native.fontPixels = pixels == designed ? 0 : pixels;
            const auto font = reinterpret_cast<WPARAM>(FontOf(index));
            SendMessageW(native.hwnd, WM_SETFONT, font, TRUE);
            if (native.frame != nullptr) SendMessageW(native.frame, WM_SETFONT, font, TRUE);
            for (HWND item : native.items) SendMessageW(item, WM_SETFONT, font, TRUE);
        }
    }
    ReleaseDC(native.hwnd, dc);
}

}  // namespace platform::win32
