// The window on Windows, drawn from its table with the system's controls:
// start-up per mode (the console, the login alone, the missing parameters
// file), the texts whole, the masked password, the keyboard. The calls to the
// service are the Qt window's tests' and the behaviour's.
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/win32/application.h"
#include "platform/win32/form_window.h"
#include "sendflows/forms/main_behaviour.h"
#include "sendflows/forms/main_form.h"
#include "support/run_program.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "support/win32_input.h"
#include "support/win32_window_checks.h"
#include "support/window_picture.h"

namespace sendflows {
namespace {

using test_support::PressKey;
using test_support::Pump;

// Opens the login and console window with the system's real controls and checks what the start-up
// modes show, report or close. The fixture prepares the window layer before each test; FlowWindow
// then builds the form, starts the behaviour on it, shows it and pumps messages, so that a test
// can at once read texts, styles and visibility. Messages go to the scripted Ui of the test, which
// records them. The last test instead runs the built program as a separate process and waits for
// its window by caption.
StartArguments Args(std::string mode, std::string flowId, std::string base, std::string operation) {
    return StartArguments{std::move(mode), std::move(flowId), std::move(base), std::move(operation), ""};
}

// The window as the program opens it (at 96 DPI), with the test's Ui.
struct FlowWindow {
    FlowWindow(StartArguments arguments, platform::Ui& ui) : behaviour(std::move(arguments), ServiceSettings{}, ui) {
        form.Start(behaviour);
        form.Show();
        // Windows gives keyboard input to the foreground window, so the tests on focus and keys
        // need this window in front.
        SetForegroundWindow(form.Handle());
        Pump();
    }
    std::string Focused() const { return test_support::FocusedControl(form); }
    // IsWindowVisible is also false when a parent is hidden, so a control on a hidden panel counts
    // as not shown.
    bool Shown(std::string_view name) const { return IsWindowVisible(form.ControlHandle(name)) != FALSE; }

    // Declared before the behaviour, so it is built first and destroyed last. The fixed 96 DPI
    // keeps pixel sizes such as 380 x 160 independent of the screen's scaling.
    platform::win32::FormWindow form{kMainForm, platform::win32::FormOptions{.dpi = 96}};
    MainBehaviour behaviour;
};

class Win32Window : public ::testing::Test {
protected:
    void SetUp() override { platform::win32::StartWindows("sendflows"); }

    std::string Base() { return temp_.Path() + "\\"; }

    test_support::TempDir temp_;
    test_support::ScriptedUi ui_;
};

TEST_F(Win32Window, TestModeShowsTheConsole) {
    FlowWindow window(Args("TEST", "", "", ""), ui_);
    // The empty control name asks for the caption of the form itself.
    EXPECT_EQ(window.form.Text(""), "TEST Flussi Bilancio");
    EXPECT_TRUE(window.Shown("paTest"));
    EXPECT_TRUE(window.Shown("paLogin"));
    EXPECT_FALSE(window.Shown("buOk"));
    EXPECT_EQ(window.form.DesignedClientWidth(), 772);
    EXPECT_EQ(window.form.DesignedClientHeight(), 698);
    EXPECT_EQ(window.form.Text("edAnnoFin"), "2022");
    EXPECT_EQ(window.form.Text("edMese"), "0");
    EXPECT_NE(GetWindowLongW(window.form.ControlHandle("edPassword"), GWL_STYLE) & ES_PASSWORD, 0);
    EXPECT_EQ(test_support::CutTexts(window.form), std::vector<std::string>{});
    test_support::SaveWindowPicture(window.form.Handle(), "windows-sendflows-test-console");
}

TEST_F(Win32Window, ProductionModeShowsOnlyTheLogin) {
    FlowWindow window(Args("FB", "2", Base(), "ListaFinanziamenti"), ui_);
    EXPECT_EQ(window.form.Text(""), "Login SIDI");
    EXPECT_FALSE(window.Shown("paTest"));
    EXPECT_TRUE(window.Shown("buOk"));
    // Only the login panel shows: a client area of 380 x 160.
    RECT client{};
    GetClientRect(window.form.Handle(), &client);
    // GetClientRect sets left and top to zero, so right and bottom are the width and height.
    EXPECT_EQ(client.right, 380);
    EXPECT_EQ(client.bottom, 160);
    // The button type is a number in the low bits, not a set of flags: a plain test for
    // BS_DEFPUSHBUTTON (1) would also accept BS_AUTOCHECKBOX (3).
    EXPECT_EQ(GetWindowLongW(window.form.ControlHandle("buOk"), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(test_support::CutTexts(window.form), std::vector<std::string>{});
    test_support::SaveWindowPicture(window.form.Handle(), "windows-sendflows-login");
    SendMessageW(window.form.ControlHandle("buAnnulla"), BM_CLICK, 0, 0);
    Pump();
    EXPECT_FALSE(window.form.IsOpen());
}

TEST_F(Win32Window, ProductionStartUpWithoutParametersTellsAndCloses) {
    // The folder holds no parameters file, and with "Post" that ends the start-up.
    // "ListaFinanziamenti" on an equally empty folder leaves the login open without a message.
    FlowWindow window(Args("FB", "2", Base(), "Post"), ui_);
    Pump();
    EXPECT_FALSE(window.form.IsOpen());
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"File di configurazione non disponibile"});
    test_support::SaveMessagePictures(ui_, nullptr, "windows-sendflows-login-without-parameters");
}

TEST_F(Win32Window, KeyboardInTheLoginAndTheConsole) {
    FlowWindow login(Args("FB", "2", Base(), "ListaFinanziamenti"), ui_);
    EXPECT_EQ(test_support::TabChain(login.form, "edUserName"),
              (std::vector<std::string>{"edUserName", "edPassword", "buAnnulla", "buOk"}));
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(login.form.IsOpen());

    // The response box passes Tab on and keeps its text.
    FlowWindow console(Args("TEST", "", "", ""), ui_);
    console.form.SetText("meResult", "{}");
    console.form.SetFocus("meResult");
    // Stops here if the focus never arrived; otherwise the check after Tab would pass without Tab
    // having done anything.
    ASSERT_EQ(console.Focused(), "meResult");
    PressKey(VK_TAB);
    EXPECT_NE(console.Focused(), "meResult");
    EXPECT_EQ(console.form.Text("meResult"), "{}");
}

TEST_F(Win32Window, AnyOtherModeClosesWithoutAWord) {
    // Modes are compared with their case: "test" is not "TEST".
    FlowWindow window(Args("test", "2", Base(), "Post"), ui_);
    Pump();
    EXPECT_FALSE(window.form.IsOpen());
    EXPECT_TRUE(ui_.Log().empty());
}

// The host starts the program with its four arguments; "TEST" opens the console.
TEST_F(Win32Window, TheProgramStartedByTheHostOpensItsWindow) {
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath("src/sendflows/sendflows");
    run.arguments = {"TEST", "0", Base(), "Post"};
    run.workingDir = temp_.Path();
    // The caption is the console's, so finding it shows that the first argument was taken as the
    // mode.
    const test_support::ProgramResult result = test_support::RunUntilWindow(run, L"TEST Flussi Bilancio", [](HWND) {});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
}  // namespace sendflows
