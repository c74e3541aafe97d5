// The Win32 window of a form table: where each control stands at each DPI,
// the keys a person uses (Enter, Escape, Tab, Alt+letter), the grid's
// selection after sorting, the characters a behaviour refuses, and the work
// that runs while the window stays responsive.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "../forms/form_window_cases.h"
#include "platform/errors.h"
#include "platform/forms/form_layout.h"
#include "platform/text/datetime.h"
#include "platform/win32/application.h"
#include "platform/win32/form_window.h"
#include "support/win32_input.h"
#include "support/win32_window_checks.h"
#include "support/window_picture.h"

namespace platform::win32 {
namespace {

using forms::Align;
using forms::Column;
using forms::Control;
using forms::Kind;
using test_support::PressKey;
using test_support::Pump;

// Opens real windows from constant form tables, drives them with keys and window messages, and
// compares what Windows reports with what the table and the layout functions predict. Expected
// rectangles are computed in designed pixels, at 96 DPI, and scaled afterwards. The fixture's
// recorder receives clicks and close requests, so a test checks an action by what reached the
// recorder. The tests of long work rely on the message loop running while the work does. A driver
// at the end lets shared test cases run on this window too.
constexpr std::array<std::string_view, 3> kChoices{"Uno", "Due", "Tre"};
constexpr std::array kColumns{Column{"Numero", 70, true}, Column{"Nome", 0}};

// Every kind the programs use, nested as they nest them: strips at the top
// and bottom, a grid filling the middle, a radio group at its right,
// buttons anchored to the bottom right corner.
constexpr std::array kControls{
    Control{.name = "paTop", .kind = Kind::Panel, .align = Align::Top, .height = 60},
    Control{.name = "laName", .kind = Kind::Label, .parent = "paTop", .caption = "&Nome:", .left = 8, .top = 10,
            .width = 40, .height = 15},
    Control{.name = "edName", .kind = Kind::Edit, .parent = "paTop", .left = 50, .top = 6, .width = 110, .height = 21,
            .maxLength = 10},
    Control{.name = "ckFlag", .kind = Kind::CheckBox, .parent = "paTop", .caption = "&Spunta", .left = 170, .top = 8,
            .width = 90, .height = 17},
    Control{.name = "dpDate", .kind = Kind::DatePicker, .parent = "paTop", .left = 270, .top = 6, .width = 110,
            .height = 21},
    Control{.name = "laStatus", .kind = Kind::Label, .parent = "paTop", .caption = "Pronto", .left = 8, .top = 36,
            .width = 370, .height = 15},
    Control{.name = "grRows", .kind = Kind::Grid, .align = Align::Client, .gridColumns = kColumns, .sortable = true,
            .copyButton = "buOk"},
    Control{.name = "rgChoice", .kind = Kind::RadioGroup, .caption = "&Scelta", .align = Align::Right, .width = 110,
            .items = kChoices},
    Control{.name = "meNotes", .kind = Kind::Memo, .align = Align::Bottom, .height = 50},
    Control{.name = "paBottom", .kind = Kind::Panel, .align = Align::Bottom, .height = 37},
    Control{.name = "buOk", .kind = Kind::Button, .parent = "paBottom", .caption = "&Ok", .left = 232, .top = 6,
            .width = 75, .height = 25, .anchors = forms::kAnchorRight | forms::kAnchorTop, .isDefault = true},
    Control{.name = "buCancel", .kind = Kind::Button, .parent = "paBottom", .caption = "Annulla", .left = 313,
            .top = 6, .width = 75, .height = 25, .anchors = forms::kAnchorRight | forms::kAnchorTop, .isCancel = true},
};

constexpr forms::Form kForm{.name = "TestForm", .caption = "Prova", .clientWidth = 400, .clientHeight = 260,
                            .resizable = true, .statusLabel = "laStatus", .controls = kControls};

// The same without a cancel button: Escape closes.
constexpr std::array kPlainControls{
    Control{.name = "edName", .kind = Kind::Edit, .left = 8, .top = 8, .width = 100, .height = 21},
    Control{.name = "buOk", .kind = Kind::Button, .caption = "Ok", .left = 8, .top = 40, .width = 75, .height = 25},
};
constexpr forms::Form kPlainForm{.name = "PlainForm", .caption = "Prova", .clientWidth = 200, .clientHeight = 80,
                                 .dialog = true, .controls = kPlainControls};

// Records what reaches it; refuses digits in edName.
class Recorder : public forms::FormBehaviour {
public:
    // Stores a copy of the name, since the string_view need not outlive the call. The order of the
    // entries is the order of the clicks, and tests compare the whole vector, so an extra click
    // fails them as well.
    void Clicked(forms::FormView&, std::string_view control) override { clicks.emplace_back(control); }
    bool AcceptsChar(std::string_view control, char32_t c) override {
        return !(control == "edName" && c >= U'0' && c <= U'9');
    }
    // Counts the request even when the answer is no, so a test can tell a refused close from one
    // that was never asked.
    bool CloseRequested(forms::FormView&) override {
        ++closeRequests;
        return allowClose;
    }
    std::vector<std::string> clicks;
    int closeRequests = 0;
    bool allowClose = true;
};

// Each test gets a fresh fixture and with it an empty recorder. The windows hold on to behaviour_
// while they are open; they are locals of the test body, so they are gone before the recorder is.
class FormWindowTest : public ::testing::Test {
protected:
    void SetUp() override { SetApplicationTitle("Prova"); }

    // Fixes the DPI, 96 unless a test asks for another, so the results do not depend on the
    // monitor. The window is brought to the foreground because the tests press keys, and Pump lets
    // the messages of showing and activation be handled before the test goes on.
    std::unique_ptr<FormWindow> Open(const forms::Form& form, unsigned dpi = 96) {
        auto window = std::make_unique<FormWindow>(form, behaviour_, FormOptions{.dpi = dpi});
        window->Show();
        SetForegroundWindow(window->Handle());
        Pump();
        return window;
    }

    // The control's rectangle in its parent's client area, device pixels.
    static forms::Rect PlacedRect(HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        // GetWindowRect answers in screen coordinates. Passing the RECT as two points converts
        // both corners at once to the parent's client area, the system in which the layout places
        // a control.
        MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }

    Recorder behaviour_;
};

// The three values give the scales 1, 1.5 and 2. At 144 DPI, for example, the client area of 400
// by 260 designed pixels must measure 600 by 390 on the screen.
TEST_F(FormWindowTest, ControlsStandWhereTheLayoutPutsThemAtEveryDpi) {
    for (unsigned dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        auto window = Open(kForm, dpi);
        const double scale = dpi / 96.0;
        RECT client{};
        GetClientRect(window->Handle(), &client);
        EXPECT_EQ(client.right, forms::Scaled(kForm.clientWidth, scale));
        EXPECT_EQ(client.bottom, forms::Scaled(kForm.clientHeight, scale));
        // The layout is computed once in designed pixels and each rectangle is scaled afterwards.
        // The loop pairs designed[i] with kControls[i], so the results have to come in table
        // order.
        const std::vector<forms::Rect> designed =
            forms::LayOut(kForm, forms::InitialPlacements(kForm), kForm.clientWidth, kForm.clientHeight);
        for (size_t i = 0; i < kControls.size(); ++i) {
            SCOPED_TRACE(kControls[i].name);
            EXPECT_EQ(PlacedRect(window->ControlHandle(kControls[i].name)), forms::Scaled(designed[i], scale));
        }
        // The font follows the DPI too: 11 designed pixels of character height.
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window->ControlHandle("edName"), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        // A negative lfHeight asks for a character height rather than a cell height. At 144 DPI 11
        // pixels become 16.5, so the expected value goes through the same Scaled function to be
        // rounded the same way.
        EXPECT_EQ(font.lfHeight, -forms::Scaled(11, scale));
        // The row goes in before the check for cut texts and before the picture, so that the grid
        // has content in both.
        window->SetRows("grRows", {{"1", "Prima riga, lunga quanto basta"}});
        EXPECT_EQ(test_support::CutTexts(*window), std::vector<std::string>{});
        test_support::SaveWindowPicture(window->Handle(), "windows-test-form-" + std::to_string(dpi));
    }
}

TEST_F(FormWindowTest, HiddenAndWidenedControlsAreLaidOutAgain) {
    auto window = Open(kForm, 144);
    window->SetVisible("meNotes", false);
    window->SetWidth("rgChoice", 150);
    // The expected layout starts from the table's placements with the same two changes made by
    // hand. It uses designed pixels, as SetWidth does: 150 designed pixels are 225 on the screen
    // at this DPI.
    std::vector<forms::Placement> placements = forms::InitialPlacements(kForm);
    placements[static_cast<size_t>(forms::IndexOf(kForm, "meNotes"))].visible = false;
    placements[static_cast<size_t>(forms::IndexOf(kForm, "rgChoice"))].bounds.width = 150;
    const auto designed = forms::LayOut(kForm, placements, kForm.clientWidth, kForm.clientHeight);
    for (std::string_view name : {"grRows", "rgChoice", "paBottom"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PlacedRect(window->ControlHandle(name)),
                  forms::Scaled(designed[static_cast<size_t>(forms::IndexOf(kForm, name))], 1.5));
    }
    EXPECT_FALSE(IsWindowVisible(window->ControlHandle("meNotes")));
}

TEST_F(FormWindowTest, ANewDpiScalesTheWindowItsControlsAndFonts) {
    // No FormOptions are given here, unlike in Open, because a window with a fixed DPI would not
    // suit a test of the change.
    auto window = std::make_unique<FormWindow>(kForm, behaviour_);  // follows the monitor
    window->Show();
    Pump();
    RECT suggested{100, 100, 100 + 700, 100 + 500};
    // The system reports a new DPI with this message: both halves of wParam carry the DPI and
    // lParam points to the suggested outer rectangle. Because it is sent and not posted, the
    // window has already adapted when the call returns.
    SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window->Dpi(), 192u);
    // The window takes the rectangle the system suggests: its client area
    // in designed pixels follows from it.
    RECT client{};
    GetClientRect(window->Handle(), &client);
    // At 192 DPI one designed pixel is two device pixels, hence the halving. The 700 by 500
    // rectangle includes the frame, so the client size is read from the window instead of being
    // written as a number.
    EXPECT_EQ(window->DesignedClientWidth(), client.right / 2);
    const auto designed = forms::LayOut(kForm, forms::InitialPlacements(kForm), window->DesignedClientWidth(),
                                        window->DesignedClientHeight());
    const size_t ok = static_cast<size_t>(forms::IndexOf(kForm, "buOk"));
    EXPECT_EQ(PlacedRect(window->ControlHandle("buOk")), forms::Scaled(designed[ok], 2.0));
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window->ControlHandle("buOk"), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_EQ(font.lfHeight, -22);
}

// Enter has to reach buOk exactly once from controls of four different kinds. The recorder is
// emptied before each press, so a click left over from the previous control cannot hide a missing
// one.
TEST_F(FormWindowTest, EnterPressesTheDefaultButtonFromAnyControl) {
    auto window = Open(kForm);
    for (std::string_view from : {"edName", "ckFlag", "grRows", "dpDate"}) {
        SCOPED_TRACE(from);
        behaviour_.clicks.clear();
        window->SetFocus(from);
        PressKey(VK_RETURN);
        EXPECT_EQ(behaviour_.clicks, std::vector<std::string>{"buOk"});
    }
    // Not while it is disabled.
    behaviour_.clicks.clear();
    window->SetEnabled("buOk", false);
    window->SetFocus("edName");
    PressKey(VK_RETURN);
    EXPECT_TRUE(behaviour_.clicks.empty());
}

TEST_F(FormWindowTest, EscapePressesTheCancelButtonElseAsksToClose) {
    auto window = Open(kForm);
    window->SetFocus("edName");
    PressKey(VK_ESCAPE);
    EXPECT_EQ(behaviour_.clicks, std::vector<std::string>{"buCancel"});
    EXPECT_TRUE(window->IsOpen());

    // The second window takes the foreground in Open, so the next keys go to it and no longer to
    // the first. Both share the recorder, but the first window's Escape went to a button and left
    // closeRequests at 0.
    auto plain = Open(kPlainForm);
    plain->SetFocus("edName");
    behaviour_.allowClose = false;
    PressKey(VK_ESCAPE);
    EXPECT_EQ(behaviour_.closeRequests, 1);
    EXPECT_TRUE(plain->IsOpen());
    behaviour_.allowClose = true;
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(plain->IsOpen());
}

// The expected chain is the order of kControls without the panels and labels, which take no focus.
// The radio group counts as one stop whatever the number of its items. Shift+Tab from the first
// control must wrap around to the last.
TEST_F(FormWindowTest, TabFollowsTheTableAndLeavesTheGridAndTheMemo) {
    auto window = Open(kForm);
    const std::vector<std::string> chain = test_support::TabChain(*window, "edName");
    EXPECT_EQ(chain, (std::vector<std::string>{"edName", "ckFlag", "dpDate", "grRows", "rgChoice", "meNotes", "buOk",
                                               "buCancel"}));
    EXPECT_EQ(window->Text("meNotes"), "");  // Tab moved on, typed nothing
    window->SetFocus("edName");
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(test_support::FocusedControl(*window), "buCancel");
}

TEST_F(FormWindowTest, AltAndALetterReachesTheMarkedControl) {
    auto window = Open(kForm);
    // Focus starts on another control, so that finding it on edName proves that Alt+N moved it.
    // The click list checked at the end holds buOk alone, which also shows that Alt+N clicked
    // nothing.
    window->SetFocus("dpDate");
    test_support::PressAlt(L'n');  // the label "&Nome:" hands over to the edit after it
    EXPECT_EQ(test_support::FocusedControl(*window), "edName");
    test_support::PressAlt(L'o');
    EXPECT_EQ(behaviour_.clicks, std::vector<std::string>{"buOk"});
}

TEST_F(FormWindowTest, F4AndAltDownOpenTheDatePickersCalendar) {
    struct Case {
        UINT key;
        std::initializer_list<UINT> held;
    };
    for (const Case& c : {Case{VK_F4, {}}, Case{VK_DOWN, {VK_MENU}}}) {
        SCOPED_TRACE(c.key);
        auto window = Open(kForm);
        // With a date set beforehand the calendar opens on a known month, April 2012, and not on
        // the current one.
        window->SetText("dpDate", DateToStr(EncodeDate(2012, 4, 28)));
        HWND picker = window->ControlHandle("dpDate");
        window->SetFocus("dpDate");
        PressKey(c.key, c.held);
        HWND calendar = reinterpret_cast<HWND>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0));
        // The picker has no month calendar to hand out while it is closed, so a null handle means
        // that the key did not open it. The assertion stops the test there, because the lines
        // below need a real window.
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(IsWindowVisible(calendar));
        if (c.key == VK_F4) {
            test_support::SaveWindowPicture(window->Handle(), "windows-test-form-date");
            test_support::SaveWindowPicture(GetAncestor(calendar, GA_ROOT), "windows-test-form-calendar");
        }
    }
}

// Selection is reported by the index each row had in SetRows, in ascending order, and not by its
// place on the screen. The rows are given as 10, 9, 2 and so have the indices 0, 1, 2.
TEST_F(FormWindowTest, SelectedRowsAreTheRowsGivenWhateverTheSorting) {
    auto window = Open(kForm);
    window->SetRows("grRows", {{"10", "dieci"}, {"9", "nove"}, {"2", "due"}});
    HWND grid = window->ControlHandle("grRows");
    HWND header = ListView_GetHeader(grid);
    // The messages go straight to the header with a point in its own client coordinates, so the
    // real mouse is not needed. The middle of the column is used because pressing near an edge
    // would start a resize.
    const auto clickHeader = [&](int column) {
        RECT item{};
        Header_GetItemRect(header, column, &item);
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
        Pump();
    };
    // Reads the first column from the list control itself, top to bottom as displayed. The zeroed
    // item leaves the subitem at 0, and the buffer takes 31 characters and the terminator.
    const auto firstCells = [&] {
        std::vector<std::string> cells;
        for (int i = 0; i < ListView_GetItemCount(grid); ++i) {
            wchar_t text[32] = L"";
            LVITEMW item{};
            item.pszText = text;
            item.cchTextMax = 32;
            SendMessageW(grid, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
            cells.push_back(WideToUtf8(text));
        }
        return cells;
    };
    clickHeader(0);  // numbers by value, not as text
    EXPECT_EQ(firstCells(), (std::vector<std::string>{"2", "9", "10"}));
    // These are display positions: after the ascending sort, places 0 and 1 show 2 and 9, which
    // were given as rows 2 and 1. SelectedRows therefore answers {1, 2}, and must still do so
    // after the next two sorts.
    ListView_SetItemState(grid, 0, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(grid, 1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(window->SelectedRows("grRows"), (std::vector<int>{1, 2}));
    clickHeader(0);  // again: descending
    EXPECT_EQ(firstCells(), (std::vector<std::string>{"10", "9", "2"}));
    clickHeader(1);
    EXPECT_EQ(firstCells(), (std::vector<std::string>{"10", "2", "9"}));  // dieci, due, nove
    EXPECT_EQ(window->SelectedRows("grRows"), (std::vector<int>{1, 2}));
}

TEST_F(FormWindowTest, CharactersTheBehaviourRefusesAreNotTyped) {
    auto window = Open(kForm);
    window->SetFocus("edName");
    // The two digits are dropped one by one while the rest of the input goes on, and the accented
    // letter, two bytes in UTF-8, arrives as a single accepted character.
    test_support::Type("a1b2\xC3\xA8");
    EXPECT_EQ(window->Text("edName"), "ab\xC3\xA8");
    window->SetFocus("meNotes");
    test_support::Type("12");
    EXPECT_EQ(window->Text("meNotes"), "12");  // only edName refuses digits
}

TEST_F(FormWindowTest, TheViewReadsAndSetsEveryKind) {
    auto window = Open(kForm);
    // An empty control name stands for the window itself, whose text is its title.
    window->SetText("", "Altro titolo");
    EXPECT_EQ(window->Text(""), "Altro titolo");
    window->SetText("meNotes", "riga 1\nriga 2");
    // Windows edit controls separate lines with a carriage return and a line feed. The caller must
    // still get back the plain \n it passed in.
    EXPECT_EQ(window->Text("meNotes"), "riga 1\nriga 2");
    window->SetChecked("ckFlag", true);
    EXPECT_TRUE(window->Checked("ckFlag"));

    EXPECT_EQ(window->ItemIndex("rgChoice"), -1);
    window->SetItems("rgChoice", {"Primo", "Secondo"});
    window->SetItemIndex("rgChoice", 1);
    EXPECT_EQ(window->ItemIndex("rgChoice"), 1);
    // SetItems replaces the three choices of the table, so two buttons must remain. This is an
    // assertion because the next lines index the vector.
    ASSERT_EQ(window->ItemHandles("rgChoice").size(), 2u);
    EXPECT_EQ(test_support::WindowTextOf(window->ItemHandles("rgChoice")[0]), "Primo");
    // A click on another item is a click on the group.
    SendMessageW(window->ItemHandles("rgChoice")[0], BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(window->ItemIndex("rgChoice"), 0);
    // Only the simulated click is recorded: the earlier SetItemIndex changed the selection without
    // telling the behaviour.
    EXPECT_EQ(behaviour_.clicks, std::vector<std::string>{"rgChoice"});

    // An empty text means that no date is chosen, both at the start and after a date has been
    // cleared.
    EXPECT_EQ(window->Text("dpDate"), "");
    const std::string date = DateToStr(EncodeDate(2012, 4, 28));
    window->SetText("dpDate", date);
    EXPECT_EQ(window->Text("dpDate"), date);
    window->SetText("dpDate", "");
    EXPECT_EQ(window->Text("dpDate"), "");

    // The new limit replaces the 10 characters set in the table, so typing stops after the third.
    window->SetMaxLength("edName", 3);
    window->SetFocus("edName");
    test_support::Type("abcdef");
    EXPECT_EQ(window->Text("edName"), "abc");
    window->SetEnabled("ckFlag", false);
    EXPECT_FALSE(window->Enabled("ckFlag"));
    EXPECT_FALSE(IsWindowEnabled(window->ControlHandle("ckFlag")));
}

TEST_F(FormWindowTest, AResizedWindowKeepsItsControlsAnchored) {
    auto window = Open(kForm, 144);
    RECT outer{};
    GetWindowRect(window->Handle(), &outer);
    // 60 designed pixels wider and 30 taller, dragged at 144 DPI.
    SetWindowPos(window->Handle(), nullptr, 0, 0, outer.right - outer.left + 90, outer.bottom - outer.top + 45,
                 SWP_NOMOVE | SWP_NOZORDER);
    // The frame keeps its size, so the pixels added outside all go to the client area: 90 / 1.5 =
    // 60 and 45 / 1.5 = 30.
    EXPECT_EQ(window->DesignedClientWidth(), kForm.clientWidth + 60);
    EXPECT_EQ(window->DesignedClientHeight(), kForm.clientHeight + 30);
    const auto designed = forms::LayOut(kForm, forms::InitialPlacements(kForm), kForm.clientWidth + 60,
                                        kForm.clientHeight + 30);
    for (std::string_view name : {"buOk", "grRows", "paBottom"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PlacedRect(window->ControlHandle(name)),
                  forms::Scaled(designed[static_cast<size_t>(forms::IndexOf(kForm, name))], 1.5));
    }
    // The comparisons above take their expected values from LayOut, so a mistake in it could pass
    // unseen. This one checks its result against the table: anchored right, buOk moves by the full
    // 60, from 232 to 292.
    EXPECT_EQ(designed[static_cast<size_t>(forms::IndexOf(kForm, "buOk"))].left, 232 + 60);
}

TEST_F(FormWindowTest, ControlCInTheGridPressesItsCopyButton) {
    auto window = Open(kForm);
    window->SetFocus("grRows");
    PressKey('C', {VK_CONTROL});
    EXPECT_EQ(behaviour_.clicks, std::vector<std::string>{"buOk"});
    // Without Ctrl the letter must not press the copy button, so the count stays at 1.
    PressKey('C');
    EXPECT_EQ(behaviour_.clicks.size(), 1u);
}

// ShowModal returns only after the form has closed, so the test cannot act from outside in the
// meantime. Closer does the work from within: Shown notes the owner's state, fills the edit and
// presses Escape, and CloseRequested then reads the text while the controls still exist.
TEST_F(FormWindowTest, AModalFormKeepsItsOwnerLockedUntilItCloses) {
    auto window = Open(kForm);
    class Closer : public forms::FormBehaviour {
    public:
        explicit Closer(HWND owner) : owner_(owner) {}
        void Shown(forms::FormView& view) override {
            ownerLocked = !IsWindowEnabled(owner_);
            view.SetText("edName", "scritto");
            view.SetFocus("edName");
            test_support::PressKey(VK_ESCAPE);
        }
        bool CloseRequested(forms::FormView& view) override {
            text = view.Text("edName");
            return true;
        }
        bool ownerLocked = false;
        std::string text;

    private:
        HWND owner_;
    } closer(window->Handle());
    window->ShowModal(kPlainForm, closer);
    EXPECT_TRUE(closer.ownerLocked);
    EXPECT_EQ(closer.text, "scritto");
    EXPECT_TRUE(IsWindowEnabled(window->Handle()));
}

TEST_F(FormWindowTest, WaitKeepsTheWindowAnsweringAndLocksItsControls) {
    auto window = Open(kForm);
    // A message posted while the work runs is handled before the work ends.
    std::atomic<bool> handled{false}, lockedMeanwhile{false};
    const UINT probe = RegisterWindowMessageW(L"KormaValeProbe");
    HWND target = window->ControlHandle("laStatus");
    // A subclass procedure has to be a plain function, so the lambda captures nothing. The flag's
    // address travels in the data argument, and registering the same message name again yields the
    // same number.
    SetWindowSubclass(
        target,
        [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) -> LRESULT {
            if (message == RegisterWindowMessageW(L"KormaValeProbe")) {
                reinterpret_cast<std::atomic<bool>*>(data)->store(true);
                return 0;
            }
            return DefSubclassProc(hwnd, message, wParam, lParam);
        },
        1, reinterpret_cast<DWORD_PTR>(&handled));
    window->Wait(
        [&] {
            lockedMeanwhile = !IsWindowEnabled(window->ControlHandle("buOk")) && window->Busy();
            PostMessageW(target, probe, 0, 0);
            // Only the window's own thread can handle the posted probe, so the flag turns true
            // only if that thread keeps dispatching messages while this loop sleeps. The loop
            // gives up after 500 waits of 10 ms, about five seconds, and the test then fails
            // instead of hanging.
            for (int i = 0; i < 500 && !handled; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        [] {});
    EXPECT_TRUE(handled);
    EXPECT_TRUE(lockedMeanwhile);
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(IsWindowEnabled(window->ControlHandle("buOk")));
}

TEST_F(FormWindowTest, WaitRethrowsWhatTheWorkThrew) {
    auto window = Open(kForm);
    // The exception must come out of Wait in the caller's hands, with its type kept. The two
    // checks below make sure that the busy state and the locked controls are undone on this path
    // too.
    EXPECT_THROW(window->Wait([] { throw AppError("Disco pieno"); }, [] {}), AppError);
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(IsWindowEnabled(window->ControlHandle("edName")));
}

TEST_F(FormWindowTest, ClosingDuringWaitCancelsAndClosesWhenTheWorkEnds) {
    auto window = Open(kForm);
    std::atomic<bool> cancelled{false};
    bool openWhenWorkEnded = false;
    window->Wait(
        [&] {
            // The close request arrives while the work is running. Wait answers it by calling its
            // second function, which sets cancelled and lets the loop end; the window must still
            // exist then, since the work may be using it.
            PostMessageW(window->Handle(), WM_CLOSE, 0, 0);
            for (int i = 0; i < 500 && !cancelled; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            openWhenWorkEnded = IsWindow(window->Handle()) != FALSE;
        },
        [&] { cancelled = true; });
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(openWhenWorkEnded);
    Pump();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(behaviour_.closeRequests, 0);  // the work's end decided, not the behaviour
}

// The cases every toolkit's window meets (form_window_cases.h).
class Win32Driver : public form_cases::FormWindowDriver {
public:
    // Open has to come before the other methods, which use window_ without checking it. The
    // behaviour is passed by reference and must outlive the window.
    void Open(forms::FormBehaviour& behaviour) override {
        window_ = std::make_unique<FormWindow>(form_cases::kForm, behaviour, FormOptions{.dpi = 96});
        window_->Show();
        SetForegroundWindow(window_->Handle());
        Pump();
    }
    forms::FormView& View() override { return *window_; }
    // SendMessage returns only when the click has been handled. Anything that should happen during
    // the handling has to be arranged beforehand, with Soon or AnswerNextBox.
    void Click(std::string_view button) override { SendMessageW(window_->ControlHandle(button), BM_CLICK, 0, 0); }
    void AskToClose() override { SendMessageW(window_->Handle(), WM_CLOSE, 0, 0); }
    bool IsOpen() override { return window_->IsOpen(); }
    bool Usable(std::string_view control) override { return IsWindowEnabled(window_->ControlHandle(control)) != FALSE; }
    // A timer callback cannot capture, so the action waits in a static variable. There is room for
    // one: a second call before the timer fires replaces the first action. It runs only while some
    // message loop is dispatching.
    void Soon(std::function<void()> action) override {
        static std::function<void()> pending;
        pending = std::move(action);
        SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
            // Windows timers repeat, so this one is stopped before the action runs; otherwise a
            // message loop inside the action could fire it again. Moving the action out first lets
            // it call Soon itself.
            KillTimer(nullptr, id);
            auto act = std::move(pending);
            act();
        });
    }
    void Settle() override { Pump(); }
    // Has to be called before the box appears, because a modal box keeps its caller waiting. The
    // text is read first and the OK is then posted, so the box closes only after this callback has
    // returned.
    void AnswerNextBox(std::function<void(const std::string&)> read) override {
        test_support::WhenShown(test_support::ShownSystemDialog, [read](HWND box) {
            read(test_support::MessageBoxText(box));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
    }

private:
    std::unique_ptr<FormWindow> window_;
};

// The shared cases receive this function and make their own driver with it. They use the fixture
// only for the application title set in SetUp, not for its recorder.
std::unique_ptr<form_cases::FormWindowDriver> MakeWin32() { return std::make_unique<Win32Driver>(); }

TEST_F(FormWindowTest, ACloseAskedDuringWorkCancelsItAndTheWindowGoesOnceItStopped) {
    form_cases::ACloseAskedDuringWorkCancelsItAndTheWindowGoesOnceItStopped(MakeWin32);
}

TEST_F(FormWindowTest, ASecondWaitWhileOneRunsIsRefused) { form_cases::ASecondWaitWhileOneRunsIsRefused(MakeWin32); }

TEST_F(FormWindowTest, WhatABehaviourThrowsShowsInTheErrorBoxAndTheWindowStays) {
    form_cases::WhatABehaviourThrowsShowsInTheErrorBoxAndTheWindowStays(MakeWin32);
}

}  // namespace
}  // namespace platform::win32
