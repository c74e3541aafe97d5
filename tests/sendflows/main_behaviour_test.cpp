// What the window of sendflows does, without any window: the login or the
// console per mode, before and after start-up, and a console call that goes
// through the view's wait with the edits as typed.
#include <gtest/gtest.h>

#include "sendflows/forms/main_behaviour.h"
#include "sendflows/forms/main_form.h"
#include "support/fake_form_view.h"
#include "support/scripted_ui.h"

namespace sendflows {
namespace {

using test_support::FakeFormView;

// A service nobody listens at: every call fails at once.
ServiceSettings Unreachable() {
    ServiceSettings settings;
    settings.productionBaseUrl = settings.testBaseUrl = "https://127.0.0.1:1/FlussiFinanziariWS/rest/";
    settings.consoleFileFolder = "/cartella/flussi";
    return settings;
}

TEST(SendflowsMainBehaviour, EachModeShowsTheLoginOrTheConsole) {
    struct Case {
        const char* mode;
        const char* operation;
        const char* caption;
        bool console, ok;
        int width, height;
        bool closedAtStart;
    } cases[] = {
        {"TEST", "", "TEST Flussi Bilancio", true, false, 772, 698, false},
        {"FB", "ListaFinanziamenti", "Login SIDI", false, true, 380, 160, false},
        {"test", "Post", "", true, true, 772, 698, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        test_support::ScriptedUi ui;
        FakeFormView view(kMainForm);
        MainBehaviour behaviour(StartArguments{c.mode, "2", "/nessuna/", c.operation, ""}, Unreachable(), ui);
        view.Start(behaviour, false);
        // Before it shows, the window already is the one of its mode.
        EXPECT_EQ(view.Caption(), c.caption);
        EXPECT_EQ(view.Visible("paTest"), c.console);
        EXPECT_EQ(view.Visible("buOk"), c.ok);
        EXPECT_EQ(view.ClientWidth(), c.width);
        EXPECT_EQ(view.ClientHeight(), c.height);
        behaviour.Shown(view);
        EXPECT_EQ(view.Closed(), c.closedAtStart);
        EXPECT_TRUE(ui.Log().empty());
    }
}

TEST(SendflowsMainBehaviour, TheConsoleStartsWithItsValuesAndCallsThroughTheWait) {
    test_support::ScriptedUi ui;
    FakeFormView view(kMainForm);
    MainBehaviour behaviour(StartArguments{"TEST", "", "", "", ""}, Unreachable(), ui);
    view.Start(behaviour);
    for (const auto& [edit, value] : std::vector<std::pair<const char*, const char*>>{
             {"edAnnoFin", "2022"}, {"edAnnoScol", "2022"}, {"edMese", "0"}, {"edId", "0"}, {"edScuola", ""},
             {"edUserName", ""}, {"edPassword", ""}})
        EXPECT_EQ(view.Text(edit), value) << edit;
    EXPECT_EQ(view.Text("laAnnoFin"), "Anno Fin");

    view.SetText("edAnnoFin", "2021");
    view.SetText("laStato", "Collegamento al servizio in corso, attendere...");
    ASSERT_TRUE(view.Click("bu1Liv"));
    EXPECT_EQ(view.Waits(), 1);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(view.Text("edAnnoFin"), "2021");  // the typed value was the call's
    EXPECT_EQ(view.Text("laStato"), "");
    EXPECT_FALSE(view.Closed());

    ui.File(std::string("/scelto/flusso.zip"));
    view.Click("sbFile");
    EXPECT_EQ(view.Text("edFile"), "/scelto/flusso.zip");
    ASSERT_EQ(ui.FileRequests().size(), 1u);
    EXPECT_EQ(ui.FileRequests()[0].initialDir, "/cartella/flussi");

    EXPECT_FALSE(view.Click("buOk"));  // hidden in the console
    view.Click("buAnnulla");
    EXPECT_TRUE(view.Closed());
}

}  // namespace
}  // namespace sendflows
