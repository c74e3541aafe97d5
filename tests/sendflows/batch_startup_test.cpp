// Start-up of the production login in batch mode: the working files, the
// credentials file and its cases, the modes, the trust of the server.
#include <gtest/gtest.h>

#include "platform/files/textfile.h"
#include "sendflows_fixture.h"
#include "support/system_traits.h"
#include "support/text_forms.h"

namespace sendflows_test {
namespace {

class StartUp : public FlowServiceTest {
protected:
    StartUp() { stub_.AddRule(Rule("", "", Answer(kAcceptedFlowBody))); }
    WorkingFolder folder_;
};

TEST_F(StartUp, OnlyFBAndTESTAreModes) {
    for (const char* mode : {"test", "fb", "", "PROD"}) {
        auto result = folder_.Run(stub_, {mode, "2", folder_.Base(), "Post"});
        EXPECT_EQ(result.exitCode, 2) << mode;
        EXPECT_NE(result.err.find("Modalità sconosciuta"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(stub_.Requests().empty());
}

TEST_F(StartUp, EarlyEndsShowTheirMessageAndDeleteTheCredentialsFile) {
    struct Case {
        const char* name;
        std::string base;
        const char* flowId;
        const char* message;
    } cases[] = {
        {"no parameters file", folder_.Dir().MakeDir("altra") + "/", "2", "File di configurazione non disponibile"},
        // Without the final separator the relative name runs into the folder name.
        {"base without separator", folder_.Dir().Path() + "/base", "2", "File di configurazione non disponibile"},
        {"unknown flow", folder_.Base(), "9", "Parametri di esportazione non disponibili"},
        {"id not a number", folder_.Base(), "abc", "Parametri di esportazione non disponibili"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string lf = c.base + "usr/zel/lf";
        if (c.base.back() == '/') folder_.Dir().Write(lf, "mario.rossi\r\nSegreta\r\n");
        auto result = folder_.Run(stub_, {"FB", c.flowId, c.base, "Post"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(platform::FileExists(lf));
    }
    EXPECT_TRUE(stub_.Requests().empty());
}

TEST_F(StartUp, ACredentialsFileOfOtherThanTwoLinesIsDeletedAndTheLoginWaits) {
    for (const char* text : {"mario.rossi\r\nSegreta\r\n\r\n", "mario.rossi\r\n", ""}) {
        folder_.WriteHostCredentials(text);
        auto result = folder_.Run(stub_, {"FB", "2", folder_.Base(), "Post"});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("Credenziali non disponibili"), std::string::npos) << result.err;
        EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
    }
    EXPECT_TRUE(stub_.Requests().empty());
}

TEST_F(StartUp, TypedCredentialsComeFromUserAndStandardInput) {
    folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\nterza\r\n");
    auto result = folder_.Run(stub_, {"FB", "2", folder_.Base(), "Post", "--user", "anna.bianchi"}, "Pass word\r\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("Authorization"), "Basic YW5uYS5iaWFuY2hpOlBhc3Mgd29yZA==");  // anna.bianchi:Pass word
    EXPECT_EQ(result.err.find("Pass word"), std::string::npos);
    EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
}

TEST_F(StartUp, TheCredentialsFileWinsOverUser) {
    folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\n");
    auto result = folder_.Run(stub_, {"FB", "2", folder_.Base(), "Post", "--user", "anna.bianchi"}, "altra\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(stub_.Requests().size(), 1u);
    EXPECT_EQ(stub_.Requests()[0].Header("Authorization"), "Basic bWFyaW8ucm9zc2k6U2VncmV0YQ==");
}

TEST_F(StartUp, AnUnknownOperationLogsInDoesNothingAndEnds) {
    folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\n");
    std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    auto result = folder_.Run(stub_, {"FB", "2", folder_.Base(), "post"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(stub_.Requests().empty());
    EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
    EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
}

TEST_F(StartUp, AFailedAutomaticLoginStillDeletesTheCredentialsFile) {
    stub_.ClearRules();
    stub_.AddRule(Rule("", "", Answer("", "HTTP/1.1 401 Unauthorized")));
    folder_.WriteHostCredentials("mario.rossi\r\nSbagliata\r\n");
    std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    auto result = folder_.Run(stub_, {"FB", "2", folder_.Base(), "Post"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("HTTP/1.1 401 Unauthorized"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Sbagliata"), std::string::npos);
    EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
    EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
}

TEST_F(StartUp, AServerWithoutTheTrustedCertificateIsRefused) {
    if (test_support::UnderWine()) GTEST_SKIP() << test_support::kWineTrustsAnyServer;
    folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\n");
    std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    auto result = folder_.Run(stub_, {"FB", "2", folder_.Base(), "Post"}, std::nullopt, /*trusted=*/false);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Connessione sicura con il servizio non riuscita"), std::string::npos) << result.err;
    EXPECT_TRUE(stub_.Requests().empty());
    EXPECT_GE(stub_.FailedConnections(), 1);
    EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
    EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
}

TEST_F(StartUp, TheSettingsFileMustExistAndNameSecureAddresses) {
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath("src/sendflows/sendflows");
    run.arguments = {"FB", "2", folder_.Base(), "Post", "--batch", "--settings", folder_.Dir().File("missing.ini")};
    auto result = test_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("File delle impostazioni non trovato"), std::string::npos) << result.err;

    run.arguments.back() = folder_.Dir().Write("plain.ini", "[Servizio]\nProduzione=http://127.0.0.1:1/FlussiFinanziariWS/rest/\n");
    result = test_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Indirizzo del servizio non sicuro"), std::string::npos) << result.err;
}

// The settings file named, as a Windows editor saves it or broken, in a
// production run that has the host's credentials.
class NamedSettings : public StartUp {
protected:
    NamedSettings() { folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\n"); }

    test_support::ProgramResult RunWith(const std::string& settings) const {
        test_support::ProgramRun run;
        run.program = test_support::BinaryPath("src/sendflows/sendflows");
        run.arguments = {"FB", "2", folder_.Base(), "Post", "--batch", "--settings", settings};
        run.environment = {{"XDG_CONFIG_HOME", folder_.ConfigDir()}, {"LC_ALL", "C"}};
        return test_support::RunProgram(run);
    }
};

TEST_F(NamedSettings, AFileSavedAsUtf16WithItsMarkSendsToTheServiceItNames) {
    const std::string plain = platform::ReadFileBytes(folder_.Settings(stub_));
    const auto result = RunWith(folder_.Dir().Write("unicode.ini", "\xFF\xFE" + test_support::Utf16Bytes(plain, false)));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(stub_.Requests().size(), 1u);
}

// Read as saying nothing, the file would send the host's credentials to the
// ministry's production address.
TEST_F(NamedSettings, AFileWithoutItsSectionsStopsBeforeAnyCall) {
    const std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    const std::string settings =
        folder_.Dir().Write("sezione-errata.ini", "[Service]\r\nProduzione=" + stub_.BaseUrl() + "\r\n");
    const auto result = RunWith(settings);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Impossibile leggere il file delle impostazioni \"" + settings +
                              "\": nessuna delle sezioni [Servizio], [Console] e [Sviluppo]"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(stub_.Requests().empty());
    EXPECT_EQ(stub_.FailedConnections(), 0);
    EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
    EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
}

}  // namespace
}  // namespace sendflows_test
