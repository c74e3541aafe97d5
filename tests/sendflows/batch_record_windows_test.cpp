// The record held open by another program on Windows (a viewer, the host, an
// antivirus scan) with reading shared only: the rename that would replace it
// is refused as long as it is held.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/files/textfile.h"
#include "platform/text/wide_text.h"
#include "sendflows/kept_answers.h"
#include "sendflows_fixture.h"

namespace sendflows_test {
namespace {

class RecordHeldOpen : public FlowServiceTest {
protected:
    test_support::ProgramResult RunOperation(const std::string& operation) {
        folder_.WriteHostCredentials("mario.rossi\r\nSegreta\r\n");
        return folder_.Run(stub_, {"FB", "2", folder_.Base(), operation});
    }
    void Hold() {
        held_ = CreateFileW(platform::Utf8ToWide(folder_.ParametersPathAsNamed()).c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    void Release() {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }
    ~RecordHeldOpen() override { Release(); }
    WorkingFolder folder_;
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_F(RecordHeldOpen, HeldBeforeTheRunEveryOperationStopsBeforeTheCall) {
    stub_.AddRule(Rule("", "", Answer(kAcceptedFlowBody)));
    const std::string record = folder_.ParametersPathAsNamed();
    const std::string before = platform::ReadFileBytes(record);
    Hold();
    ASSERT_NE(held_, INVALID_HANDLE_VALUE);
    for (const char* operation : {"Post", "Cancella", "EsitoInvioDati"}) {
        SCOPED_TRACE(operation);
        ExpectStoppedBeforeTheCall(RunOperation(operation),
                                   "Impossibile aggiornare il file \"" + record + "\": file in uso da un altro programma");
    }
    Release();
    EXPECT_TRUE(stub_.Requests().empty());
    EXPECT_EQ(platform::ReadFileBytes(record), before);
    EXPECT_TRUE(sendflows::KeptAnswerFiles(record).empty());
}

TEST_F(RecordHeldOpen, TakenWhileTheServiceAnswersTheAnswerIsKeptForTheNextRun) {
    stub_.AddRule(Rule("POST", "", Answer(kAcceptedFlowBody)));
    stub_.AddRule(Rule("GET", "esito-invio-dati/",
                       Answer(R"({"theEsito":{"esito":"ELABORATO","errori":[]},"theListErroreFlusso":[]})")));
    const std::string record = folder_.ParametersPathAsNamed();
    stub_.SetObserver([&](const flowstub::RecordedRequest&) { Hold(); });
    auto result = RunOperation("Post");
    stub_.SetObserver(nullptr);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find("Impossibile scrivere il file \"" + record + "\": file in uso da un altro programma"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("identificativo 4711"), std::string::npos) << result.err;
    ASSERT_EQ(sendflows::KeptAnswerFiles(record).size(), 1u);
    Release();

    result = RunOperation("EsitoInvioDati");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].ServicePath().find("/progressivoflusso/4711"), std::string::npos) << requests[1].ServicePath();
    EXPECT_TRUE(sendflows::KeptAnswerFiles(record).empty());
}

}  // namespace
}  // namespace sendflows_test
