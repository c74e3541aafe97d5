#include "platform/win32/form_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "platform/forms/progress_form.h"
#include "platform/text/wide_text.h"
#include "platform/win32/application.h"
#include "platform/win32/form_controls.h"
#include "platform/win32/form_dates.h"
#include "platform/win32/form_grid.h"
#include "platform/win32/form_keys.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_loop.h"

namespace platform::win32 {

using forms::Kind;

namespace {

constexpr wchar_t kFormClass[] = L"KormaValeForm";
constexpr UINT kShownMessage = WM_APP + 1;  // posted once the window has been painted the first time
constexpr int kFirstControlId = 1000;       // clear of IDOK and IDCANCEL, which the dialog manager sends

bool IsContainer(Kind kind) {
    return kind == Kind::Panel || kind == Kind::Pages || kind == Kind::Page || kind == Kind::RadioGroup;
}

DWORD FormStyle(const forms::Form& form) {
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (form.resizable) style |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    // A dialog returns here and so never gets a minimize box, whatever form.minimizeBox says.
    if (form.dialog) return style | WS_POPUP;
    return form.minimizeBox ? style | WS_OVERLAPPED | WS_MINIMIZEBOX : style | WS_OVERLAPPED;
}

DWORD FormExStyle(const forms::Form& form, bool owned) {
    DWORD style = WS_EX_CONTROLPARENT;
    if (form.dialog) style |= WS_EX_DLGMODALFRAME;
    if (!owned) style |= WS_EX_APPWINDOW;  // a taskbar button of its own
    if (form.stayOnTop) style |= WS_EX_TOPMOST;
    return style;
}

}  // namespace

ATOM FormWindow::WindowClass() {
    // The static local registers the class on the first call; later calls return the same atom.
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // The dialog manager's own window procedure (DefDlgProcW) serves the
        // rest: the default button, focus kept across activation, Tab.
        windowClass.cbWndExtra = DLGWINDOWEXTRA;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        // A system colour is passed as its index plus one in place of a brush handle.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kFormClass;
        windowClass.lpfnWndProc = &FormWindow::FormProc;
        return RegisterClassExW(&windowClass);
    }();
    return atom;
}

bool IsFormWindow(HWND hwnd) {
    // Compares class atoms, so it recognises the window of any FormWindow, not just one. The null
    // test comes first because there is no class to ask for without a window.
    return hwnd != nullptr && GetClassLongPtrW(hwnd, GCW_ATOM) == FormWindow::WindowClass();
}

FormWindow::FormWindow(const forms::Form& form, FormOptions options)
    : form_(form), options_(options), fonts_(std::make_unique<FormFonts>()) {
    Create();
}

FormWindow::FormWindow(const forms::Form& form, forms::FormBehaviour& behaviour, FormOptions options)
    : FormWindow(form, options) {
    // The constructor delegated to has already created the controls, so Created can address them
    // by name.
    Start(behaviour);
}

void FormWindow::Start(forms::FormBehaviour& behaviour) { host_.Start(behaviour, *this); }

FormWindow::~FormWindow() {
    // A window closed earlier has already set hwnd_ to null through WM_NCDESTROY, so it is not
    // destroyed twice.
    if (hwnd_ != nullptr) {
        modal_ = false;
        DestroyWindow(hwnd_);
    }
}

// The order matters: the window has to exist before its DPI can be read, the DPI gives the scale
// of the fonts, and the controls must be there before fonts and positions can be applied. A
// failure to create the window or a control is thrown to whoever constructs the form.
void FormWindow::Create() {
    InitWindows();
    clientWidth_ = form_.clientWidth;
    clientHeight_ = form_.clientHeight;
    placements_ = forms::InitialPlacements(form_);
    const std::wstring caption = Utf8ToWide(form_.caption.empty() ? ApplicationTitle() : std::string(form_.caption));
    // The 100 by 100 size is provisional. OuterSize needs an existing window to measure the frame,
    // and the real size is set further down.
    hwnd_ = CreateWindowExW(FormExStyle(form_, options_.owner != nullptr), MAKEINTATOM(WindowClass()), caption.c_str(),
                            FormStyle(form_), CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, options_.owner, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (hwnd_ == nullptr) throw std::runtime_error("Impossibile creare la finestra " + std::string(form_.name));
    // Until this line FormProc finds no object and leaves messages to DefDlgProcW, so Handle never
    // sees the ones sent during creation.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // A DPI given in the options replaces the monitor's, and WM_DPICHANGED is then ignored as
    // well.
    if (options_.dpi != 0) {
        dpi_ = options_.dpi;
    } else {
        const UINT dpi = GetDpiForWindow(hwnd_);
        dpi_ = dpi != 0 ? dpi : 96;
    }
    fonts_->Reset(Utf8ToWide(form_.fontFamily), Scale());
    CreateControls();
    ApplyFonts();
    int width = 0, height = 0;
    OuterSize(clientWidth_, clientHeight_, &width, &height);
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Called explicitly because setting a size the window already has sends no WM_SIZE.
    Arrange();
    ApplyVisibility();
}

void FormWindow::CreateControls() {
    const size_t count = form_.controls.size();
    // Sized once before the loop, so the references taken into natives_ stay valid, and IndexOf,
    // which checks against its size, already accepts every control.
    natives_.assign(count, Native{});
    for (size_t i = 0; i < count; ++i) {
        const forms::Control& control = form_.controls[i];
        // The parent's handle is read from natives_, so a parent must stand before its children in
        // form_.controls. An unknown parent name makes IndexOf throw.
        HWND parent = control.parent.empty() ? hwnd_ : natives_[IndexOf(control.parent)].hwnd;
        const NativeStyle style = StyleFor(control);
        // The other kinds get an empty window text; the caption of a radio group goes to its frame
        // instead.
        const bool captioned = !IsContainer(control.kind) && control.kind != Kind::Grid &&
                               control.kind != Kind::DatePicker && control.kind != Kind::ProgressBar;
        const std::wstring text = captioned ? Utf8ToWide(control.caption) : std::wstring();
        // Created with no size; Arrange gives the position. The id follows the index, which the
        // default button below relies on.
        HWND hwnd = CreateWindowExW(style.exStyle, style.className, text.c_str(), style.style, 0, 0, 0, 0, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)),
                                    GetModuleHandleW(nullptr), nullptr);
        if (hwnd == nullptr)
            throw std::runtime_error("Impossibile creare il controllo " + std::string(control.name));
        Native& native = natives_[i];
        native.hwnd = hwnd;
        native.enabled = control.enabled;
        // The -1 stands for the control itself rather than an item in it; OnCommand ignores a
        // radio group click that carries it.
        byHandle_[hwnd] = {i, -1};
        switch (control.kind) {
            case Kind::RadioGroup: {
                const std::wstring caption = Utf8ToWide(control.caption);
                native.frame = CreateWindowExW(0, WC_BUTTONW, caption.c_str(),
                                               WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 0, 0, hwnd, nullptr,
                                               GetModuleHandleW(nullptr), nullptr);
                std::vector<std::string> items(control.items.begin(), control.items.end());
                SetItems(control.name, items);
                break;
            }
            case Kind::Grid:
                SetUpGrid(hwnd, control.gridColumns, Scale());
                if (!control.copyButton.empty()) {
                    // Captured as a view, so the text it points to must last as long as the grid.
                    const std::string_view button = control.copyButton;
                    WatchGridCopy(hwnd, [this, button] {
                        // Looked up when the key is pressed, not now, so the button may come later
                        // in the list than the grid. While it is disabled or hidden, CTRL+C does
                        // nothing.
                        const Native& pressed = At(button);
                        if (IsWindowEnabled(pressed.hwnd) && IsWindowVisible(pressed.hwnd))
                            OnCommand(pressed.hwnd, BN_CLICKED);
                    });
                }
                break;
            case Kind::CheckBox: SendMessageW(hwnd, BM_SETCHECK, control.checked ? BST_CHECKED : BST_UNCHECKED, 0); break;
            case Kind::ProgressBar: SendMessageW(hwnd, PBM_SETRANGE32, 0, forms::kProgressBarMaximum); break;
            case Kind::DatePicker:
                SetDatePickerText(hwnd, "");
                WatchDatePickerKeys(hwnd);
                break;
            case Kind::Edit:
            case Kind::Password:
            case Kind::Memo:
                // A limit of 0 or less leaves the edit's own default in place.
                if (control.maxLength > 0) SendMessageW(hwnd, EM_SETLIMITTEXT, control.maxLength, 0);
                WatchEditKeys(hwnd, control.kind == Kind::Memo, [this, i](char32_t c) { return Accepts(i, c); });
                break;
            default: break;
        }
        // The first page belonging to this control starts as the active one. Searching from i + 1
        // is enough because children come after their parent. Without any page there is no entry,
        // and PageShown copes with that.
        if (control.kind == Kind::Pages) {
            for (size_t j = i + 1; j < count; ++j) {
                if (form_.controls[j].parent == control.name && form_.controls[j].kind == Kind::Page) {
                    activePages_[i] = j;
                    break;
                }
            }
        }
        // Comes last so that a radio group's frame and items exist and get the same state.
        ApplyEnabled(i);
    }
    for (size_t i = 0; i < count; ++i) {
        if (form_.controls[i].kind == Kind::Button && form_.controls[i].isDefault) {
            // Enter is answered with the id set here. Only the first button marked as default
            // counts.
            SendMessageW(hwnd_, DM_SETDEFID, kFirstControlId + i, 0);
            break;
        }
    }
}

HFONT FormWindow::FontOf(size_t index) {
    // A size set on the native control wins, then the one in the control's description, then the
    // form's: 0, 14 and 12 give 14.
    if (index < natives_.size() && natives_[index].fontPixels > 0) return fonts_->At(natives_[index].fontPixels);
    const int pixels = form_.controls[index].fontPixels;
    return fonts_->At(pixels > 0 ? pixels : form_.fontPixels);
}

void FormWindow::ApplyFonts() {
    for (size_t i = 0; i < natives_.size(); ++i) {
        const auto font = reinterpret_cast<WPARAM>(FontOf(i));
        SendMessageW(natives_[i].hwnd, WM_SETFONT, font, TRUE);
        if (natives_[i].frame != nullptr) SendMessageW(natives_[i].frame, WM_SETFONT, font, TRUE);
        for (HWND item : natives_[i].items) SendMessageW(item, WM_SETFONT, font, TRUE);
        // Header and cell widths depend on the font, so the grid's columns are measured again
        // after it changes.
        if (form_.controls[i].kind == Kind::Grid) FitGridColumns(natives_[i].hwnd, form_.controls[i].gridColumns, Scale());
    }
}

std::vector<forms::Rect> FormWindow::DesignedRects() const {
    // Computed afresh from the placements and the client size, never from where the controls are
    // now, so rounding does not add up over repeated resizing.
    return forms::LayOut(form_, placements_, clientWidth_, clientHeight_);
}

void FormWindow::Arrange() {
    if (hwnd_ == nullptr) return;
    const std::vector<forms::Rect> rects = DesignedRects();
    for (size_t i = 0; i < natives_.size(); ++i) {
        // The layout is done in designed pixels, and the scale is applied to its result.
        const forms::Rect r = forms::Scaled(rects[i], Scale());
        SetWindowPos(natives_[i].hwnd, nullptr, r.left, r.top, r.width, r.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame is a child of the group's window, so its area starts at 0, 0 and not at the
        // group's position in the form.
        if (form_.controls[i].kind == Kind::RadioGroup) ArrangeRadioItems(i, RECT{0, 0, r.width, r.height});
        FitText(i);
    }
}

void FormWindow::ArrangeRadioItems(size_t index, const RECT& area) {
    Native& native = natives_[index];
    SetWindowPos(native.frame, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    const forms::Control& control = form_.controls[index];
    const int pixels = control.fontPixels > 0 ? control.fontPixels : form_.fontPixels;
    const std::vector<RECT> rects =
        RadioItemRects(native.items.size(), control.columns, area, fonts_->LineHeight(pixels), Scale());
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        SetWindowPos(native.items[i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

bool FormWindow::PageShown(size_t index) const {
    const forms::Control& control = form_.controls[index];
    if (control.kind != Kind::Page) return true;
    const auto pages = activePages_.find(IndexOf(control.parent));
    // A page is shown only if its parent has it as the active page; with no entry for the parent
    // it stays hidden.
    return pages != activePages_.end() && pages->second == index;
}

void FormWindow::ApplyVisibility() {
    for (size_t i = 0; i < natives_.size(); ++i) {
        const bool shown = placements_[i].visible && PageShown(i);
        // SW_SHOWNA shows the control without activating it. Children of a hidden page or panel
        // disappear with it, so their own flags need no change.
        ShowWindow(natives_[i].hwnd, shown ? SW_SHOWNA : SW_HIDE);
    }
}

void FormWindow::ApplyEnabled(size_t index) {
    Native& native = natives_[index];
    const forms::Control& control = form_.controls[index];
    const BOOL usable = native.enabled && !(host_.Busy() && forms::LockedWhileBusy(control)) ? TRUE : FALSE;
    // A container stays as the behaviour set it: its children lock one by one.
    const BOOL enabled = IsContainer(control.kind) ? (native.enabled ? TRUE : FALSE) : usable;
    EnableWindow(native.hwnd, enabled);
    if (native.frame != nullptr) EnableWindow(native.frame, enabled);
    for (HWND item : native.items) EnableWindow(item, usable);
}

void FormWindow::OuterSize(int clientWidth, int clientHeight, int* width, int* height) const {
    // The frame as the window has it now: its title bar and borders follow
    // the monitor's DPI even where the tests force another for the controls.
    RECT window{}, client{};
    // The frame is the window's size less its client size: a window of 516 with a client area of
    // 500 has 16, so 400 designed pixels at scale 1.25 need 500 + 16 = 516.
    GetWindowRect(hwnd_, &window);
    GetClientRect(hwnd_, &client);
    *width = forms::Scaled(clientWidth, Scale()) + (window.right - window.left) - client.right;
    *height = forms::Scaled(clientHeight, Scale()) + (window.bottom - window.top) - client.bottom;
}

void FormWindow::Centre() {
    RECT window{};
    GetWindowRect(hwnd_, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    // The owner decides the monitor even while it is hidden, but the form is centred over it only
    // if it is visible; otherwise the work area is used.
    HMONITOR monitor = MonitorFromWindow(options_.owner != nullptr ? options_.owner : hwnd_, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    RECT area = info.rcWork;
    if (options_.owner != nullptr && IsWindowVisible(options_.owner)) GetWindowRect(options_.owner, &area);
    // A work area from 0 to 1920 and a width of 800 give 560.
    int left = area.left + (area.right - area.left - width) / 2;
    int top = area.top + (area.bottom - area.top - height) / 2;
    // Whole on the screen, the title bar reachable.
    left = std::max<LONG>(info.rcWork.left, std::min<LONG>(left, info.rcWork.right - width));
    // The outer max wins for a window larger than the screen: with a work area from 0 to 1040 and
    // a height of 1200, the min gives -160 and the max brings it back to 0.
    top = std::max<LONG>(info.rcWork.top, std::min<LONG>(top, info.rcWork.bottom - height));
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::Show() {
    if (hwnd_ == nullptr) return;
    // Showing the form again neither centres it nor repeats the Shown event.
    if (shownOnce_) {
        ShowWindow(hwnd_, SW_SHOW);
        return;
    }
    shownOnce_ = true;
    Centre();
    ShowWindow(hwnd_, SW_SHOW);
    // Paints at once, so the posted message finds the window already drawn when the loop reaches
    // it.
    UpdateWindow(hwnd_);
    PostMessageW(hwnd_, kShownMessage, 0, 0);
}

void FormWindow::Hide() {
    if (hwnd_ != nullptr) ShowWindow(hwnd_, SW_HIDE);
}

int FormWindow::RunMain() {
    // Set before the window can be destroyed, because WM_DESTROY ends the message loop only for
    // the main window.
    main_ = true;
    Show();
    return RunMessageLoop();
}

void FormWindow::RunModal() {
    // Without an owner there is nothing to disable, and Destroy then skips giving the input back.
    // The call still waits until the window is gone.
    modal_ = options_.owner != nullptr;
    if (modal_) EnableWindow(options_.owner, FALSE);
    Show();
    // The end is recognised by hwnd_ becoming null in WM_NCDESTROY, so closing in whatever way
    // ends the wait.
    PumpUntil([this] { return hwnd_ == nullptr; });
}

void FormWindow::ShowModal(const forms::Form& form, forms::FormBehaviour& behaviour) {
    // A forced DPI is passed on to the dialog. Created runs inside this constructor, before
    // RunModal disables the owner.
    FormWindow dialog(form, behaviour, FormOptions{.owner = hwnd_, .dpi = options_.dpi});
    dialog.RunModal();
}

void FormWindow::Destroy() {
    if (hwnd_ == nullptr) return;
    // The owner first takes input again, so that it, not another program,
    // becomes the active window.
    if (modal_) {
        EnableWindow(options_.owner, TRUE);
        SetActiveWindow(options_.owner);
    }
    // By the time this returns, WM_NCDESTROY has set hwnd_ to null and emptied natives_, so
    // handles and references taken from them must not be used afterwards.
    DestroyWindow(hwnd_);
}

void FormWindow::Close() { host_.Close(); }

void FormWindow::ShowError(const std::string& text) { ShowErrorBox(hwnd_, text); }

bool FormWindow::Accepts(size_t index, char32_t character) {
    return host_.AcceptsChar(form_.controls[index].name, character);
}

void FormWindow::OnCommand(HWND control, WORD code) {
    const auto found = byHandle_.find(control);
    if (found == byHandle_.end() || code != BN_CLICKED) return;
    const auto [index, item] = found->second;
    const forms::Control& described = form_.controls[index];
    switch (described.kind) {
        case Kind::Button:
        case Kind::CheckBox: host_.Clicked(described.name); break;
        case Kind::RadioGroup: {
            const int now = ItemIndex(described.name);
            if (item < 0 || now == natives_[index].itemIndex) return;
            natives_[index].itemIndex = now;
            host_.Clicked(described.name);
            break;
        }
        default: break;
    }
}

void FormWindow::OnNotify(const NMHDR& header) {
    const auto found = byHandle_.find(header.hwndFrom);
    if (found == byHandle_.end() || header.code != LVN_COLUMNCLICK) return;
    const size_t index = found->second.first;
    const forms::Control& described = form_.controls[index];
    // Only a grid described as sortable reacts to a click on its header.
    if (described.kind != Kind::Grid || !described.sortable) return;
    const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
    Native& native = natives_[index];
    // A second click on the same column turns the direction; another column starts ascending.
    // Clicking 2, 2, 0 gives ascending, descending, ascending.
    native.ascending = native.sortColumn == column ? !native.ascending : true;
    native.sortColumn = column;
    SortGrid(native.hwnd, described.gridColumns, column, native.ascending);
}

LRESULT CALLBACK FormWindow::FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // True before Create stores the pointer and again after WM_NCDESTROY has cleared it.
    if (self == nullptr) return DefDlgProcW(hwnd, message, wParam, lParam);
    // Exceptions are stopped here because they must not travel through the system code that called
    // the window procedure.
    try {
        return self->Handle(message, wParam, lParam);
    } catch (const std::exception& error) {
        ShowErrorBox(hwnd, error.what());
        return 0;
    }
}

LRESULT FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = hwnd_;
    switch (message) {
        case WM_COMMAND: {
            const auto control = reinterpret_cast<HWND>(lParam);
            if (LOWORD(wParam) == IDCANCEL && byHandle_.find(control) == byHandle_.end()) {
                // Escape: the cancel button, else closing the form.
                for (size_t i = 0; i < natives_.size(); ++i) {
                    if (form_.controls[i].isCancel) {
                        if (IsWindowEnabled(natives_[i].hwnd) && IsWindowVisible(natives_[i].hwnd))
                            OnCommand(natives_[i].hwnd, BN_CLICKED);
                        return 0;
                    }
                }
                host_.CloseAsked();
                return 0;
            }
            if (control != nullptr) OnCommand(control, HIWORD(wParam));
            return 0;
        }
        case WM_NOTIFY: OnNotify(*reinterpret_cast<const NMHDR*>(lParam)); break;
        case WM_CLOSE: host_.CloseAsked(); return 0;
        case WM_SETCURSOR:
            if (host_.Busy() && LOWORD(lParam) != HTCAPTION && LOWORD(lParam) != HTCLOSE && LOWORD(lParam) != HTSYSMENU) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_DPICHANGED:
            if (options_.dpi == 0) {
                const double was = Scale();
                dpi_ = HIWORD(wParam);
                auto fresh = std::make_unique<FormFonts>();
                fresh->Reset(Utf8ToWide(form_.fontFamily), Scale());
                std::swap(fonts_, fresh);
                for (size_t i = 0; i < natives_.size(); ++i)
                    if (form_.controls[i].kind == Kind::Grid)
                        ScaleGridColumns(natives_[i].hwnd, form_.controls[i].gridColumns, was, Scale());
                ApplyFonts();  // the old fonts go (with `fresh`) only once no control uses them
                const auto* suggested = reinterpret_cast<const RECT*>(lParam);
                SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                             suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
                Arrange();
            }
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                // The client area in designed pixels: what a person dragged
                // the border to, or what SetClientSize asked for (exactly).
                clientWidth_ = static_cast<int>(std::lround(LOWORD(lParam) / Scale()));
                clientHeight_ = static_cast<int>(std::lround(HIWORD(lParam) / Scale()));
                Arrange();
            }
            break;
        case kShownMessage: host_.Shown(); return 0;
        case WM_DESTROY:
            if (main_) PostQuitMessage(0);
            break;
        case WM_NCDESTROY: {
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            natives_.clear();
            byHandle_.clear();
            return DefDlgProcW(hwnd, message, wParam, lParam);
        }
        default: break;
    }
    return DefDlgProcW(hwnd, message, wParam, lParam);
}

size_t FormWindow::IndexOf(std::string_view name) const {
    const int index = forms::IndexOf(form_, name);
    // The check against natives_ also covers a destroyed window, whose list is empty: a name the
    // form does have then throws as well.
    if (index < 0 || static_cast<size_t>(index) >= natives_.size())
        throw std::logic_error("the form " + std::string(form_.name) + " has no control " + std::string(name));
    return static_cast<size_t>(index);
}

HWND FormWindow::ControlHandle(std::string_view name) const {
    const int index = forms::IndexOf(form_, name);
    // The same lookup without the exception: an unknown name or a destroyed window gives null,
    // which the caller has to test for.
    return index < 0 || static_cast<size_t>(index) >= natives_.size() ? nullptr : natives_[index].hwnd;
}

// Returns a copy of the list; the handles in it are valid only while those item windows exist.
std::vector<HWND> FormWindow::ItemHandles(std::string_view name) const { return At(name).items; }

}  // namespace platform::win32
