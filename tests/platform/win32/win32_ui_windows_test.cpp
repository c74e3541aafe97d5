// The Ui of the Windows windows: message boxes as the logic asks for them
// (caption, icon, the button Enter presses), the standard error box, the
// input box, the status label and the progress window.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>

#include "platform/forms/form_layout.h"
#include "platform/forms/input_form.h"
#include "platform/forms/progress_form.h"
#include "platform/win32/application.h"
#include "platform/win32/file_dialogs.h"
#include "platform/win32/win32_progress.h"
#include "platform/win32/win32_ui.h"
#include "support/win32_input.h"
#include "support/window_picture.h"

namespace platform::win32 {
namespace {

using forms::Control;
using forms::Kind;
using test_support::Pump;
using test_support::ShownSystemDialog;
using test_support::WhenShown;
using test_support::WindowTextOf;

constexpr std::array kControls{
    Control{.name = "laInformation", .kind = Kind::Label, .caption = "Pronto", .left = 8, .top = 8, .width = 300,
            .height = 15},
    Control{.name = "buEsporta", .kind = Kind::Button, .caption = "Esporta", .left = 8, .top = 40, .width = 75,
            .height = 25, .isDefault = true},
};
constexpr forms::Form kMainForm{.name = "MainForm", .caption = "Principale", .clientWidth = 420, .clientHeight = 200,
                                .statusLabel = "laInformation", .controls = kControls};

// What a shown message box offers.
struct BoxSeen {
    std::string caption;
    std::string text;
    HICON icon = nullptr;
    int defaultId = 0;  // the button Enter presses
    HWND owner = nullptr;
};

BoxSeen Inspect(HWND box) {
    BoxSeen seen;
    seen.caption = WindowTextOf(box);
    seen.text = test_support::MessageBoxText(box);
    seen.owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if ((style & SS_TYPEMASK) == SS_ICON && SendMessageW(child, STM_GETICON, 0, 0) != 0)
            seen.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        wchar_t name[32] = L"";
        GetClassNameW(child, name, 32);
        if (std::wstring(name) == L"Button" && (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            seen.defaultId = GetDlgCtrlID(child);
    }
    return seen;
}

class Win32UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetApplicationTitle("bankexport_MIUR");
        window_ = std::make_unique<FormWindow>(kMainForm, behaviour_, FormOptions{.dpi = 96});
        window_->Show();
        Pump();
        ui_.SetMainWindow(window_.get());
    }

    // Shows the box the logic asks for, looks at it and answers with Enter.
    std::pair<MsgResult, BoxSeen> AskAndPressEnter(MsgKind kind, const std::string& text, MsgButtons buttons,
                                                   std::optional<MsgResult> defaultButton,
                                                   const std::string& picture = "") {
        BoxSeen seen;
        WhenShown(ShownSystemDialog, [&](HWND box) {
            seen = Inspect(box);
            if (!picture.empty()) test_support::SaveWindowPicture(box, picture);
            if (seen.defaultId == 0) {
                ADD_FAILURE() << "no default button";
                EndDialog(box, IDCANCEL);
                return;
            }
            SendMessageW(box, WM_COMMAND, MAKEWPARAM(seen.defaultId, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, seen.defaultId)));
        });
        const MsgResult result = ui_.Message(kind, text, buttons, defaultButton);
        return {result, seen};
    }

    forms::FormBehaviour behaviour_;
    std::unique_ptr<FormWindow> window_;
    Win32Ui ui_;
};

TEST_F(Win32UiTest, MessageBoxesCarryTheTitleTheIconAndTheDefaultTheLogicAsks) {
    struct Case {
        MsgKind kind;
        MsgButtons buttons;
        std::optional<MsgResult> defaultButton;
        LPCSTR icon;  // IDI_...: the system's shared icons
        MsgResult enterAnswers;
        const char* picture;
    };
    const Case cases[] = {
        {MsgKind::Information, MsgButtons::Ok, std::nullopt, IDI_INFORMATION, MsgResult::Ok, "windows-toolkit-information-box"},
        {MsgKind::Warning, MsgButtons::OkCancel, MsgResult::Cancel, IDI_WARNING, MsgResult::Cancel, ""},
        {MsgKind::Question, MsgButtons::YesNo, MsgResult::No, IDI_QUESTION, MsgResult::No, ""},
        {MsgKind::Question, MsgButtons::YesNoCancel, std::nullopt, IDI_QUESTION, MsgResult::Yes,
         "windows-toolkit-question-box"},
        {MsgKind::Question, MsgButtons::YesNoCancel, MsgResult::Cancel, IDI_QUESTION, MsgResult::Cancel, ""},
        {MsgKind::Error, MsgButtons::Ok, std::nullopt, IDI_ERROR, MsgResult::Ok, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.buttons));
        const auto [result, seen] =
            AskAndPressEnter(c.kind, "Esportare le distinte scelte?\nIl file esistente sar\xC3\xA0 sostituito.",
                             c.buttons, c.defaultButton, c.picture);
        EXPECT_EQ(result, c.enterAnswers);
        EXPECT_EQ(seen.caption, "bankexport_MIUR");
        EXPECT_EQ(seen.icon, LoadIconA(nullptr, c.icon));
        EXPECT_EQ(seen.owner, window_->Handle());
        EXPECT_EQ(seen.text, "Esportare le distinte scelte?\nIl file esistente sar\xC3\xA0 sostituito.");
    }
}

TEST_F(Win32UiTest, TheErrorBoxEndsItsTextAsTheHostsToolkitDid) {
    BoxSeen seen;
    WhenShown(ShownSystemDialog, [&](HWND box) {
        seen = Inspect(box);
        test_support::SaveWindowPicture(box, "windows-toolkit-error-box");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    ui_.ShowError("Impossibile aprire il file DISTINTE.xml");
    EXPECT_EQ(seen.text, "Impossibile aprire il file DISTINTE.xml.");
    EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_ERROR));
}

TEST_F(Win32UiTest, TheStatusGoesToTheFormsStatusLabel) {
    ui_.SetStatus("Esportazione in corso...");
    EXPECT_EQ(window_->Text("laInformation"), "Esportazione in corso...");
}

TEST_F(Win32UiTest, TheInputBoxGivesWhatWasTypedOrNothing) {
    const auto findInput = [] {
        HWND found = GetActiveWindow();
        return found != nullptr && IsFormWindow(found) && WindowTextOf(found) == "Password" ? found : nullptr;
    };
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        WhenShown(findInput, [&](HWND box) {
            EXPECT_FALSE(IsWindowEnabled(window_->Handle()));  // modal
            test_support::Type("segreta");
            if (confirm) test_support::SaveWindowPicture(box, "windows-toolkit-input-box");
            test_support::PressKey(confirm ? VK_RETURN : VK_ESCAPE);
        });
        const std::optional<std::string> typed = ui_.InputText("Password", "Password per \"dati.zip\":");
        if (confirm)
            EXPECT_EQ(typed, "segreta");
        else
            EXPECT_EQ(typed, std::nullopt);
        EXPECT_TRUE(IsWindowEnabled(window_->Handle()));
    }
}

TEST_F(Win32UiTest, ThePasswordBoxShowsBulletsAndGivesWhatWasTyped) {
    const auto findInput = [] {
        HWND found = GetActiveWindow();
        return found != nullptr && IsFormWindow(found) && WindowTextOf(found) == "Firma dei flussi" ? found : nullptr;
    };
    WhenShown(findInput, [&](HWND box) {
        HWND edit = FindWindowExW(box, nullptr, L"Edit", nullptr);
        ASSERT_NE(edit, nullptr);
        EXPECT_NE(GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD, 0);
        test_support::Type("segreta");
        test_support::PressKey(VK_RETURN);
    });
    EXPECT_EQ(ui_.InputPassword("Firma dei flussi", "Password del certificato:"), "segreta");
}

TEST_F(Win32UiTest, TheProgressWindowStaysOnTopOverTheMainWindowAndCancelHidesIt) {
    RECT main{};
    GetWindowRect(window_->Handle(), &main);
    std::unique_ptr<Progress> progress = ui_.BeginProgress();
    auto& window = static_cast<Win32Progress&>(*progress).Window();
    HWND hwnd = window.Handle();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_NE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(WindowTextOf(hwnd), "bankexport_MIUR");
    RECT own{};
    GetWindowRect(hwnd, &own);
    EXPECT_NEAR((own.left + own.right) / 2, (main.left + main.right) / 2, 1);
    EXPECT_NEAR((own.top + own.bottom) / 2, (main.top + main.bottom) / 2, 1);
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, forms::kProgressForm.clientWidth);
    EXPECT_EQ(client.bottom, forms::kProgressForm.clientHeight);

    progress->SetText("ReMa0001.txt");
    progress->SetFraction(0.5);
    EXPECT_EQ(window.Text(forms::kProgressLabel), "ReMa0001.txt");
    HWND bar = window.ControlHandle(forms::kProgressBar);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 32767);
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), forms::kProgressBarMaximum);
    test_support::SaveWindowPicture(hwnd, "windows-toolkit-progress");

    EXPECT_FALSE(progress->CancelRequested());
    SetForegroundWindow(hwnd);
    window.SetFocus(forms::kProgressCancel);
    test_support::PressKey(VK_RETURN);  // Cancel is the default button
    EXPECT_TRUE(progress->CancelRequested());
    EXPECT_FALSE(IsWindowVisible(hwnd));
    progress->Show();  // cancelled: stays away
    progress->SetText("ReMa0002.txt");
    progress->SetFraction(1);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    progress.reset();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(Win32UiTest, TheFolderAndFileDialogsAreTheSystemsAndCancelGivesNothing) {
    struct Case {
        const char* title;
        std::function<std::optional<std::string>(Win32Ui&)> ask;
        const char* picture;
    };
    const Case cases[] = {
        {"Scegli la cartella di destinazione", [](Win32Ui& ui) { return ui.ChooseFolder("Scegli la cartella di destinazione"); },
         "windows-toolkit-folder-dialog"},
        {"Seleziona il vidcons.zip",
         [](Win32Ui& ui) {
             return ui.ChooseFile({.title = "Seleziona il vidcons.zip", .filter = "File zip|*.zip"});
         },
         "windows-toolkit-file-dialog"},
        {"Salva la lista", [](Win32Ui& ui) { return ui.ChooseFile({.title = "Salva la lista", .save = true}); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string title;
        HWND owner = nullptr;
        WhenShown(ShownSystemDialog, [&](HWND dialog) {
            title = WindowTextOf(dialog);
            owner = GetWindow(dialog, GW_OWNER);
            if (*c.picture != '\0') test_support::SaveWindowPicture(dialog, c.picture);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(c.ask(ui_), std::nullopt);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(owner, window_->Handle());
    }
}

TEST(Win32FileDialogs, FiltersAreNamePatternPairs) {
    const std::vector<FilterPair> pairs = FilterPairs("Zip file|*.zip|Dati|*.xml;*.cds|Vuoto|");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].name, L"Zip file");
    EXPECT_EQ(pairs[0].masks, L"*.zip");
    EXPECT_EQ(pairs[1].masks, L"*.xml;*.cds");
}

}  // namespace
}  // namespace platform::win32
