// A record that cannot be written: read-only before the call, the run stops
// before sending; taken by another program while the service answers, the
// answer is kept beside it and the next run records it before anything else.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/files/textfile.h"
#include "sendflows/kept_answers.h"
#include "sendflows_fixture.h"

namespace sendflows_test {
namespace {

// Shape of an outcome answer: the result sits inside "theEsito", while the answers to Post and
// Cancella carry "esito" at the top level. The tests expect its "ELABORATO" to end up in
// EsitoRisposta.
constexpr char kProcessedBody[] = R"({"theEsito":{"esito":"ELABORATO","errori":[]},"theListErroreFlusso":[]})";

// The file made read-only (the read-only attribute on Windows) while it lives.
class ScopedReadOnly {
public:
    explicit ScopedReadOnly(const std::string& file)
        : file_(platform::FsPath(file)), writable_(std::filesystem::status(file_).permissions()) {
        using std::filesystem::perms;
        // Clears the three write bits and leaves the rest, so 0644 becomes 0444. The earlier
        // permissions are already in writable_ for the destructor to put back.
        std::filesystem::permissions(file_, writable_ & ~(perms::owner_write | perms::group_write | perms::others_write));
    }
    ~ScopedReadOnly() { std::filesystem::permissions(file_, writable_); }
    // A copy would restore the write permission when it was destroyed, while the first object is
    // still meant to hold the file read-only.
    ScopedReadOnly(const ScopedReadOnly&) = delete;
    ScopedReadOnly& operator=(const ScopedReadOnly&) = delete;

private:
    // Declared before writable_ because members are initialised in declaration order, and the
    // initialiser of writable_ reads the file's status through file_.
    std::filesystem::path file_;
    std::filesystem::perms writable_;
};

// Runs the real program against the stub, while Keep and Kept call the kept-answer functions
// directly in the test process. A test can so plant or list kept answers without a run that has to
// fail first.
class KeptAnswers : public FlowServiceTest {
protected:
    // Writes the credentials before each run because the program is expected to delete them. The
    // check is an EXPECT since a fatal assertion cannot stand in a function that returns a value.
    test_support::ProgramResult RunOperation(const std::string& operation, const std::string& flowId = "2") {
        folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\n");
        auto result = folder_.Run(stub_, {"FB", flowId, folder_.Base(), operation});
        EXPECT_FALSE(platform::FileExists(folder_.CredentialsPath())) << "the credentials file outlived the run";
        return result;
    }
    std::vector<std::string> Kept() const { return sendflows::KeptAnswerFiles(folder_.ParametersPathAsNamed()); }
    // Plants an answer as if an earlier run had failed to record it, with status 200, and returns
    // the path of the file that holds it.
    std::string Keep(const std::string& flowId, const std::string& operation, const std::string& path,
                     const std::string& body) const {
        return sendflows::KeepAnswer(folder_.ParametersPathAsNamed(),
                                     {flowId, operation, path, {200, "HTTP/1.1 200 OK", body}});
    }
    WorkingFolder folder_;
};

TEST_F(KeptAnswers, AReadOnlyRecordStopsEveryOperationBeforeTheCall) {
    // The rule would answer any of the three operations, so an empty request list at the end shows
    // that the program stopped by itself.
    stub_.AddRule(Rule("", "", Answer(kAcceptedFlowBody)));
    const std::string record = folder_.ParametersPathAsNamed();
    const std::string before = platform::ReadFileBytes(record);
    {
        // The inner block ends the read-only state before the final checks and before the fixture
        // clears up its folder.
        ScopedReadOnly readOnly(record);
        for (const char* operation : {"Post", "Cancella", "EsitoInvioDati"}) {
            SCOPED_TRACE(operation);
            ExpectStoppedBeforeTheCall(RunOperation(operation),
                                       "Impossibile aggiornare il file \"" + record + "\": file di sola lettura");
        }
    }
    EXPECT_TRUE(stub_.Requests().empty());
    EXPECT_EQ(platform::ReadFileBytes(record), before);
    EXPECT_TRUE(Kept().empty());
}

TEST_F(KeptAnswers, AnAnswerThatCannotBeRecordedIsKeptAndRecordedByTheNextRunFirst) {
    stub_.AddRule(Rule("POST", "", Answer(kAcceptedFlowBody)));
    stub_.AddRule(Rule("GET", "esito-invio-dati/", Answer(kProcessedBody)));
    const std::string record = folder_.ParametersPathAsNamed();
    const std::string before = platform::ReadFileBytes(record);
    // After the check, while the service answers.
    stub_.SetObserver([&](const flowstub::RecordedRequest&) { folder_.TakeParametersAway(); });
    auto result = RunOperation("Post");
    // The observer has to go before the second run: it would take the record away again during
    // that call, and the outcome could not be saved.
    stub_.SetObserver(nullptr);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(stub_.Requests().size(), 1u);
    EXPECT_NE(result.err.find("Impossibile scrivere il file \"" + record + "\""), std::string::npos) << result.err;
    const std::vector<std::string> kept = Kept();
    // Fatal, because kept[0] is read just below. The number 4711 in the expected message comes
    // from the body of the service's answer, not from the record, which still holds the old
    // identifier.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(result.err.find("La risposta del servizio (flusso 2, identificativo 4711, HTTP/1.1 200 OK) \xC3\xA8 "
                              "conservata in \"" + kept[0] + "\" e sar\xC3\xA0 registrata in \"" + record + "\""),
              std::string::npos)
        << result.err;

    folder_.PutParametersBack();
    // The record is back with its old bytes, so at this point the service's answer exists only in
    // the kept file.
    EXPECT_EQ(platform::ReadFileBytes(record), before);

    // The next run records the send's answer before its own call: the outcome
    // asks about the identifier the service gave the flow.
    result = RunOperation("EsitoInvioDati");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Registrata la risposta del servizio conservata"), std::string::npos) << result.err;
    const auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The stub's list spans both runs: requests[0] is the POST, requests[1] the outcome call. Had
    // the kept answer been recorded after the call, this path would end in the host's identifier
    // 200 instead of 4711.
    EXPECT_NE(requests[1].ServicePath().find("/progressivoflusso/4711"), std::string::npos) << requests[1].ServicePath();
    EXPECT_TRUE(Kept().empty());
    platform::Dataset ds = folder_.Parameters();
    ASSERT_TRUE(GoTo(ds, 2));
    EXPECT_EQ(ds.FieldByName("IdentificativoFlusso").AsString(), "4711");
    // The POST answer first set this field to "OK"; the outcome of the same run then replaced it.
    EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), "ELABORATO");
    EXPECT_EQ(ds.FieldByName("Note").AsString(), "nota dell'host 2");
    ASSERT_TRUE(GoTo(ds, 1));
    EXPECT_EQ(ds.FieldByName("IdentificativoFlusso").AsString(), "100");
}

TEST_F(KeptAnswers, WhenNothingCanBeWrittenBesideTheRecordTheMessageCarriesTheAnswer) {
    stub_.AddRule(Rule("POST", "", Answer(kAcceptedFlowBody)));
    // The whole folder goes, and a file takes its name: no file can be made in it.
    const std::filesystem::path zel = platform::FsPath(folder_.Dir().File("base/usr/zel"));
    const std::filesystem::path aside = platform::FsPath(folder_.Dir().File("zel-altrove"));
    stub_.SetObserver([&](const flowstub::RecordedRequest&) {
        std::filesystem::rename(zel, aside);
        // With an ordinary file under the folder's name, paths below it cannot be created, so both
        // the record and the kept answer fail to be written.
        folder_.Dir().Write("base/usr/zel", "");
    });
    auto result = RunOperation("Post");
    stub_.SetObserver(nullptr);
    // The placeholder must go first, since a folder cannot be renamed onto an existing file.
    std::filesystem::remove(zel);
    std::filesystem::rename(aside, zel);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find("Nemmeno la risposta del servizio (flusso 2, identificativo 4711, HTTP/1.1 200 OK) si "
                              "\xC3\xA8 potuta conservare"),
              std::string::npos)
        << result.err;
    // With no file to hold it, the body goes to standard error in full, so that the answer can
    // still be recovered from there.
    EXPECT_NE(result.err.find(std::string("Risposta: ") + kAcceptedFlowBody), std::string::npos) << result.err;
    EXPECT_TRUE(Kept().empty());
}

TEST_F(KeptAnswers, SeveralKeptAnswersAreRecordedOnceInTheOrderTheyCame) {
    stub_.AddRule(Rule("GET", "esito-invio-dati/", Answer(kProcessedBody)));
    Keep("1", "Post", "programma-annuale/uno", R"({"esito":"OK","erroriBloccanti":[],"identificativo":4711})");
    Keep("2", "Post", "gestionale-mensile/due", R"({"esito":"OK","erroriBloccanti":[],"identificativo":4712})");
    Keep("2", "Cancella", "elimina-flusso/due", R"({"esito":"CANCELLATO","erroriBloccanti":null})");
    ASSERT_EQ(Kept().size(), 3u);

    // Flow 3 has no kept answer, so this run's own outcome cannot hide what was recorded for flows
    // 1 and 2.
    auto result = RunOperation("EsitoInvioDati", "3");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(stub_.Requests().size(), 1u);
    EXPECT_TRUE(Kept().empty());
    platform::Dataset ds = folder_.Parameters();
    // Record 2 shows both of its answers: 4712 comes from the Post and stays because the Cancella
    // answer has no identifier, while call and outcome come from the Cancella. In the reverse
    // order they would read "gestionale-mensile/due" and "OK".
    struct Expected {
        int id;
        const char* call;
        const char* identifier;
        const char* outcome;
    } expected[] = {
        {1, "programma-annuale/uno", "4711", "OK"},
        {2, "elimina-flusso/due", "4712", "CANCELLATO"},  // the later answer over the earlier one
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        ASSERT_TRUE(GoTo(ds, e.id));
        EXPECT_EQ(ds.FieldByName("Chiamata").AsString(), e.call);
        EXPECT_EQ(ds.FieldByName("ResponseCode").AsInteger(), 200);
        EXPECT_EQ(ds.FieldByName("IdentificativoFlusso").AsString(), e.identifier);
        EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), e.outcome);
    }
    ASSERT_TRUE(GoTo(ds, 3));
    EXPECT_EQ(ds.FieldByName("EsitoRisposta").AsString(), "ELABORATO");

    // Nothing is recorded twice: the next run finds nothing more to record.
    const std::string after = platform::ReadFileBytes(folder_.ParametersPathAsNamed());
    stub_.AddRule(Rule("", "", Answer("", "HTTP/1.1 500 Internal Server Error")));
    // A 500 leaves the record alone, so a changed byte after this run could only come from
    // recording a kept answer again.
    EXPECT_EQ(RunOperation("Cancella", "1").exitCode, 2);
    EXPECT_EQ(platform::ReadFileBytes(folder_.ParametersPathAsNamed()), after);
}

TEST_F(KeptAnswers, ARecordStillReadOnlyLeavesTheKeptAnswerForTheRunAfter) {
    stub_.AddRule(Rule("", "", Answer(kAcceptedFlowBody)));
    const std::string record = folder_.ParametersPathAsNamed();
    const std::string before = platform::ReadFileBytes(record);
    const std::string kept = Keep("1", "Post", "programma-annuale/uno", kAcceptedFlowBody);
    // The optional allows the read-only state to end at reset(), before the checks. It is built in
    // place because the class cannot be copied.
    std::optional<ScopedReadOnly> readOnly(std::in_place, record);
    auto result = RunOperation("Post");
    readOnly.reset();
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // The message names flow 1, the one of the kept answer, although the run was asked to send
    // flow 2.
    EXPECT_NE(result.err.find("file di sola lettura\r\nLa risposta del servizio conservata accanto al file (flusso 1, "
                              "identificativo 4711, HTTP/1.1 200 OK) resta per la prossima esecuzione"),
              std::string::npos)
        << result.err;
    EXPECT_TRUE(stub_.Requests().empty());
    EXPECT_EQ(Kept(), std::vector<std::string>{kept});
    EXPECT_EQ(platform::ReadFileBytes(record), before);
}

TEST_F(KeptAnswers, AKeptAnswerThatCannotBeRecordedStopsTheRunAndLosesNothing) {
    stub_.AddRule(Rule("", "", Answer(kAcceptedFlowBody)));
    const std::string record = folder_.ParametersPathAsNamed();
    const std::string before = platform::ReadFileBytes(record);
    const std::string good = Keep("1", "Post", "programma-annuale/uno", kAcceptedFlowBody);
    const std::string goodBytes = platform::ReadFileBytes(good);
    // Each case puts one unusable answer beside a good one. The first two are files that cannot be
    // read; the third is well formed but has no record to go to.
    struct Case {
        const char* name;
        std::string bytes;  // empty: an answer of a flow the file no longer holds
        std::string message;
    } cases[] = {
        {"not a kept answer", "non \xC3\xA8 una risposta", "non leggibile"},
        {"cut short", goodBytes.substr(0, goodBytes.size() / 2), "non leggibile"},
        {"a flow no longer in the file", "", "riguarda il flusso 9, che non \xC3\xA8 nel file \"" + record + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged =
            c.bytes.empty() ? Keep("9", "Post", "programma-annuale/nove", kAcceptedFlowBody) : record + ".risposta-0";
        // This relative path must name the same file as record + ".risposta-0" above, or the
        // program would be tested on one file and the message checked for another.
        if (!c.bytes.empty()) folder_.Dir().Write("base/usr/zel/inviaFlusso.cds.risposta-0", c.bytes);
        auto result = RunOperation("Post");
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find("\"" + damaged + "\""), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(Kept().size(), 2u);
        EXPECT_EQ(platform::ReadFileBytes(good), goodBytes);
        // The good answer is not recorded either: when one of the two cannot be, the record keeps
        // its bytes and both files stay.
        EXPECT_EQ(platform::ReadFileBytes(record), before);
        // Leaves just the good answer for the next case, which again expects two kept files.
        platform::DeleteFileIfExists(damaged);
    }
    EXPECT_TRUE(stub_.Requests().empty());
}

}  // namespace
}  // namespace sendflows_test
