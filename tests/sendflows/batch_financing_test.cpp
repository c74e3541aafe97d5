// The financing list in batch mode: the once-a-day rule, the list file, the
// credentials file left for the next automatic login.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>

#include "platform/text/datetime.h"
#include "platform/files/textfile.h"
#include "sendflows/credentials_file.h"
#include "sendflows_fixture.h"
#include "support/system_traits.h"

namespace sendflows_test {
namespace {

std::string Financing(const std::string& code) {
    std::string f = "{\"codiceFinanziamento\":\"" + code + "\",\"annoFinanziario\":2024";
    for (const char* name : {"descrizioneFinanziamento", "codicePianoEntrateTipo", "codicePianoEntratePrimoLivello",
                             "codicePianoEntrateSecondoLivello", "descrizionePropostaPianoEntrateTerzoLivello",
                             "codicePianoDestinazioniTipo", "codicePianoDestinazioniPrimoLivello",
                             "codicePianoDestinazioniSecondoLivello", "descrizionePropostaPianoDestinazioniTerzoLivello",
                             "flagRendicontazione", "flagRichiestaRisorseAggiuntive"})
        f += ",\"" + std::string(name) + "\":\"" + name + " di " + code + "\"";
    f += ",\"dataScadenzaUtilizzoRisorse\":\"2024-12-31T00:00:00\",\"dataScadenzaRendicontazione\":null,"
         "\"dataProrogaScadenza\":\"\",\"dataApprovazione\":\"2024-03-01\"}";
    return f;
}

class FinancingBatch : public FlowServiceTest {
protected:
    FinancingBatch() : folder_(std::vector<FlowRecord>{}) {}
    test_support::ProgramResult Download(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"FB", "0", folder_.Base(), "ListaFinanziamenti"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--user", "mario.rossi"});
        return folder_.Run(stub_, args, "Segreta\n");
    }
    void SetListTime(time_t when) {
        utimbuf times{when, when};
        ASSERT_EQ(utime(folder_.ListPath().c_str(), &times), 0);
    }
    WorkingFolder folder_;
};

TEST_F(FinancingBatch, DownloadsOnceADayInReverseOrder) {
    stub_.AddRule(Rule("GET", "exports/listaFinanziamenti/",
                       Answer("{\"listaFinanziamenti\":[" + Financing("F1") + "," + Financing("F2") + "," +
                              Financing("F3") + "]}")));
    auto result = Download({"2025"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(stub_.Requests().size(), 1u);
    EXPECT_EQ(stub_.Requests()[0].ServicePath(), "exports/listaFinanziamenti/annofinanziario/2025");
    EXPECT_EQ(stub_.Requests()[0].Header("Authorization"), "Basic bWFyaW8ucm9zc2k6U2VncmV0YQ==");

    platform::Dataset list = platform::Dataset::LoadFromFile(folder_.ListPath());
    ASSERT_EQ(list.FieldCount(), 17);
    ASSERT_EQ(list.RecordCount(), 3);
    std::vector<std::string> codes;
    for (list.First(); !list.Eof(); list.Next()) codes.push_back(list.FieldByName("codiceFinanziamento").AsString());
    EXPECT_EQ(codes, (std::vector<std::string>{"F3", "F2", "F1"}));
    list.First();
    EXPECT_EQ(list.FieldByName("flagRendicontazione").AsString(), "flagRendicontazione di F3");
    EXPECT_EQ(list.FieldByName("dataScadenzaUtilizzoRisorse").AsDateTime(), platform::EncodeDate(2024, 12, 31));
    EXPECT_TRUE(list.FieldByName("dataScadenzaRendicontazione").IsNull());

    // The credentials are left for the next run, the password sealed, owner-only
    // where the system keeps permission bits.
    std::string lf = platform::ReadFileBytes(folder_.CredentialsPath());
    EXPECT_EQ(lf.rfind("mario.rossi\r\n" + std::string(sendflows::kSealedPasswordPrefix), 0), 0u);
    EXPECT_EQ(lf.find("Segreta"), std::string::npos);
    if (auto bits = test_support::PermissionBits(folder_.CredentialsPath())) {
        EXPECT_EQ(*bits, 0600u);
    }

    // Later the same day: no request, the list stays, the credentials are rewritten.
    std::string listBytes = platform::ReadFileBytes(folder_.ListPath());
    platform::DeleteFileIfExists(folder_.CredentialsPath());
    result = Download({"2025"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(stub_.Requests().size(), 1u);
    EXPECT_EQ(platform::ReadFileBytes(folder_.ListPath()), listBytes);
    EXPECT_TRUE(platform::FileExists(folder_.CredentialsPath()));

    // A list from yesterday is downloaded again and replaced whole.
    SetListTime(std::time(nullptr) - 26 * 3600);
    stub_.ClearRules();
    stub_.AddRule(Rule("GET", "", Answer("{\"listaFinanziamenti\":[" + Financing("G1") + "]}")));
    result = Download({"2025"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(stub_.Requests().size(), 2u);
    EXPECT_EQ(platform::Dataset::LoadFromFile(folder_.ListPath()).RecordCount(), 1);
}

TEST_F(FinancingBatch, AListDatedInTheFutureBlocksTheDownload) {
    folder_.Dir().Write("base/usr/zel/ListaFinanziamenti.cds", "vecchia");
    SetListTime(std::time(nullptr) + 3 * 24 * 3600);
    auto result = Download();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(stub_.Requests().empty());
    EXPECT_EQ(platform::ReadFileBytes(folder_.ListPath()), "vecchia");
}

TEST_F(FinancingBatch, WithoutTheFifthArgumentTheYearIsTheCurrentOne) {
    stub_.AddRule(Rule("GET", "", Answer("{\"listaFinanziamenti\":[]}")));
    auto result = Download();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(stub_.Requests().size(), 1u);
    EXPECT_EQ(stub_.Requests()[0].ServicePath(),
              "exports/listaFinanziamenti/annofinanziario/" + std::to_string(platform::YearOf(platform::Today())));
    EXPECT_EQ(platform::Dataset::LoadFromFile(folder_.ListPath()).RecordCount(), 0);
}

TEST_F(FinancingBatch, A204SavesAnEmptyListThatCountsAsTodays) {
    stub_.AddRule(Rule("GET", "", Answer("", "HTTP/1.1 204 No Content")));
    auto result = Download();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Errore 204: HTTP/1.1 204 No Content"), std::string::npos) << result.err;
    platform::Dataset list = platform::Dataset::LoadFromFile(folder_.ListPath());
    EXPECT_EQ(list.FieldCount(), 17);
    EXPECT_EQ(list.RecordCount(), 0);
    Download();
    EXPECT_EQ(stub_.Requests().size(), 1u);
}

TEST_F(FinancingBatch, FailuresWriteNoListButLeaveTheCredentials) {
    struct Case {
        flowstub::StubResponse response;
        const char* message;
    } cases[] = {
        {Answer("", "HTTP/1.1 503 Service Unavailable"), "HTTP/1.1 503 Service Unavailable"},
        {Answer("{\"listaFinanziamenti\":[{\"codiceFinanziamento\":\"F\"}]}"), "annoFinanziario"},
        {Answer("{\"listaFinanziamenti\":null}"), "listaFinanziamenti"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        stub_.ClearRules();
        stub_.AddRule(Rule("", "", c.response));
        auto result = Download();
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(platform::FileExists(folder_.ListPath()));
        EXPECT_TRUE(platform::FileExists(folder_.CredentialsPath()));
    }
}

TEST_F(FinancingBatch, TheCredentialsLeftBehindLogTheNextRunInAutomatically) {
    stub_.AddRule(Rule("GET", "", Answer("{\"listaFinanziamenti\":[]}")));
    ASSERT_EQ(Download().exitCode, 0);
    folder_.WriteParameters({{2, "AP", "1"}});
    stub_.AddRule(Rule("POST", "", Answer(R"({"esito":"OK","erroriBloccanti":[],"identificativo":1})")));
    auto result = folder_.Run(stub_, {"FB", "2", folder_.Base(), "Post"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].Header("Authorization"), "Basic bWFyaW8ucm9zc2k6U2VncmV0YQ==");
    EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath()));
}

TEST_F(FinancingBatch, ListaFinanziamentiNeedsNeitherTheParametersNorTheCredentialsFile) {
    stub_.AddRule(Rule("GET", "", Answer("{\"listaFinanziamenti\":[]}")));
    folder_.WriteHostCredentials("altro.utente\r\nAltra\r\n");
    auto result = Download();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(stub_.Requests().size(), 1u);
    // The typed credentials are used and replace the host's file.
    EXPECT_EQ(stub_.Requests()[0].Header("Authorization"), "Basic bWFyaW8ucm9zc2k6U2VncmV0YQ==");
    EXPECT_EQ(platform::ReadFileBytes(folder_.CredentialsPath()).rfind("mario.rossi\r\n", 0), 0u);
}

}  // namespace
}  // namespace sendflows_test
