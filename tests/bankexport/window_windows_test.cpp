// The exporter's window on Windows, drawn from its table with the system's
// controls: the lists it offers, the identifier edits shaped by the bank
// mode, its keyboard, what a click does; and the program itself opening it
// when the host starts it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "bank_test_support.h"
#include "window_cases.h"
#include "bankexport/forms/main_behaviour.h"
#include "bankexport/forms/main_form.h"
#include "platform/files/file_system.h"
#include "platform/text/wide_text.h"
#include "platform/win32/application.h"
#include "platform/win32/form_window.h"
#include "platform/win32/win32_ui.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/win32_input.h"
#include "support/win32_window_checks.h"
#include "support/window_picture.h"

namespace {

using namespace bank_test;
using test_support::PressKey;
using test_support::Pump;

// The window's Ui, except that a test may answer the folder browser itself
// (the system's dialog is tried on its own with the platform's tests) and the
// shell's "open" verb is noted, not run.
struct TestUi : platform::win32::Win32Ui {
    using Win32Ui::Win32Ui;
    // With no destination set, the call falls through to the system's own dialog, which would wait
    // for a user. A test that gets as far as the delivery must set destination before the click.
    std::optional<std::string> ChooseFolder(const std::string& title) override {
        return destination ? destination : Win32Ui::ChooseFolder(title);
    }
    // Recording the path keeps the test from opening windows of other programs on the desktop, and
    // lets it count how often the exporter asked.
    void OpenInShell(const std::string& path) override { opened.push_back(path); }

    std::optional<std::string> destination;
    std::vector<std::string> opened;
};

// The window as the program opens it (at 96 DPI, so that sizes compare with the table's).
struct Win32BankWindow {
    // The behaviour is attached before the window is shown, so it appears already filled. It is
    // then brought to the front, because simulated keys go to the window that has the focus, and
    // pending messages are handled before the test looks at it.
    Win32BankWindow(const std::string& mode, const bankexport::SessionPaths& paths) : behaviour(mode, paths, ui) {
        form.Start(behaviour);
        form.Show();
        SetForegroundWindow(form.Handle());
        Pump();
    }
    HWND Control(std::string_view name) const { return form.ControlHandle(name); }
    // An empty name stands for the window itself and gives its title.
    std::string Text(std::string_view name) const { return form.Text(name); }

    // The order of these members matters: ui takes the address of form, and behaviour is built
    // with ui. They are destroyed in reverse, so neither outlives what it refers to.
    platform::win32::FormWindow form{bankexport::kMainForm, platform::win32::FormOptions{.dpi = 96}};
    TestUi ui{&form};
    bankexport::MainBehaviour behaviour;
};

// The row travels in the message and the column in iSubItem. The buffer holds 255 characters and
// the terminator, so a longer text comes back cut. The message carries a pointer, so this works
// only on a grid of this process.
std::string Cell(HWND grid, int row, int column) {
    wchar_t text[256] = L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(grid, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return platform::WideToUtf8(text);
}

// The text of the next message box, which is then closed; saved as `picture` when named.
std::string NextBoxText(const std::function<void()>& trigger, const std::string& picture = "") {
    std::string text;
    // The handler is registered before the trigger runs, because the trigger does not return while
    // the box is open. That is also why it can write into the local text: the box is answered
    // before this function returns.
    test_support::WhenShown(test_support::ShownSystemDialog, [&](HWND box) {
        text = test_support::MessageBoxText(box);
        if (!picture.empty()) test_support::SaveWindowPicture(box, picture);
        // Ends the box as its OK button would, which lets the blocked trigger go on.
        EndDialog(box, IDOK);
    });
    trigger();
    return text;
}

class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before any window is created; the files and the current directory must also be
        // ready before Open, as the window reads its lists and saved identifiers from them.
        platform::win32::StartWindows("bankexport_MIUR");
        FillWindowFolder(folder);
        cwd = std::make_unique<test_support::ScopedCurrentDir>(folder.Temp().File("work"));
    }

    std::unique_ptr<Win32BankWindow> Open(const std::string& mode) {
        return std::make_unique<Win32BankWindow>(
            mode, bankexport::SessionPaths{folder.InstallDir(), folder.Temp().File("bin") + "/"});
    }

    // Outlives cwd, which is declared after it and so destroyed first: the process leaves the
    // "work" directory before the folder goes.
    BankFolder folder;
    std::unique_ptr<test_support::ScopedCurrentDir> cwd;
};

TEST_F(Win32WindowTest, OffersOnlyListsDatedTodayOrBefore) {
    auto window = Open("2");
    HWND grid = window->Control("grDistinte");
    // List 2 is dated two days ahead and is left out, so the rows are list 1 and list 3.
    ASSERT_EQ(ListView_GetItemCount(grid), 2);
    EXPECT_EQ(Cell(grid, 0, 0), "1");
    EXPECT_EQ(Cell(grid, 0, 2), "Banca Uno");
    EXPECT_EQ(Cell(grid, 1, 0), "3");
    EXPECT_EQ(ListView_GetExtendedListViewStyle(grid) & LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // A list view allows several selected rows unless this style is set, so its absence is what is
    // checked.
    EXPECT_EQ(GetWindowLongW(grid, GWL_STYLE) & LVS_SINGLESEL, 0);
    // The rows are selected in the order 1, 0 and must be reported in grid order, as {0, 1}.
    ListView_SetItemState(grid, 1, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(grid, 0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(window->form.SelectedRows("grDistinte"), (std::vector<int>{0, 1}));
    EXPECT_EQ(window->Text("laInformation"), bankexport::kReadyText);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix;
    // the version number that follows is free to change.
    EXPECT_EQ(window->Text("laVersione").rfind("Versione: ", 0), 0u) << window->Text("laVersione");
    EXPECT_EQ(window->Text(""), "Esportazione tracciati per le banche");
}

TEST_F(Win32WindowTest, IdentifierEditsFollowTheMode) {
    for (const ShapeCase& c : IdentifierShapes()) {
        SCOPED_TRACE(c.mode);
        auto window = Open(c.mode);
        EXPECT_EQ(window->Text("laIdentificativo"), c.firstLabel);
        EXPECT_EQ(SendMessageW(window->Control("edIdentificativo"), EM_GETLIMITTEXT, 0, 0), c.firstMax);
        HWND second = window->Control("edIdentificativoEnte");
        // IsWindowVisible also looks at the parent windows, so a true answer needs the whole
        // window to be on screen. Comparing with FALSE turns its BOOL into a bool.
        EXPECT_EQ(IsWindowVisible(second) != FALSE, c.secondLabel != nullptr);
        EXPECT_EQ(IsWindowVisible(window->Control("laIdentificativoEnte")) != FALSE, c.secondLabel != nullptr);
        if (c.secondLabel != nullptr) {
            EXPECT_EQ(window->Text("laIdentificativoEnte"), c.secondLabel);
            EXPECT_EQ(SendMessageW(second, EM_GETLIMITTEXT, 0, 0), c.secondMax);
            RECT r{};
            GetWindowRect(second, &r);
            // The rectangle is in screen pixels. It can be compared with the table's width, 110 or
            // 200 in mode "7", because the form is opened at 96 DPI.
            EXPECT_EQ(r.right - r.left, c.secondWidth);
        }
    }
}

TEST_F(Win32WindowTest, EditsShowTheSavedIdentifiersAndTakeOnlyDigitsExceptInModeSeven) {
    auto window = Open("2");
    EXPECT_EQ(window->Text("edIdentificativo"), "12345");
    EXPECT_EQ(window->Text("edIdentificativoEnte"), "7654321");
    // The saved five digits fill the edit to its limit in mode "2"; left there, they would make
    // the length, not the digit filter, refuse the typed text.
    window->form.SetText("edIdentificativo", "");
    window->form.SetFocus("edIdentificativo");
    // The text is UTF-8, with "è" as two bytes. The literal is split before the 9 because a
    // hexadecimal escape takes every hex digit that follows and would swallow it.
    test_support::Type("1a-2/\xC3\xA8" "9");
    EXPECT_EQ(window->Text("edIdentificativo"), "129");
    test_support::Type("\b");
    EXPECT_EQ(window->Text("edIdentificativo"), "12");

    auto cbi = Open("7");
    cbi->form.SetText("edIdentificativoEnte", "");
    cbi->form.SetFocus("edIdentificativoEnte");
    // Mode "7" takes a name here, so letters, hyphen, space and the accented letter must all
    // arrive; they are eight characters, within the limit of 20.
    test_support::Type("Nome-1 \xC3\xA8");
    EXPECT_EQ(cbi->Text("edIdentificativoEnte"), "Nome-1 \xC3\xA8");
}

// A press that stops at a check, then one that fails on a missing file: each
// shows its box, and the status no longer claims a step is in progress.
TEST_F(Win32WindowTest, AfterAStopOrAnErrorTheStatusSaysNothingWasExported) {
    auto window = Open("2");
    // SendMessageW returns only when the click has been fully handled, message box included, so
    // the status can be read right after NextBoxText.
    const auto press = [&] { SendMessageW(window->Control("buEsporta"), BM_CLICK, 0, 0); };
    EXPECT_NE(NextBoxText(press).find("Nessuna distinta selezionata"), std::string::npos);
    EXPECT_EQ(window->Text("laInformation"), bankexport::kNotDoneText);
    EXPECT_TRUE(window->form.IsOpen());

    // Removed once the window is open, so that the press is what fails. The row selected next
    // takes the press beyond the check that stopped the first one.
    std::filesystem::remove(folder.Work("BOLLI.xml"));
    ListView_SetItemState(window->Control("grDistinte"), 0, LVIS_SELECTED, LVIS_SELECTED);
    const std::string told = NextBoxText(press, "windows-bankexport-mode2-missing-file");
    EXPECT_NE(told.find("BOLLI.xml"), std::string::npos) << told;
    EXPECT_EQ(window->Text("laInformation"), bankexport::kNotDoneText);
    EXPECT_TRUE(window->form.IsOpen());
}

TEST_F(Win32WindowTest, EveryModeShowsItsTextsWhole) {
    for (const char* mode : {"1", "2", "3", "4", "5", "6", "7", "12", "15"}) {
        SCOPED_TRACE(mode);
        auto window = Open(mode);
        EXPECT_EQ(test_support::CutTexts(window->form), std::vector<std::string>{});
        RECT client{};
        GetClientRect(window->form.Handle(), &client);
        // A client rectangle starts at 0,0, so right and bottom are its width and height, without
        // the title bar and borders that the system adds.
        EXPECT_EQ(client.right, 529);
        EXPECT_EQ(client.bottom, 352);
        test_support::SaveWindowPicture(window->form.Handle(), std::string("windows-bankexport-mode") + mode);
    }
}

TEST_F(Win32WindowTest, TheWorkingFolderShowsOnlyInTheModeThatRemembersIt) {
    for (const FolderRowCase& c : FolderRowCases()) {
        SCOPED_TRACE(c.mode);
        auto window = Open(c.mode);
        EXPECT_EQ(IsWindowVisible(window->Control("laCartellaLavoro")) != FALSE, c.shown);
        EXPECT_EQ(IsWindowVisible(window->Control("buCambiaCartella")) != FALSE, c.shown);
        EXPECT_EQ(test_support::CutTexts(window->form), std::vector<std::string>{});
        // Where the row is hidden there is no text to compare and no picture to save.
        if (!c.shown) continue;
        EXPECT_EQ(window->Text("laCartellaLavoro").rfind(kFolderLabelStart, 0), 0u) << window->Text("laCartellaLavoro");
        EXPECT_EQ(window->Text("buCambiaCartella"), kChangeFolderCaption);
        test_support::SaveWindowPicture(window->form.Handle(), std::string("windows-bankexport-mode") + c.mode);
    }
}

TEST_F(Win32WindowTest, TabLeavesTheGridWithoutChangingTheSelection) {
    auto window = Open("2");
    HWND grid = window->Control("grDistinte");
    // The row gets the list's own focus as well as the selection, so the keyboard starts from the
    // selected row.
    ListView_SetItemState(grid, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    window->form.SetFocus("grDistinte");
    std::vector<std::string> chain;
    for (std::string_view expected :
         {"grDistinte", "edIdentificativo", "edIdentificativoEnte", "buControlla", "buEsporta"}) {
        HWND focus = GetFocus();
        // A stop in the wrong place is recorded as "?", so a failed comparison shows at which step
        // the order broke. The fifth Tab, sent from the last button, brings the focus back to the
        // grid.
        chain.push_back(focus == window->Control(expected) ? std::string(expected) : "?");
        PressKey(VK_TAB);
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"grDistinte", "edIdentificativo", "edIdentificativoEnte", "buControlla",
                                               "buEsporta"}));
    EXPECT_EQ(GetFocus(), grid);  // round again
    EXPECT_EQ(window->form.SelectedRows("grDistinte"), std::vector<int>{1});
}

TEST_F(Win32WindowTest, EnterPressesConfezionaDatiAndEscapeCloses) {
    auto window = Open("2");
    // The button type is a number in the low bits of the style, not a separate flag, so it is
    // masked out and compared whole.
    EXPECT_EQ(GetWindowLongW(window->Control("buEsporta"), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    // From an identifier edit, with no list selected: the click tells so and the window stays.
    window->form.SetFocus("edIdentificativoEnte");
    const std::string told =
        NextBoxText([] { PressKey(VK_RETURN); }, "windows-bankexport-mode2-no-list-selected");
    EXPECT_NE(told.find("Nessuna distinta selezionata"), std::string::npos) << told;
    EXPECT_TRUE(window->form.IsOpen());
    EXPECT_EQ(window->Text("edIdentificativoEnte"), "7654321");

    window->form.SetFocus("grDistinte");
    // Sent while the grid has the focus, to show that the key closes the window from a control
    // that handles keys itself.
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(window->form.IsOpen());
}

// "Confeziona Dati" on a selected list delivers, byte for byte, what batch
// mode delivers from the same working folder, then says so and closes.
TEST_F(Win32WindowTest, ConfezionaDatiDeliversWhatBatchModeDelivers) {
    // List 4 joins the three of SetUp and is the one with an order in it. The files are written
    // again so that both the batch run and the window see it.
    folder.AddList(4, TodayPacketDate(), {1}, {}, "Banca Quattro");
    folder.mandati.rows = {{{"ID_MANDATO", "1"}, {"ESERCIZIO_FIN", "2024"}, {"COD_MOV", "41"}, {"IMPORTO", "10"}}};
    folder.WriteFiles();
    // The identifiers are the ones FillWindowFolder saved for mode "2". The window shows those in
    // its edits, so both exports start from the same values.
    const auto batch = folder.RunAsItIs("2", {"--lists", "4", "--id", "12345", "--id2", "7654321"});
    ASSERT_EQ(batch.exitCode, 0) << batch.err;
    const std::string batchArchive = folder.Dest("intesa.zip");
    // Without members in the reference archive, the comparison at the end would have nothing to
    // compare and could pass for nothing.
    ASSERT_FALSE(ZipMembers(batchArchive).empty());

    // A folder apart from the batch run's, so that the two archives of the same name can be
    // compared side by side.
    const std::string chosen = folder.Temp().File("scelta dalla finestra");
    std::filesystem::create_directories(platform::FsPath(chosen));
    auto window = Open("2");
    // Set before the click, so the export gets its folder without the system's dialog.
    window->ui.destination = chosen;
    HWND grid = window->Control("grDistinte");
    ASSERT_EQ(ListView_GetItemCount(grid), 3);
    // The row is found by its list number, not by an assumed position in the grid.
    for (int row = 0; row < 3; ++row)
        if (Cell(grid, row, 0) == "4") ListView_SetItemState(grid, row, LVIS_SELECTED, LVIS_SELECTED);
    const std::string told = NextBoxText([&] { SendMessageW(window->Control("buEsporta"), BM_CLICK, 0, 0); });
    EXPECT_EQ(told, "Esportazione completata con successo");
    Pump();  // the close the click asked for
    EXPECT_FALSE(window->form.IsOpen());
    // One request to the shell is expected for the whole export; TestUi noted it without running
    // it.
    EXPECT_EQ(window->ui.opened.size(), 1u);

    const std::string windowArchive = chosen + "\\intesa.zip";
    const std::vector<std::string> members = ZipMembers(batchArchive);
    // The archives are compared by member names and contents, not as whole files, since a zip also
    // stores details such as file times that may differ between two runs. The check is fatal
    // because the loop reads these members from both archives.
    ASSERT_EQ(ZipMembers(windowArchive), members);
    for (const std::string& member : members)
        EXPECT_EQ(ZipMember(windowArchive, member), ZipMember(batchArchive, member)) << member;
}

// The host starts the program with the bank mode, in its working folder.
TEST_F(Win32WindowTest, TheProgramStartedByTheHostOpensItsWindow) {
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath("src/bankexport/bankexport");
    run.arguments = {"2"};
    run.workingDir = folder.Temp().File("work");
    run.timeout = std::chrono::milliseconds(60000);
    // The window is recognised by its title and belongs to another process, so the check can use
    // its handle but not the form's helpers.
    const test_support::ProgramResult result =
        test_support::RunUntilWindow(run, L"Esportazione tracciati per le banche", [](HWND window) {
            // Its grid offers the lists of the working folder dated today or before.
            HWND grid = nullptr;
            // FindWindowExW looks at direct children only, and the grid lies one level deeper,
            // inside a panel, so each child is searched in turn. If no grid is found the handle
            // stays null, the count is 0 and the check fails.
            for (HWND panel = FindWindowExW(window, nullptr, nullptr, nullptr); panel != nullptr;
                 panel = FindWindowExW(window, panel, nullptr, nullptr))
                if (HWND inner = FindWindowExW(panel, nullptr, WC_LISTVIEWW, nullptr)) grid = inner;
            // The count comes back as the message's result, with no pointer involved, so it can be
            // asked across processes, unlike the text that Cell reads.
            EXPECT_EQ(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0), 2);
        });
    EXPECT_FALSE(result.timedOut);
    // Beyond showing its window, the program must end by itself within the time limit and report
    // success.
    EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
