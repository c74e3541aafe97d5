// The window, drawn from its table: start-up per mode, the controls and their
// names, a console button filling meResult, Ok as the default button, the
// masked password, the keyboard, a call waited for with the window alive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/files/textfile.h"
#include "platform/qt/form_window.h"
#include "sendflows/forms/main_behaviour.h"
#include "sendflows/forms/main_form.h"
#include "sendflows_fixture.h"
#include "support/qt_app.h"
#include "support/scripted_ui.h"
#include "support/window_checks.h"

namespace sendflows {
namespace {

StartArguments Args(std::string mode, std::string flowId, std::string base, std::string operation) {
    return StartArguments{std::move(mode), std::move(flowId), std::move(base), std::move(operation), ""};
}

// The window as the program opens it, with the test's Ui.
struct FlowWindow {
    FlowWindow(StartArguments arguments, ServiceSettings settings, platform::Ui& ui)
        : behaviour(std::move(arguments), std::move(settings), ui) {
        form.Start(behaviour);
    }
    FlowForm& Logic() { return behaviour.Logic(); }
    bool Busy() const { return form.Busy(); }
    QString windowTitle() const { return form.windowTitle(); }
    bool isVisible() const { return form.isVisible(); }
    int width() const { return form.width(); }
    int height() const { return form.height(); }
    QSize size() const { return form.size(); }

    platform::QtForm form{kMainForm};
    MainBehaviour behaviour;
};

class Window : public sendflows_test::FlowServiceTest {
protected:
    Window() { test_support::TestApplication(); }

    std::unique_ptr<FlowWindow> Open(StartArguments arguments, TransportLimits limits = {},
                                 test_support::ScriptedUi* ui = nullptr) {
        ServiceSettings settings;
        settings.productionBaseUrl = settings.testBaseUrl = stub_.BaseUrl();
        settings.caFile = sendflows_test::TestCertificate().cert;
        settings.consoleFileFolder = "/cartella/flussi";
        settings.limits = limits;
        auto window = std::make_unique<FlowWindow>(std::move(arguments), settings, ui ? *ui : ui_);
        test_support::ShowForm(window->form);
        return window;
    }

    template <typename T>
    static T* Control(FlowWindow& window, const char* name) {
        return test_support::Find<T>(window.form, name);
    }
    static std::string Text(QLineEdit* edit) { return edit->text().toStdString(); }

    test_support::ScriptedUi ui_;
    sendflows_test::WorkingFolder folder_;
};

TEST_F(Window, TestModeShowsTheConsole) {
    auto form = Open(Args("TEST", "", "", ""));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle().toStdString(), "TEST Flussi Bilancio");
    EXPECT_TRUE(Control<QFrame>(*form, "paTest")->isVisible());
    EXPECT_TRUE(Control<QFrame>(*form, "paLogin")->isVisible());
    EXPECT_FALSE(Control<QPushButton>(*form, "buOk")->isVisible());
    EXPECT_EQ(Control<QFrame>(*form, "paLogin")->height(), 122);
    EXPECT_EQ(form->width(), 772);
    EXPECT_EQ(form->height(), 698);
    EXPECT_EQ(Text(Control<QLineEdit>(*form, "edAnnoFin")), "2022");
    EXPECT_EQ(Text(Control<QLineEdit>(*form, "edAnnoScol")), "2022");
    EXPECT_EQ(Text(Control<QLineEdit>(*form, "edMese")), "0");
    EXPECT_EQ(Text(Control<QLineEdit>(*form, "edId")), "0");
    for (const char* empty : {"edUserName", "edPassword", "edScuola", "edFile", "edAttivita"})
        EXPECT_EQ(Text(Control<QLineEdit>(*form, empty)), "") << empty;
    for (const ConsoleButton& button : ConsoleButtons())
        EXPECT_EQ(Control<QPushButton>(*form, button.name)->text().toStdString(), kMainForm.Find(button.name)->caption);
    EXPECT_EQ(Control<QPushButton>(*form, "buPA")->text().toStdString(), "Invio PA");
    EXPECT_EQ(Control<QPushButton>(*form, "bu2Liv")->text().toStdString(), "b21Liv");
    EXPECT_EQ(Control<QPushButton>(*form, "Button2")->text().toStdString(), "Salva Lista Finanziamenti in cds");
    EXPECT_EQ(Control<QPushButton>(*form, "sbFile")->text().toStdString(), "...");
    EXPECT_EQ(Control<QLineEdit>(*form, "edPassword")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Control<QPushButton>(*form, "buOk")->isDefault());
    EXPECT_EQ(form->Logic().BaseUrl(), stub_.BaseUrl());
}

TEST_F(Window, AConsoleButtonFillsTheMemoWithTheBody) {
    stub_.AddRule(sendflows_test::Rule("GET", "stato-attivita/", sendflows_test::Answer("riga 1\r\nriga 2")));
    stub_.AddRule(sendflows_test::Rule("GET", "exports/pianoConti", sendflows_test::Answer("{}", "HTTP/1.1 203 Altro")));
    auto form = Open(Args("TEST", "", "", ""));
    Control<QLineEdit>(*form, "edUserName")->setText("mario.rossi");
    Control<QLineEdit>(*form, "edPassword")->setText("Segreta");
    Control<QLineEdit>(*form, "edScuola")->setText("ZZEE00000X");
    Control<QPushButton>(*form, "buStatoInvio")->click();
    EXPECT_EQ(Control<QPlainTextEdit>(*form, "meResult")->toPlainText().toStdString(), "riga 1\nriga 2");
    auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].ServicePath(),
              "stato-attivita/flusso/FB/fornitore/VELT/versionesw/20230102/scuola/ZZEE00000X/annofinanziario/2022/"
              "annoscolastico/2022");
    EXPECT_EQ(requests[0].Header("Authorization"), "Basic bWFyaW8ucm9zc2k6U2VncmV0YQ==");

    // A name changed in the window is sent with the next call; a 2xx other than 200 is told.
    Control<QLineEdit>(*form, "edUserName")->setText("anna");
    Control<QPushButton>(*form, "buPianoConti")->click();
    EXPECT_EQ(Control<QPlainTextEdit>(*form, "meResult")->toPlainText().toStdString(), "{}");
    EXPECT_EQ(stub_.Requests().back().Header("Authorization"), "Basic YW5uYTpTZWdyZXRh");
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Errore 203: HTTP/1.1 203 Altro"});

    // An error keeps the memo's text.
    Control<QPushButton>(*form, "Button1")->click();
    EXPECT_EQ(Control<QPlainTextEdit>(*form, "meResult")->toPlainText().toStdString(), "{}");
    ASSERT_EQ(ui_.Errors().size(), 1u);
    EXPECT_EQ(ui_.Errors()[0], "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(form->isVisible());    test_support::SnapshotMessages(ui_, &form->form, "sendflows-test-console-answers");
}

TEST_F(Window, ConsolePathsFollowTheEdits) {
    stub_.AddRule(sendflows_test::Rule("", "", sendflows_test::Answer("ok")));
    auto form = Open(Args("TEST", "", "", ""));
    Control<QLineEdit>(*form, "edScuola")->setText("S");
    Control<QLineEdit>(*form, "edAttivita")->setText("AP");
    Control<QLineEdit>(*form, "edId")->setText("77");
    Control<QLineEdit>(*form, "edFile")->setText(QString::fromStdString(folder_.Archive()));
    const std::string lead = "/flusso/FB/fornitore/VELT/versionesw/20230102/scuola/S/annofinanziario/2022/";
    struct Case {
        const char* button;
        const char* method;
        std::string path;
    } cases[] = {
        {"buPA", "POST", "programma-annuale" + lead + "codiceattivita/AP/annoscolastico/2022"},
        {"buGestionale", "POST", "gestionale-mensile" + lead + "codiceattivita/0/annoscolastico/2022"},
        {"buConsuntivo", "POST", "consuntivo-annuale" + lead + "codiceattivita/AC/annoscolastico/2022"},
        {"buDettElabFlusso", "GET", "esito-invio-dati" + lead + "annoscolastico/2022/progressivoflusso/77"},
        {"buCancella", "DELETE", "elimina-flusso" + lead + "codiceattivita/AP/annoscolastico/2022"},
        {"buPianoConti", "GET", "exports/pianoConti"},
        {"bu1Liv", "GET", "exports/pianoContiPrimoLivello/annofinanziario/2022"},
        {"bu2Liv", "GET", "exports/pianoContiSecondoLivello/annofinanziario/2022"},
        {"bu3Liv", "GET", "exports/pianoContiTerzoLivello/annofinanziario/2022"},
        {"Button1", "GET", "exports/listaFinanziamenti/annofinanziario/2022"},
    };
    for (const auto& c : cases) {
        Control<QPushButton>(*form, c.button)->click();
        ASSERT_FALSE(stub_.Requests().empty());
        EXPECT_EQ(stub_.Requests().back().method, c.method) << c.button;
        EXPECT_EQ(stub_.Requests().back().ServicePath(), c.path) << c.button;
    }
    EXPECT_EQ(stub_.Requests().size(), std::size(cases));
    EXPECT_TRUE(ui_.Errors().empty());
}

TEST_F(Window, TheFileButtonOpensTheDialogOnTheFlowsFolder) {
    auto form = Open(Args("TEST", "", "", ""));
    ui_.File(std::string("/scelto/flusso.zip")).File(std::nullopt);
    Control<QPushButton>(*form, "sbFile")->click();
    EXPECT_EQ(Text(Control<QLineEdit>(*form, "edFile")), "/scelto/flusso.zip");
    Control<QPushButton>(*form, "sbFile")->click();  // cancelled: the edit keeps its text
    EXPECT_EQ(Text(Control<QLineEdit>(*form, "edFile")), "/scelto/flusso.zip");
    ASSERT_EQ(ui_.FileRequests().size(), 2u);
    EXPECT_EQ(ui_.FileRequests()[0].initialDir, "/cartella/flussi");
}

TEST_F(Window, ProductionModeShowsOnlyTheLogin) {
    auto form = Open(Args("FB", "2", folder_.Base(), "ListaFinanziamenti"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle().toStdString(), "Login SIDI");
    EXPECT_FALSE(Control<QFrame>(*form, "paTest")->isVisible());
    EXPECT_TRUE(Control<QPushButton>(*form, "buOk")->isVisible());
    EXPECT_EQ(form->width(), 380);
    EXPECT_EQ(form->height(), 160);
    EXPECT_TRUE(ui_.Messages().empty());
    Control<QPushButton>(*form, "buAnnulla")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(stub_.Requests().empty());
}

TEST_F(Window, ProductionOkRunsTheOperationAndCloses) {
    stub_.AddRule(sendflows_test::Rule("POST", "", sendflows_test::Answer(R"({"esito":"OK","erroriBloccanti":[],"identificativo":9})")));
    auto form = Open(Args("FB", "2", folder_.Base(), "Post"));
    ASSERT_TRUE(form->isVisible());
    Control<QLineEdit>(*form, "edUserName")->setText("mario.rossi");
    Control<QLineEdit>(*form, "edPassword")->setText("Segreta");
    Control<QPushButton>(*form, "buOk")->click();
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(stub_.Requests().size(), 1u);
    platform::Dataset ds = folder_.Parameters();
    ASSERT_TRUE(sendflows_test::GoTo(ds, 2));
    EXPECT_EQ(ds.FieldByName("IdentificativoFlusso").AsString(), "9");
}

TEST_F(Window, ProductionStartUpWithoutParametersTellsAndCloses) {
    auto form = Open(Args("FB", "2", folder_.Dir().MakeDir("vuota") + "/", "Post"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"File di configurazione non disponibile"});    test_support::SnapshotMessages(ui_, nullptr, "sendflows-login-without-parameters");
}

TEST_F(Window, AutomaticLoginAtStartUp) {
    stub_.AddRule(sendflows_test::Rule("GET", "esito-invio-dati/",
                                       sendflows_test::Answer(R"({"theEsito":{"esito":"OK","errori":[]},"theListErroreFlusso":[]})")));
    folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\n");
    auto form = Open(Args("FB", "2", folder_.Base(), "EsitoInvioDati"));
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(stub_.Requests().size(), 1u);
    EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
}

TEST_F(Window, EveryTextShowsWholeInBothModes) {
    struct Case {
        const char* name;
        StartArguments arguments;
    } cases[] = {{"test-console", Args("TEST", "", "", "")},
                 {"login", Args("FB", "2", folder_.Base(), "ListaFinanziamenti")}};
    for (const Case& c : cases) {
        auto form = Open(c.arguments);
        EXPECT_EQ(test_support::CutTexts(form->form), std::vector<std::string>{}) << c.name;
        test_support::Snapshot(form->form, std::string("sendflows-") + c.name);
    }
}

TEST_F(Window, KeyboardInTheLoginAndTheConsole) {
    auto login = Open(Args("FB", "2", folder_.Base(), "ListaFinanziamenti"));
    EXPECT_EQ(test_support::TabChain(login->form, Control<QLineEdit>(*login, "edUserName")),
              (std::vector<std::string>{"edUserName", "edPassword", "buAnnulla", "buOk"}));
    test_support::PressKey(Qt::Key_Escape);
    EXPECT_FALSE(login->isVisible());

    // The response box passes Tab on and keeps its text.
    auto console = Open(Args("TEST", "", "", ""));
    auto* result = Control<QPlainTextEdit>(*console, "meResult");
    result->setPlainText("{}");
    test_support::FocusOn(console->form, result);
    ASSERT_EQ(QApplication::focusWidget(), result);
    test_support::PressKey(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), result);
    EXPECT_EQ(result->toPlainText(), "{}");
}

TEST_F(Window, AnyOtherModeClosesWithoutAWord) {
    auto form = Open(Args("test", "2", folder_.Base(), "Post"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(ui_.Log().empty());
}

// Records the window as it stood when each message box came up.
class WindowSeenUi : public test_support::ScriptedUi {
public:
    QWidget* window = nullptr;
    std::vector<std::string> seen;

    platform::MsgResult Message(platform::MsgKind kind, const std::string& text, platform::MsgButtons buttons,
                                std::optional<platform::MsgResult> defaultButton) override {
        Record();
        return ScriptedUi::Message(kind, text, buttons, defaultButton);
    }
    void ShowError(const std::string& text) override {
        Record();
        ScriptedUi::ShowError(text);
    }

private:
    void Record() {
        if (window == nullptr) return;
        seen.push_back(window->windowTitle().toStdString() + " " + std::to_string(window->width()) + "x" +
                       std::to_string(window->height()) + (window->isVisible() ? " visible" : " hidden") +
                       (window->findChild<QFrame*>("paTest")->isVisible() ? " with console" : ""));
    }
};

TEST_F(Window, ProductionStartUpMessagesComeOverTheSmallLoginWindow) {
    stub_.AddRule(sendflows_test::Rule("", "", sendflows_test::Answer("", "HTTP/1.1 401 Unauthorized")));
    struct Case {
        const char* name;
        std::string base;
        const char* flowId;
        bool credentials;
    } cases[] = {
        {"no parameters file", folder_.Dir().MakeDir("vuota") + "/", "2", false},
        {"unknown flow", folder_.Base(), "9", false},
        {"automatic login refused", folder_.Base(), "2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.credentials) folder_.WriteHostCredentials("mario.rossi\r\nSbagliata\r\n");
        WindowSeenUi ui;
        ServiceSettings settings;
        auto form = std::make_unique<FlowWindow>(Args("FB", c.flowId, c.base, "Post"), settings, ui);
        // Before it shows, the window already is the login of the mode.
        EXPECT_EQ(form->windowTitle().toStdString(), "Login SIDI");
        EXPECT_EQ(form->size(), QSize(380, 160));
        ui.window = &form->form;
        test_support::ShowForm(form->form);
        EXPECT_EQ(ui.seen, std::vector<std::string>{"Login SIDI 380x160 visible"});
    }
}

// The call runs while the window's event loop goes on: timers fire, the window
// paints, a wait cursor and a status text show, the controls are locked; the
// no-progress time-out ends it and the window is as before.
TEST_F(Window, AStalledCallEndsWithinTheTimeOutWithTheEventLoopRunning) {
    flowstub::StubResponse stall = sendflows_test::Answer("{}");
    stall.misbehaviour = flowstub::Misbehaviour::Stall;
    stub_.AddRule(sendflows_test::Rule("", "", stall));
    auto form = Open(Args("TEST", "", "", ""), TransportLimits{5, 1, 1 << 20});
    QPushButton* button = Control<QPushButton>(*form, "buPianoConti");
    int ticks = 0, busyTicks = 0;
    bool waitCursor = false, locked = false, painted = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (!form->Busy()) return;
        ++busyTicks;
        waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        locked = !button->isEnabled() && !Control<QLineEdit>(*form, "edUserName")->isEnabled();
        painted = !form->form.grab().isNull();
    });
    timer.start();
    auto start = std::chrono::steady_clock::now();
    button->click();
    auto elapsed = std::chrono::steady_clock::now() - start;
    timer.stop();

    EXPECT_LT(elapsed, std::chrono::seconds(15));
    EXPECT_GT(busyTicks, 10);  // about a second of a 20 ms timer
    EXPECT_TRUE(waitCursor);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(painted);
    ASSERT_EQ(ui_.Errors().size(), 1u);
    EXPECT_EQ(ui_.Errors()[0].rfind("Il servizio non ha risposto entro il tempo previsto", 0), 0u) << ui_.Errors()[0];
    EXPECT_EQ(ui_.Statuses(), std::vector<std::string>{"Collegamento al servizio in corso, attendere..."});
    EXPECT_FALSE(form->Busy());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Window, AnnullaStopsAPendingCallAndClosesWithoutWriting) {
    flowstub::StubResponse stall = sendflows_test::Answer("{}");
    stall.misbehaviour = flowstub::Misbehaviour::Stall;
    stub_.AddRule(sendflows_test::Rule("", "", stall));
    std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    auto form = Open(Args("FB", "2", folder_.Base(), "Post"), TransportLimits{5, 60, 1 << 20});
    QTimer::singleShot(300, &form->form, [&] {
        EXPECT_TRUE(form->Busy());
        Control<QPushButton>(*form, "buAnnulla")->click();
    });
    auto start = std::chrono::steady_clock::now();
    Control<QPushButton>(*form, "buOk")->click();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));  // well before the 60 s time-out
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(ui_.Errors().size(), 1u);
    EXPECT_EQ(ui_.Errors()[0].rfind("Chiamata al servizio annullata", 0), 0u) << ui_.Errors()[0];
    EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
}

}  // namespace
}  // namespace sendflows
