// The window's logic driven directly: the developer build folder, and the
// login panel staying open after a wrong activity code, closed after an
// answer that had to be kept.
#include <gtest/gtest.h>

#include "platform/text/encoding.h"
#include "platform/files/paths.h"
#include "platform/files/textfile.h"
#include "sendflows/flow_form.h"
#include "sendflows/kept_answers.h"
#include "sendflows_fixture.h"
#include "support/scripted_ui.h"

namespace sendflows {
namespace {

class FlowFormTest : public sendflows_test::FlowServiceTest {
protected:
    ServiceSettings Settings() const {
        ServiceSettings settings;
        settings.productionBaseUrl = settings.testBaseUrl = stub_.BaseUrl();
        settings.caFile = sendflows_test::TestCertificate().cert;
        return settings;
    }
    test_support::ScriptedUi ui_;
    sendflows_test::WorkingFolder folder_;
};

TEST_F(FlowFormTest, TheDeveloperBuildFolderPrefillsTheConsoleAndKeepsTheList) {
    ServiceSettings settings = Settings();
    // The program's own folder, written in other letter case.
    settings.developerFolder = platform::AsciiUpper(platform::ProgramDir());
    settings.developer = {"sviluppatore", "ZZEE00000X", "/flussi/prova.zip", "6", "AP", "42"};
    FlowForm form(StartArguments{"TEST", "", folder_.Base(), "", ""}, settings, ui_);
    form.Show();
    const FormState& s = form.State();
    EXPECT_EQ(s.userName, "sviluppatore");
    EXPECT_EQ(s.password, "");
    EXPECT_EQ(s.scuola, "ZZEE00000X");
    EXPECT_EQ(s.file, "/flussi/prova.zip");
    EXPECT_EQ(s.mese, "6");
    EXPECT_EQ(s.attivita, "AP");
    EXPECT_EQ(s.id, "42");
    EXPECT_EQ(s.annoFin, "2022");
    // The list goes where the program runs, whatever the settings' letter case.
    EXPECT_EQ(form.FinancingListPath(), platform::ProgramDir() + "ListaFinanziamenti.cds");
}

TEST_F(FlowFormTest, FromTheDeveloperFolderTheListHasNoCredentialsFile) {
    ServiceSettings settings = Settings();
    settings.developerFolder = platform::ProgramDir();
    stub_.AddRule(sendflows_test::Rule("GET", "", sendflows_test::Answer("{\"listaFinanziamenti\":[]}")));
    FlowForm form(StartArguments{"TEST", "", folder_.Base(), "", ""}, settings, ui_);
    form.Show();
    std::string list = platform::ProgramDir() + "ListaFinanziamenti.cds";
    platform::DeleteFileIfExists(list);
    form.SaveFinancingListClick();
    EXPECT_TRUE(ui_.Errors().empty()) << ui_.Errors().front();
    EXPECT_TRUE(platform::FileExists(list));
    EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
    EXPECT_FALSE(platform::FileExists(folder_.ListPath()));
    platform::DeleteFileIfExists(list);
}

TEST_F(FlowFormTest, AWrongActivityCodeKeepsTheLoginOpenForAnotherOk) {
    folder_.WriteParameters({{2, "99", "1"}});
    FlowForm form(StartArguments{"FB", "2", folder_.Base(), "Post", ""}, Settings(), ui_);
    form.Show();
    EXPECT_FALSE(form.CloseRequested());
    form.State().userName = "mario.rossi";
    form.OkClick();
    form.OkClick();
    EXPECT_FALSE(form.CloseRequested());
    EXPECT_EQ(ui_.MessageTexts(),
              (std::vector<std::string>{"Codice Attività sbagliato: 99", "Codice Attività sbagliato: 99"}));
    EXPECT_EQ(form.Result(), RunResult::Stopped);
    EXPECT_TRUE(stub_.Requests().empty());
}

// The flow is at the service and its answer waits beside the file: another
// Ok would send it a second time.
TEST_F(FlowFormTest, AnAnswerKeptForTheNextRunClosesTheLogin) {
    stub_.AddRule(sendflows_test::Rule("POST", "", sendflows_test::Answer(sendflows_test::kAcceptedFlowBody)));
    stub_.SetObserver([&](const flowstub::RecordedRequest&) { folder_.TakeParametersAway(); });
    FlowForm form(StartArguments{"FB", "2", folder_.Base(), "Post", ""}, Settings(), ui_);
    form.Show();
    form.State().userName = "mario.rossi";
    form.OkClick();
    stub_.SetObserver(nullptr);
    EXPECT_TRUE(form.CloseRequested());
    EXPECT_EQ(form.Result(), RunResult::Failed);
    ASSERT_EQ(ui_.Errors().size(), 1u);
    EXPECT_NE(ui_.Errors()[0].find("identificativo 4711"), std::string::npos) << ui_.Errors()[0];
    EXPECT_EQ(KeptAnswerFiles(folder_.ParametersPathAsNamed()).size(), 1u);
    EXPECT_EQ(stub_.Requests().size(), 1u);
}

TEST_F(FlowFormTest, ResponseFieldsKeepThePreviousCallAfterAnError) {
    stub_.AddRule(sendflows_test::Rule("GET", "exports/pianoConti", sendflows_test::Answer("uno", "HTTP/1.1 200 OK")));
    FlowForm form(StartArguments{"TEST", "", "", "", ""}, Settings(), ui_);
    form.Show();
    form.ConsoleClick(*FindConsoleButton("buPianoConti"));
    EXPECT_EQ(form.ResponseCode(), 200);
    form.ConsoleClick(*FindConsoleButton("Button1"));  // no rule: 404
    EXPECT_EQ(form.ResponseCode(), 200);
    EXPECT_EQ(form.ResponseText(), "HTTP/1.1 200 OK");
    EXPECT_EQ(form.State().result, "uno");
    EXPECT_EQ(ui_.Errors(), std::vector<std::string>{"HTTP/1.1 404 Not Found"});
}

}  // namespace
}  // namespace sendflows
