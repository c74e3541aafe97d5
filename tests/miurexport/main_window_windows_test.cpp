// The window on Windows, drawn from its table with the system's controls:
// the pages start-up shows, the texts whole, the keyboard, the calendar.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>

#include "miurexport/forms/main_behaviour.h"
#include "miurexport/forms/main_form.h"
#include "platform/text/datetime.h"
#include "platform/win32/application.h"
#include "platform/win32/form_window.h"
#include "support/run_program.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/win32_input.h"
#include "support/win32_window_checks.h"
#include "support/window_picture.h"
#include "window_cases.h"
#include "work_folder.h"

namespace miurexport {
namespace {

using test_support::PressKey;
using test_support::Pump;

// The window as the program opens it (at 96 DPI), with the test's Ui.
struct Window {
    // The form is declared above the behaviour and so is complete when Start runs here. Files and
    // current directory must be ready by then; the native window appears on screen only with
    // Show().
    Window(Mode mode, platform::Ui& ui) : behaviour(mode, ui) { form.Start(behaviour); }
    // Keys go to the foreground window, so it is brought to the front after being shown. Pump then
    // handles the messages this has queued, so that a test finds the window settled.
    void Show() {
        form.Show();
        SetForegroundWindow(form.Handle());
        Pump();
    }
    // The DPI is fixed so that the pixel values in these tests, such as 116, 130 and 425, do not
    // change with the display's scaling.
    platform::win32::FormWindow form{kMainForm, platform::win32::FormOptions{.dpi = 96}};
    MainBehaviour behaviour;
};

class Win32MainWindow : public ::testing::Test {
protected:
    // Prepares the windowing side before each test, ahead of the first FormWindow, which the tests
    // build in their own bodies.
    void SetUp() override { platform::win32::StartWindows(kApplicationTitle); }

    // Compares each button's position with the group's selected index and stars the match. With an
    // index of -1 no button is starred. The cast lets the unsigned position be compared with a
    // signed index.
    static std::vector<std::string> YearItems(const Window& window) {
        std::vector<std::string> items;
        const auto buttons = window.form.ItemHandles("rgAnno");
        for (size_t i = 0; i < buttons.size(); ++i)
            items.push_back(test_support::WindowTextOf(buttons[i]) +
                            (window.form.ItemIndex("rgAnno") == static_cast<int>(i) ? "*" : ""));
        return items;
    }

    test_support::TempDir folder_;
    mx_test::MonthlyFolder folder;
    test_support::ScriptedUi ui;
};

TEST_F(Win32MainWindow, StraddlingPeriodShowsTheYearPageOnly) {
    folder.SetPeriod("20110901", "20120831");
    folder.SetMonth(3);
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::Management, ui);
    window.Show();
    EXPECT_EQ(window.form.ActivePage("pcDati"), "tsSceltaAnno");
    // IsWindowVisible is true only if all parents are visible too, so the window has to be shown
    // before the pages can be told apart.
    EXPECT_TRUE(IsWindowVisible(window.form.ControlHandle("tsSceltaAnno")));
    EXPECT_FALSE(IsWindowVisible(window.form.ControlHandle("tsViProAnn")));
    EXPECT_EQ(YearItems(window), (std::vector<std::string>{"2011*", "2012"}));
    // The outer height of 130 leaves less than the designed client area.
    EXPECT_LT(window.form.DesignedClientHeight(), 116);
    // GetWindowRect measures the whole window with title bar and borders, in screen coordinates,
    // so the height is the difference of bottom and top.
    RECT outer{};
    GetWindowRect(window.form.Handle(), &outer);
    EXPECT_EQ(outer.bottom - outer.top, 130);
}

TEST_F(Win32MainWindow, PeriodInOneYearShowsTheOptionsPage) {
    folder.SetMonth(1);
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::Management, ui);
    window.Show();
    EXPECT_EQ(window.form.ActivePage("pcDati"), "tsViProAnn");
    EXPECT_TRUE(window.form.Checked("cbViProAnn"));
    EXPECT_FALSE(IsWindowVisible(window.form.ControlHandle("ckZero")));
    EXPECT_FALSE(IsWindowVisible(window.form.ControlHandle("buAvanzate")));
    RECT client{};
    GetClientRect(window.form.Handle(), &client);
    // A client rectangle starts at 0,0, so bottom is already the height.
    EXPECT_EQ(client.bottom, 116);
    // The empty control name stands for the form itself and gives its caption. The literal is
    // split so that \xB0 does not absorb the digits after it.
    EXPECT_EQ(window.form.Text(""), "2007 - Esportazione Flussi di cassa MIUR C.M. n\xC2\xB0" "30/2003");
    EXPECT_EQ(window.form.Text("laVersione").rfind("Versione: ", 0), 0u);
    // Only the close button in the title bar.
    EXPECT_EQ(GetWindowLongW(window.form.Handle(), GWL_STYLE) & WS_MINIMIZEBOX, 0);
}

TEST_F(Win32MainWindow, FinalAccountsPageStartsWithoutDatesOrOutcome) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::FinalAccounts, ui);
    window.Show();
    EXPECT_EQ(window.form.ActivePage("pcDati"), "tsConsuntivo");
    EXPECT_EQ(window.form.ItemIndex("rgEsito"), -1);
    EXPECT_EQ(window.form.Text("ddDataApprovazione"), "");

    // Empty dates: the click ends after the folder, and the window stays open.
    ui.Folder(folder_.Path());
    // SendMessage returns only when the click has been handled, so the messages can be compared at
    // once, without pumping.
    SendMessageW(window.form.ControlHandle("buEsporta"), BM_CLICK, 0, 0);
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"Le date sono obbligatorie per poter continuare l'esportazione"}));
    EXPECT_TRUE(window.form.IsOpen());
    test_support::SaveMessagePictures(ui, window.form.Handle(), "windows-miurexport-mode2-without-dates");
}

TEST_F(Win32MainWindow, EveryPageShowsItsTextsWhole) {
    for (const PageCase& c : kPageCases) {
        SCOPED_TRACE(c.name);
        // The straddling period remains in the shared folder, so the cases after it in the table
        // start with it as well.
        if (c.straddling) folder.SetPeriod("20110901", "20120831");
        test_support::ScopedCurrentDir inFolder(folder.Path());
        test_support::ScriptedUi seen;
        Window window(c.mode, seen);
        // The text is made by DateToStr and not written out, so it has the format the program
        // itself uses for dates.
        const std::string date = platform::DateToStr(platform::EncodeDate(2012, 4, 28));
        for (const char* picker : {"ddDataApprovazione", "ddDataRevisore"}) window.form.SetText(picker, date);
        // The status the window's own Ui would have shown.
        ASSERT_FALSE(seen.Statuses().empty());
        window.form.SetText("laInformation", seen.Statuses().back());
        window.Show();
        // An empty list means that no text is cut off; otherwise the failure prints the texts that
        // are.
        EXPECT_EQ(test_support::CutTexts(window.form), std::vector<std::string>{});
        EXPECT_EQ(window.form.DesignedClientWidth(), 425);
        test_support::SaveWindowPicture(window.form.Handle(), std::string("windows-miurexport-") + c.name);
        test_support::SaveMessagePictures(seen, window.form.Handle(), std::string("windows-miurexport-") + c.name);
    }
}

TEST_F(Win32MainWindow, TabVisitsTheControlsOfThePageInOrder) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    {
        // The braces destroy this window before the next one is built, so that the two never
        // compete for the keyboard focus.
        Window options(Mode::Management, ui);
        options.Show();
        EXPECT_EQ(test_support::TabChain(options.form, "cbViProAnn"),
                  (std::vector<std::string>{"cbViProAnn", "ckImpAcc", "buEsporta"}));
    }
    Window dates(Mode::FinalAccounts, ui);
    dates.Show();
    // Tab enters the rgEsito group once, not once per button, even though no outcome is selected
    // yet.
    EXPECT_EQ(test_support::TabChain(dates.form, "ddDataApprovazione"),
              (std::vector<std::string>{"ddDataApprovazione", "ddDataRevisore", "rgEsito", "buEsporta"}));
}

TEST_F(Win32MainWindow, EnterPressesConfezionaDatiAndEscapeCloses) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::FinalAccounts, ui);
    window.Show();
    // The low bits of a button's style hold its type as one value, not as separate flags, so they
    // are masked out before the comparison.
    EXPECT_EQ(GetWindowLongW(window.form.ControlHandle("buEsporta"), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // From a date picker: the click asks for the folder, then finds the dates missing.
    ui.Folder(folder_.Path());
    window.form.SetFocus("ddDataApprovazione");
    PressKey(VK_RETURN);
    EXPECT_EQ(ui.FolderTitles(), std::vector<std::string>{"Scegli la cartella di destinazione"});
    EXPECT_EQ(ui.MessageTexts(),
              (std::vector<std::string>{"Le date sono obbligatorie per poter continuare l'esportazione"}));
    // On the focused button itself: a cancelled folder ends the program.
    ui.Folder(std::nullopt);
    window.form.SetFocus("buEsporta");
    PressKey(VK_RETURN);
    // The count includes the request from the date picker, so this key press added exactly one.
    EXPECT_EQ(ui.FolderTitles().size(), 2u);
    // Lets messages still queued by the closing be handled before the state is read.
    Pump();
    EXPECT_FALSE(window.form.IsOpen());

    Window other(Mode::StaffCostRegen, ui);
    other.Show();
    other.form.SetFocus("buSelect");
    // Escape is pressed with the focus on a button that does something else, to show that it
    // closes the window from there too.
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(other.form.IsOpen());
}

TEST_F(Win32MainWindow, TheCalendarOpensFromTheKeyboardInItalian) {
    test_support::ScopedCurrentDir inFolder(folder.Path());
    Window window(Mode::FinalAccounts, ui);
    window.Show();
    window.form.SetText("ddDataApprovazione", platform::DateToStr(platform::EncodeDate(2012, 12, 3)));
    window.form.SetFocus("ddDataApprovazione");
    PressKey(VK_F4);
    HWND picker = window.form.ControlHandle("ddDataApprovazione");
    // The picker gives the handle of its month calendar only while the calendar is dropped down,
    // and null otherwise, so the check after this also proves that F4 opened it.
    HWND calendar = reinterpret_cast<HWND>(SendMessageW(picker, DTM_GETMONTHCAL, 0, 0));
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(IsWindowVisible(calendar));
    SYSTEMTIME shown{};
    // The calendar fills in its selected day, which must be the 3 December set as text: the picker
    // passes its date on when it opens.
    SendMessageW(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown.wMonth, 12);
    EXPECT_EQ(shown.wDay, 3);
    // The calendar is a child of the drop-down window; GA_ROOT climbs to the top-level one so that
    // the picture includes its frame.
    test_support::SaveWindowPicture(GetAncestor(calendar, GA_ROOT), "windows-miurexport-mode2-calendar");
}

// The host starts the program with the mode, in its working folder.
TEST_F(Win32MainWindow, TheProgramStartedByTheHostOpensItsWindow) {
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath("src/miurexport/miurexport");
    run.arguments = {"2"};
    run.workingDir = folder.Path();
    const test_support::ProgramResult result =
        test_support::RunUntilWindow(run, L"2007 - Esportazione Flussi di cassa MIUR C.M. n\u00B030/2003", [](HWND) {});
    EXPECT_FALSE(result.timedOut);
    // Beyond showing its window in time, the program must end with code 0.
    EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
}  // namespace miurexport
