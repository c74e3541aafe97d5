// What a hostile or slow service, a refused settings file and bad values meet,
// through the real program in batch mode: it stops with an Italian message,
// sends nothing it should not, writes nothing half, and leaves no password on
// disk or on standard error.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>

#include "platform/files/textfile.h"
#include "sendflows_fixture.h"

namespace sendflows_test {
namespace {

class Hostile : public FlowServiceTest {
protected:
    WorkingFolder folder_;
};

// A service that stalls, or drips its answer below the minimum speed, ends
// the call within the bounds of the settings.
TEST_F(Hostile, AStalledOrDrippingServiceEndsWithinTheBoundsAndTheCredentialsAreGoneBeforeTheCall) {
    struct Case {
        const char* name;
        flowstub::Misbehaviour misbehaviour;
        const char* settings;
        const char* message;
    } cases[] = {
        {"stall", flowstub::Misbehaviour::Stall, "TimeoutInattivita=1\r\n",
         "Il servizio non ha risposto entro il tempo previsto"},
        {"drip", flowstub::Misbehaviour::Drip, "TimeoutInattivita=1\r\nVelocitaMinima=1024\r\nTempoVelocitaMinima=1\r\n",
         "Il servizio trasferisce i dati troppo lentamente: meno di 1024 byte al secondo per 1 secondi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingFolder folder;
        stub_.ClearRules();
        stub_.ClearRequests();
        flowstub::StubResponse response = Answer(std::string(600, ' ') + kAcceptedFlowBody);  // a minute of dripping
        response.misbehaviour = c.misbehaviour;
        stub_.AddRule(Rule("", "", response));
        std::atomic<bool> credentialsDuringCall{true};
        stub_.SetObserver([&](const flowstub::RecordedRequest&) {
            credentialsDuringCall = platform::FileExists(folder.CredentialsPath());
        });
        folder.AddServiceSettings(c.settings);
        folder.WriteHostCredentials("mario.rossi\r\nSegreta\r\n");
        std::string before = platform::ReadFileBytes(folder.ParametersPath());

        auto result = folder.Run(stub_, {"FB", "2", folder.Base(), "Post"});
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("STATUS: Collegamento al servizio in corso"), std::string::npos) << result.err;
        EXPECT_EQ(stub_.Requests().size(), 1u);
        EXPECT_FALSE(credentialsDuringCall);
        EXPECT_FALSE(platform::FileExists(folder.CredentialsPath()));
        EXPECT_EQ(platform::ReadFileBytes(folder.ParametersPath()), before);
        stub_.SetObserver(nullptr);
    }
}

TEST_F(Hostile, ARefusedSettingsFileStillDeletesTheHostsCredentials) {
    struct Case {
        const char* name;
        std::string settings;
        const char* message;
    } cases[] = {
        {"plain http", "[Servizio]\r\nProduzione=http://127.0.0.1:1/FlussiFinanziariWS/rest/\r\n",
         "Indirizzo del servizio non sicuro"},
        {"missing CA file", "[Servizio]\r\nCertificatiCA=/nessuna/ca.pem\r\n", "File dei certificati"},
        {"zero time-out", "[Servizio]\r\nTimeoutInattivita=0\r\n", "Valore non valido per TimeoutInattivita"},
        {"time-out not a number", "[Servizio]\r\nTimeoutConnessione=30s\r\n", "Valore non valido per TimeoutConnessione"},
        {"answer limit too large", "[Servizio]\r\nRispostaMassimaKB=99999999999\r\n",
         "Valore non valido per RispostaMassimaKB"},
        {"zero minimum speed", "[Servizio]\r\nVelocitaMinima=0\r\n", "Valore non valido per VelocitaMinima"},
        {"speed period too long", "[Servizio]\r\nTempoVelocitaMinima=3601\r\n",
         "Valore non valido per TempoVelocitaMinima"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\n");
        test_support::ProgramRun run;
        run.program = test_support::BinaryPath("src/sendflows/sendflows");
        run.arguments = {"FB", "2", folder_.Base(), "Post", "--batch", "--settings",
                         folder_.Dir().Write("rifiutate.ini", c.settings)};
        auto result = test_support::RunProgram(run);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
    }
    // The financing list's start-up never reads the file: it stays for the next run.
    folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\n");
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath("src/sendflows/sendflows");
    run.arguments = {"FB", "0", folder_.Base(), "ListaFinanziamenti", "--batch", "--settings",
                     folder_.Dir().Write("rifiutate.ini", cases[0].settings)};
    EXPECT_EQ(test_support::RunProgram(run).exitCode, 2);
    EXPECT_TRUE(platform::FileExists(folder_.CredentialsPath()));
}

// The host's record with some fields replaced; every text field is a memo so
// that any value fits.
void WriteRecord(const WorkingFolder& folder, const std::map<std::string, std::string>& values) {
    using platform::FieldDef;
    std::vector<FieldDef> fields = {FieldDef::Integer("iEfbId"), FieldDef::Integer("ResponseCode")};
    std::map<std::string, std::string> record = {{"Scuola", "ZZEE00000X"}, {"EsercizioFin", "2024"},
                                                 {"AnnoScol", "2023"},      {"Attivita", "AP"},
                                                 {"FileName", folder.Archive()}, {"IdentificativoFlusso", "100"}};
    for (const auto& [name, value] : values) record[name] = value;
    for (const char* name : {"Scuola", "EsercizioFin", "AnnoScol", "Attivita", "FileName", "IdentificativoFlusso",
                             "Chiamata", "ResponseText", "Risposta", "EsitoRisposta", "ErroriRisposta", "Errori2Risposta"})
        fields.push_back(FieldDef::Memo(name));
    platform::Dataset ds;
    ds.Create(fields);
    ds.Append();
    ds.FieldByName("iEfbId").SetInteger(2);
    for (const auto& [name, value] : record) ds.FieldByName(name).SetString(value);
    ds.Post();
    ds.SaveToFile(folder.ParametersPath(), platform::PacketFormat::Binary);
}

TEST_F(Hostile, AValueThatCannotFormTheAddressStopsBeforeTheCallNamingItsField) {
    stub_.AddRule(Rule("", "", Answer(kAcceptedFlowBody)));
    struct Case {
        const char* operation;
        const char* field;
        std::string value;
        const char* reason;
    } cases[] = {
        {"Post", "Scuola", std::string(1 << 20, 'Z'), "è lungo 1048576 caratteri (al massimo 50)"},
        {"Post", "Scuola", "ZZEE/00000X", "contiene il carattere \"/\" in posizione 5"},
        {"Cancella", "AnnoScol", "2023\r\n", "contiene un carattere di controllo (codice 13) in posizione 5"},
        {"EsitoInvioDati", "IdentificativoFlusso", "10 0", "contiene uno spazio in posizione 3"},
        {"EsitoInvioDati", "EsercizioFin", "2024?x=1", "contiene il carattere \"?\" in posizione 5"},
        {"Post", "Scuola", "ZZÈE", "contiene una lettera accentata o un simbolo non ammesso in posizione 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.field);
        WriteRecord(folder_, {{c.field, c.value}});
        std::string before = platform::ReadFileBytes(folder_.ParametersPath());
        auto result = folder_.Run(stub_, {"FB", "2", folder_.Base(), c.operation, "--user", "mario.rossi"}, "Segreta\n");
        EXPECT_EQ(result.exitCode, 2);
        std::string expected = std::string("Il campo \"") + c.field +
                               "\" di inviaFlusso.cds non può entrare nell'indirizzo del servizio: " + c.reason;
        EXPECT_NE(result.err.find(expected), std::string::npos) << result.err.substr(0, 500);
        EXPECT_LT(result.err.size(), 1000u);  // the value is not echoed
        EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
    }
    EXPECT_TRUE(stub_.Requests().empty());
}

TEST_F(Hostile, TheConsoleChecksItsEditsBeforeTheCallNamingTheirLabels) {
    stub_.AddRule(Rule("", "", Answer("{}")));
    auto result = folder_.Run(stub_, {"TEST", "", folder_.Base(), "", "--set", "edAnnoFin=2022/..",
                                      "--button", "bu1Liv", "--set", "edScuola=ZZ EE", "--button", "buStatoInvio"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Il campo \"Anno Fin\" non può entrare nell'indirizzo del servizio: contiene il carattere "
                              "\"/\" in posizione 5"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(stub_.Requests().empty());
}

TEST_F(Hostile, TheConsoleNeverEchoesAValueItRefuses) {
    for (const char* assignment : {"edPassword=Segreta.123", "Segreta.123", "edPasword=Segreta.123"}) {
        auto result = folder_.Run(stub_, {"TEST", "", folder_.Base(), "", "--set", assignment});
        EXPECT_EQ(result.exitCode, 2) << assignment;
        EXPECT_NE(result.err.find("Opzione --set non valida"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Segreta.123"), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace sendflows_test
