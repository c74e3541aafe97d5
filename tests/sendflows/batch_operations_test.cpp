// The host's operations end to end: the real program in batch mode against
// the local stand-in, the flow-parameters file read back with the dataset layer.
#include <gtest/gtest.h>

#include "platform/text/encoding.h"
#include "platform/files/textfile.h"
#include "sendflows_fixture.h"
#include "support/nested_rows.h"

namespace sendflows_test {
namespace {

// Must change together with kBasic, which encodes it. RunOperation also looks for this text in the
// standard error of each run.
constexpr char kPassword[] = "Segreta!1";
constexpr char kBasic[] = "Basic bWFyaW8ucm9zc2k6U2VncmV0YSEx";  // mario.rossi:Segreta!1
// The part of the service path the three operations share. Post and Cancella go on with the
// activity code and the school year, the outcome call with the school year and the flow's
// identifier.
constexpr char kLead[] = "flusso/FB/fornitore/VELT/versionesw/20230102/scuola/ZZEE00000X/annofinanziario/2024/";

// Each test runs the program as a separate process, then compares what the stub received with what
// the parameters file holds. The file is the sole channel for results besides the exit code and
// standard error.
class Operations : public FlowServiceTest {
protected:
    // Runs an operation on flow 2 with the host's credentials file.
    test_support::ProgramResult RunOperation(const std::string& operation, const std::string& flowId = "2") {
        folder_.WriteHostCredentials(std::string("mario.rossi\r\n") + kPassword + "\r\n");
        auto result = folder_.Run(stub_, {"FB", flowId, folder_.Base(), operation});
        EXPECT_EQ(result.err.find(kPassword), std::string::npos) << "the password reached standard error";
        EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath())) << "the credentials file outlived the run";
        return result;
    }
    // Records 1 and 3 and every field the operation does not write are as the host left them.
    void ExpectOtherValuesUnchanged(platform::Dataset& ds) {
        ASSERT_EQ(ds.RecordCount(), 3);
        // Saving must neither add nor drop a column of the host's file.
        ASSERT_EQ(ds.FieldCount(), static_cast<int>(HostParameterFields().size()));
        for (int id : {1, 2, 3}) {
            ASSERT_TRUE(GoTo(ds, id));
            EXPECT_EQ(ds.FieldByName("Note").AsString(), "nota dell'host " + std::to_string(id));
            EXPECT_EQ(ds.FieldByName("DataInvio").AsDateTime(), 45000);
            EXPECT_EQ(ds.FieldByName("FileName").AsString(), folder_.Archive());
            // Record 2 is the one the operations write, so its call fields are left to the calling
            // test.
            if (id != 2) {
                EXPECT_TRUE(ds.FieldByName("Chiamata").IsNull());
                EXPECT_TRUE(ds.FieldByName("ResponseCode").IsNull());
                EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), "precedente");
            }
        }
        // Leaves the dataset on record 2. The callers read their fields right after this without
        // moving to it themselves, so this step has to stay last.
        ASSERT_TRUE(GoTo(ds, 2));
    }
    WorkingFolder folder_;
};

TEST_F(Operations, PostChoosesThePathByActivityAndRecordsTheOutcome) {
    // "06" and "6" choose the same monthly path, yet each goes into the address as the host wrote
    // it, without adding or removing the zero.
    struct Case {
        const char* activity;
        std::string path;
    } cases[] = {
        {"AP", std::string("programma-annuale/") + kLead + "codiceattivita/AP/annoscolastico/2023"},
        {"06", std::string("gestionale-mensile/") + kLead + "codiceattivita/06/annoscolastico/2023"},
        {"6", std::string("gestionale-mensile/") + kLead + "codiceattivita/6/annoscolastico/2023"},
        {"12", std::string("gestionale-mensile/") + kLead + "codiceattivita/12/annoscolastico/2023"},
        {"AC", std::string("consuntivo-annuale/") + kLead + "codiceattivita/AC/annoscolastico/2023"},
    };
    const std::string body = kAcceptedFlowBody;
    stub_.AddRule(Rule("POST", "", Answer(body)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.activity);
        stub_.ClearRequests();
        // Rewritten for each case, so that the identifier starts again at 200 and finding 4711
        // below proves that this run recorded it.
        folder_.WriteParameters({{1, "AP", "100"}, {2, c.activity, "200"}, {3, "AC", "300"}});
        auto result = RunOperation("Post");
        EXPECT_EQ(result.exitCode, 0) << result.err;

        auto requests = stub_.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].ServicePath(), c.path);
        EXPECT_EQ(requests[0].Header("Authorization"), kBasic);
        // Checks the part headers and the archive as one run of bytes: the content must start
        // right after the blank line and be followed by a line break, with nothing changed in
        // between.
        EXPECT_NE(requests[0].body.find("filename=\"viproann2024.zip\"\r\nContent-Type: application/x-zip-compressed\r\n"
                                        "Content-Transfer-Encoding: binary\r\n\r\n" + WorkingFolder::ArchiveBytes() + "\r\n"),
                  std::string::npos);

        platform::Dataset ds = folder_.Parameters();
        ExpectOtherValuesUnchanged(ds);
        EXPECT_EQ(ds.FieldByName("Chiamata").AsString(), c.path);
        EXPECT_EQ(ds.FieldByName("ResponseCode").AsInteger(), 200);
        EXPECT_EQ(ds.FieldByName("ResponseText").AsString(), "HTTP/1.1 200 OK");
        EXPECT_EQ(ds.FieldByName("Risposta").AsString(), body);
        EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), "OK");
        // The field takes the JSON text of the error list, so an empty list is recorded as "[]"
        // and not as an empty string.
        EXPECT_EQ(ds.FieldByName("ErroriRisposta").AsString(), "[]");
        EXPECT_EQ(ds.FieldByName("IdentificativoFlusso").AsString(), "4711");
        EXPECT_EQ(ds.FieldByName("Attivita").AsString(), c.activity);
    }
}

TEST_F(Operations, AWrongActivityCodeSendsAndWritesNothing) {
    // 0 and 13 lie on either side of the months, "ap" shows that case matters, and "A" that the
    // start of a valid code is not enough.
    for (const char* activity : {"13", "0", "-1", "ap", "A"}) {
        SCOPED_TRACE(activity);
        folder_.WriteParameters({{1, "AP", "100"}, {2, activity, "200"}});
        std::string before = platform::ReadFileBytes(folder_.ParametersPath());
        auto result = RunOperation("Post");
        // A request refused for its parameters ends with 1; failures of the files or of the
        // service end with 2 in the tests below.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(std::string("Codice Attività sbagliato: ") + activity), std::string::npos) << result.err;
        EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
    }
    EXPECT_TRUE(stub_.Requests().empty());
}

TEST_F(Operations, TheFlowIdMustMatchAsText) {
    // "02" finds record 2 through the integer field, but its text is "2".
    std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    for (const char* operation : {"Post", "Cancella"}) {
        auto result = RunOperation(operation, "02");
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Parametri di esportazione non disponibili"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(stub_.Requests().empty());
    EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
}

TEST_F(Operations, OutcomeReadsTheNestedEsitoAndDropsOnlyNullLiterals) {
    // "Attività" in UTF-8: two bytes that become two question marks in the outcome fields.
    const std::string body =
        "{\"theEsito\":{\"esito\":\"ELABORATO\",\"errori\":null},\"theListErroreFlusso\":"
        "[{\"codice\":\"E01\",\"descrizione\":\"Flusso annullato: importo nullo\",\"riga\":null,"
        "\"campo\":\"Attivit\xC3\xA0\"}]}";
    stub_.AddRule(Rule("GET", "esito-invio-dati/", Answer(body)));
    auto result = RunOperation("EsitoInvioDati");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The last segment is the identifier stored in record 2, not the flow id given on the command
    // line.
    const std::string path = std::string("esito-invio-dati/") + kLead + "annoscolastico/2023/progressivoflusso/200";
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].ServicePath(), path);

    platform::Dataset ds = folder_.Parameters();
    ExpectOtherValuesUnchanged(ds);
    EXPECT_EQ(ds.FieldByName("Chiamata").AsString(), path);
    EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), "ELABORATO");
    // A null list is recorded as an empty string, unlike the "[]" of an empty one.
    EXPECT_EQ(ds.FieldByName("ErroriRisposta").AsString(), "");
    EXPECT_EQ(ds.FieldByName("Errori2Risposta").AsString(),
              R"([{"codice":"E01","descrizione":"Flusso annullato: importo nullo","riga":,"campo":"Attivit??"}])");
    // The host finds the body's bytes as they came, one Windows-1252 character per byte.
    EXPECT_NE(platform::ReadFileBytes(folder_.ParametersPath()).find(body), std::string::npos);
    // The outcome answer carries no identifier, so the host's value stays.
    EXPECT_EQ(ds.FieldByName("IdentificativoFlusso").AsString(), "200");
}

TEST_F(Operations, CancellaDeletesWithItsOwnClientAndRecords) {
    stub_.AddRule(Rule("DELETE", "elimina-flusso/", Answer(R"({"esito":"CANCELLATO","erroriBloccanti":null})")));
    auto result = RunOperation("Cancella");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The activity code 06 appears as a segment, but the path starts with "elimina-flusso" and not
    // with a name chosen by activity as for Post.
    const std::string path = std::string("elimina-flusso/") + kLead + "codiceattivita/06/annoscolastico/2023";
    EXPECT_EQ(requests[0].method, "DELETE");
    EXPECT_EQ(requests[0].ServicePath(), path);
    EXPECT_EQ(requests[0].Header("Authorization"), kBasic);
    platform::Dataset ds = folder_.Parameters();
    ExpectOtherValuesUnchanged(ds);
    EXPECT_EQ(ds.FieldByName("Chiamata").AsString(), path);
    EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), "CANCELLATO");
    EXPECT_EQ(ds.FieldByName("ErroriRisposta").AsString(), "");
}

TEST_F(Operations, A2xxOtherThan200IsRecordedWithoutOutcome) {
    for (const char* statusLine : {"HTTP/1.1 204 No Content", "HTTP/1.1 202 Accepted"}) {
        SCOPED_TRACE(statusLine);
        stub_.ClearRules();
        // A 204 has no body. The 202 does carry an "esito", to show that it is stored in Risposta
        // but not taken over as the outcome.
        std::string body = std::string(statusLine).find("204") != std::string::npos ? "" : R"({"esito":"IN CODA"})";
        stub_.AddRule(Rule("", "", Answer(body, statusLine)));
        auto result = RunOperation("Post");
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // "HTTP/1.1 " is nine characters long, so the three from position 9 are the status code:
        // "204" for the first case.
        EXPECT_NE(result.err.find(std::string("Errore ") + std::string(statusLine).substr(9, 3) + ": " + statusLine),
                  std::string::npos)
            << result.err;
        platform::Dataset ds = folder_.Parameters();
        // The file is not rewritten between the two cases, so the second run works on what the
        // first one saved, and the host's values must have survived both.
        ExpectOtherValuesUnchanged(ds);
        EXPECT_EQ(ds.FieldByName("ResponseCode").AsInteger(), std::stoi(std::string(statusLine).substr(9, 3)));
        EXPECT_EQ(ds.FieldByName("ResponseText").AsString(), statusLine);
        EXPECT_EQ(ds.FieldByName("Risposta").AsString(), body);
        // "precedente" is what the host put there before the run; only a 200 with a body replaces
        // it in these tests.
        EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), "precedente");
        EXPECT_EQ(ds.FieldByName("IdentificativoFlusso").AsString(), "200");
    }
}

TEST_F(Operations, A200WithEmptyBodyRecordsTheCallOnly) {
    stub_.AddRule(Rule("", "", Answer("")));
    auto result = RunOperation("EsitoInvioDati");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // An empty 200 is no error, whereas the other 2xx codes above do print an "Errore" line while
    // also ending with 0.
    EXPECT_EQ(result.err.find("Errore"), std::string::npos) << result.err;
    platform::Dataset ds = folder_.Parameters();
    ExpectOtherValuesUnchanged(ds);
    EXPECT_EQ(ds.FieldByName("ResponseCode").AsInteger(), 200);
    EXPECT_EQ(ds.FieldByName("Risposta").AsString(), "");
    EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), "precedente");
}

TEST_F(Operations, FailuresLeaveTheFileAsItWas) {
    // The first three fail by status, a redirect included. The last two are a 200 whose body is
    // not JSON or lacks a field that the program needs.
    struct Case {
        flowstub::StubResponse response;
        const char* message;
    } cases[] = {
        {Answer("{}", "HTTP/1.1 500 Internal Server Error"), "HTTP/1.1 500 Internal Server Error"},
        {Answer("", "HTTP/1.1 401 Unauthorized"), "HTTP/1.1 401 Unauthorized"},
        {Answer("", "HTTP/1.1 302 Found"), "HTTP/1.1 302 Found"},
        {Answer("<html>manutenzione</html>"), "Risposta del servizio non leggibile come JSON"},
        {Answer(R"({"esito":"OK"})"), "\"erroriBloccanti\""},
    };
    // Read once for all cases: none of them may change the file, so a change made by one would
    // also show in those that follow.
    std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        stub_.ClearRules();
        stub_.AddRule(Rule("", "", c.response));
        auto result = RunOperation("Post");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
    }
}

TEST_F(Operations, AMissingArchiveIsAnErrorBeforeAnyRequest) {
    // The record still names the archive, so the run gets as far as looking for it and has to name
    // the missing path in its message.
    platform::DeleteFileIfExists(folder_.Archive());
    std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    auto result = RunOperation("Post");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(folder_.Archive()), std::string::npos) << result.err;
    EXPECT_TRUE(stub_.Requests().empty());
    EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
}

TEST_F(Operations, AMissingFieldIsAnErrorAndNothingIsSaved) {
    platform::Dataset ds;
    // Has the fields to find flow 2 and build the outcome address, but not those that receive the
    // result, such as Chiamata.
    ds.Create({platform::FieldDef::Integer("iEfbId"), platform::FieldDef::Text("Scuola", 10),
               platform::FieldDef::Text("EsercizioFin", 4), platform::FieldDef::Text("AnnoScol", 9),
               platform::FieldDef::Text("IdentificativoFlusso", 9)});
    ds.Append();
    ds.FieldByName("iEfbId").SetInteger(2);
    ds.Post();
    ds.SaveToFile(folder_.ParametersPath(), platform::PacketFormat::Binary);
    std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    // The answer is a valid outcome, so the error can only come from the missing field and not
    // from the service.
    stub_.AddRule(Rule("", "", Answer(R"({"theEsito":{"esito":"OK","errori":[]},"theListErroreFlusso":[]})")));
    auto result = RunOperation("EsitoInvioDati");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("Chiamata"), std::string::npos) << result.err;
    EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPath()), before);
}

// A nested table of the host's file comes out of the rewrite as the host
// wrote it: its descriptors byte for byte, its rows in every record.
TEST_F(Operations, TheHostsNestedTableIsKeptAsWritten) {
    stub_.AddRule(Rule("POST", "", Answer(kAcceptedFlowBody)));
    folder_.WriteParameters({{1, "AP", "100"}, {2, "06", "200"}, {3, "AC", "300"}}, true);
    const std::string before = platform::ReadFileBytes(folder_.ParametersPath());
    auto result = RunOperation("Post");
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const std::string after = platform::ReadFileBytes(folder_.ParametersPath());
    // The header's length is stored in bytes 22 and 23, low byte first: 0x18 and 0x03 give 0x0318,
    // or 792. The casts matter because a plain char above 0x7F may be negative and would spoil the
    // sum.
    const size_t headerSize = static_cast<unsigned char>(before[22]) | static_cast<unsigned char>(before[23]) << 8;
    // Just the header is compared, because the rows after it do change: record 2 receives the
    // outcome.
    EXPECT_EQ(after.substr(0, headerSize), before.substr(0, headerSize)) << "field descriptors and parameters";
    platform::Dataset ds = folder_.Parameters();
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(GoTo(ds, id));
        const std::string n = std::to_string(id);
        // The rows differ by record, so a mix-up would show: record 2 must hold "allegato 2.1" and
        // "allegato 2.2", with pages 21 and 22.
        EXPECT_EQ(test_support::NestedColumn(ds.FieldByName("Allegati"), "Documento"),
                  (std::vector<std::string>{"allegato " + n + ".1", "allegato " + n + ".2"}));
        EXPECT_EQ(test_support::NestedColumn(ds.FieldByName("Allegati"), "Pagine"),
                  (std::vector<std::string>{n + "1", n + "2"}));
    }
    ASSERT_TRUE(GoTo(ds, 2));
    // Without this check the comparisons above would also pass if the program had never saved the
    // file.
    EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), "OK") << "record 2 was rewritten";
}

}  // namespace
}  // namespace sendflows_test
