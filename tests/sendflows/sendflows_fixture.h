#pragma once
// What the sendflows tests share: the local HTTPS stand-in of the flow
// service with a certificate made for this test run, a settings file that
// points sendflows at it, a working folder with a flow-parameters dataset
// written by "the host", and a batch run of the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/datasets/dataset.h"
#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "support/run_program.h"
#include "sendflows/test_server/flow_service_stub.h"
#include "support/temp_dir.h"

namespace sendflows_test {

struct CertificateFiles {
    std::string cert, key;
};

// Made once per test program, kept for its whole life.
inline const CertificateFiles& TestCertificate() {
    static test_support::TempDir* dir = new test_support::TempDir;
    static const CertificateFiles files = [] {
        CertificateFiles f{dir->File("cert.pem"), dir->File("key.pem")};
        flowstub::MakeTestCertificate(f.cert, f.key);
        return f;
    }();
    return files;
}

// The service's answer to a flow it accepted as number 4711.
inline constexpr char kAcceptedFlowBody[] = R"({"esito":"OK","erroriBloccanti":[],"identificativo":4711})";

inline flowstub::StubResponse Answer(std::string body, std::string statusLine = "HTTP/1.1 200 OK") {
    flowstub::StubResponse response;
    response.statusLine = std::move(statusLine);
    response.body = std::move(body);
    response.headers.push_back({"Content-Type", "application/json"});
    return response;
}

inline flowstub::StubRule Rule(std::string method, std::string pathPrefix, flowstub::StubResponse response) {
    flowstub::StubRule rule;
    rule.method = std::move(method);
    rule.pathPrefix = std::move(pathPrefix);
    rule.response = std::move(response);
    return rule;
}

// The host's flow-parameters fields, with one field sendflows never touches.
inline std::vector<platform::FieldDef> HostParameterFields() {
    using platform::FieldDef;
    return {FieldDef::Integer("iEfbId"),
            FieldDef::Text("Scuola", 10),
            FieldDef::Text("EsercizioFin", 4),
            FieldDef::Text("AnnoScol", 9),
            FieldDef::Text("Attivita", 2),
            FieldDef::Text("FileName", 255),
            FieldDef::Text("IdentificativoFlusso", 20),
            FieldDef::Text("Chiamata", 255),
            FieldDef::Integer("ResponseCode"),
            FieldDef::Text("ResponseText", 100),
            FieldDef::Memo("Risposta"),
            FieldDef::Text("EsitoRisposta", 50),
            FieldDef::Memo("ErroriRisposta"),
            FieldDef::Memo("Errori2Risposta"),
            FieldDef::Date("DataInvio"),
            FieldDef::Text("Note", 40)};
}

// A nested table the host may keep in the same file; sendflows never touches it.
inline platform::FieldDef HostAttachmentsField() {
    platform::FieldDef def = platform::FieldDef::Of("Allegati", platform::FieldType::Nested);
    def.nested = {platform::FieldDef::Text("Documento", 40), platform::FieldDef::Integer("Pagine")};
    def.nestedParams = {{"LCID", 4, 1, std::string("\x10\x04\x00\x00", 4)}};
    return def;
}

// The attachments of flow `id`: two rows, as a packet for the nested field.
inline std::string HostAttachments(int id) {
    platform::Dataset rows;
    rows.Create(HostAttachmentsField().nested);
    for (int page : {1, 2}) {
        rows.Append();
        rows.FieldByName("Documento").SetString("allegato " + std::to_string(id) + "." + std::to_string(page));
        rows.FieldByName("Pagine").SetInteger(id * 10 + page);
        rows.Post();
    }
    return rows.SaveToMemory(platform::PacketFormat::Binary);
}

struct FlowRecord {
    int id;
    std::string attivita;
    std::string identificativo;
};

// A sendflows working folder: base/usr/zel/ with the parameters file, and a
// flow archive to send; config/ is the user's configuration folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::vector<FlowRecord>& records = {{1, "AP", "100"}, {2, "06", "200"}, {3, "AC", "300"}}) {
        dir_.MakeDir("base/usr/zel");
        dir_.MakeDir("config");
        archive_ = dir_.Write("flussi/viproann2024.zip", ArchiveBytes());
        if (!records.empty()) WriteParameters(records);
    }

    static std::string ArchiveBytes() {
        std::string bytes = "PK\x03\x04 flusso di prova";
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);  // every byte value, CR LF and NUL included
        return bytes;
    }

    void WriteParameters(const std::vector<FlowRecord>& records, bool withAttachments = false) const {
        std::vector<platform::FieldDef> fields = HostParameterFields();
        if (withAttachments) fields.push_back(HostAttachmentsField());
        platform::Dataset ds;
        ds.Create(fields);
        for (const auto& r : records) {
            ds.Append();
            ds.FieldByName("iEfbId").SetInteger(r.id);
            ds.FieldByName("Scuola").SetString("ZZEE00000X");
            ds.FieldByName("EsercizioFin").SetString("2024");
            ds.FieldByName("AnnoScol").SetString("2023");
            ds.FieldByName("Attivita").SetString(r.attivita);
            ds.FieldByName("FileName").SetString(archive_);
            ds.FieldByName("IdentificativoFlusso").SetString(r.identificativo);
            ds.FieldByName("EsitoRisposta").SetString("precedente");
            ds.FieldByName("DataInvio").SetDateTime(45000);
            ds.FieldByName("Note").SetString("nota dell'host " + std::to_string(r.id));
            if (withAttachments) ds.FieldByName("Allegati").SetBytes(HostAttachments(r.id));
            ds.Post();
        }
        ds.SaveToFile(ParametersPath(), platform::PacketFormat::Binary);
    }

    std::string Base() const { return dir_.Path() + "/base/"; }
    std::string ParametersPath() const { return dir_.File("base/usr/zel/inviaFlusso.cds"); }
    // The same file as sendflows names it in its messages: the base folder as
    // given, then the system's separators.
    std::string ParametersPathAsNamed() const { return Base() + platform::MapRelativeName("usr\\zel\\inviaFlusso.cds"); }
    std::string CredentialsPath() const { return dir_.File("base/usr/zel/lf"); }
    std::string ListPath() const { return dir_.File("base/usr/zel/ListaFinanziamenti.cds"); }
    std::string ConfigDir() const { return dir_.File("config"); }
    const std::string& Archive() const { return archive_; }
    const test_support::TempDir& Dir() const { return dir_; }

    platform::Dataset Parameters() const { return platform::Dataset::LoadFromFile(ParametersPath()); }
    // Another program takes the parameters file away and leaves a folder in
    // its name, which nothing can replace; PutParametersBack undoes it.
    void TakeParametersAway() const {
        std::filesystem::rename(platform::FsPath(ParametersPath()), platform::FsPath(dir_.File("inviaFlusso-altrove.cds")));
        std::filesystem::create_directory(platform::FsPath(ParametersPath()));
    }
    void PutParametersBack() const {
        std::filesystem::remove(platform::FsPath(ParametersPath()));
        std::filesystem::rename(platform::FsPath(dir_.File("inviaFlusso-altrove.cds")), platform::FsPath(ParametersPath()));
    }
    void WriteHostCredentials(const std::string& text) const { dir_.Write("base/usr/zel/lf", text); }

    // A settings file naming the stand-in for both endpoints; `trusted`: with its CA.
    std::string Settings(const flowstub::FlowServiceStub& stub, bool trusted = true) const {
        std::string text = "[Servizio]\r\nProduzione=" + stub.BaseUrl() + "\r\nCollaudo=" + stub.BaseUrl() + "\r\n";
        if (trusted) text += "CertificatiCA=" + TestCertificate().cert + "\r\n";
        text += extraSettings_;
        return dir_.Write(trusted ? "sendflows.ini" : "sendflows-untrusted.ini", text);
    }

    // More [Servizio] lines for the next runs ("TimeoutInattivita=1\r\n").
    void AddServiceSettings(const std::string& lines) { extraSettings_ += lines; }
    // A program that starts sendflows, with its arguments before sendflows' path
    // (a shell that sets a limit, then execs "$0" "$@").
    void SetLauncher(std::vector<std::string> launcher) { launcher_ = std::move(launcher); }

    // Runs sendflows in batch mode with these arguments (settings added).
    test_support::ProgramResult Run(const flowstub::FlowServiceStub& stub, std::vector<std::string> arguments,
                                    std::optional<std::string> input = std::nullopt, bool trusted = true) const {
        test_support::ProgramRun run;
        run.program = test_support::BinaryPath("src/sendflows/sendflows");
        if (!launcher_.empty()) {
            arguments.insert(arguments.begin(), run.program);
            arguments.insert(arguments.begin(), launcher_.begin() + 1, launcher_.end());
            run.program = launcher_.front();
        }
        run.arguments = std::move(arguments);
        run.arguments.push_back("--batch");
        run.arguments.push_back("--settings");
        run.arguments.push_back(Settings(stub, trusted));
        run.environment = {{"XDG_CONFIG_HOME", ConfigDir()}, {"LC_ALL", "C"}};
        run.standardInput = std::move(input);
        return test_support::RunProgram(run);
    }

private:
    test_support::TempDir dir_;
    std::string archive_;
    std::string extraSettings_;
    std::vector<std::string> launcher_;
};

// A running stand-in of the flow service.
class FlowServiceTest : public ::testing::Test {
protected:
    FlowServiceTest() : stub_(TestCertificate().cert, TestCertificate().key) { stub_.Start(); }
    flowstub::FlowServiceStub stub_;
};

// A run that stopped before its call because the flow-parameters file could
// not be replaced afterwards: the reason, and the words that nothing was sent.
inline void ExpectStoppedBeforeTheCall(const test_support::ProgramResult& result, const std::string& reason) {
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find(reason), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nulla \xC3\xA8 stato inviato al servizio"), std::string::npos) << result.err;
}

// The record of a dataset whose iEfbId is `id`.
inline bool GoTo(platform::Dataset& ds, int id) { return ds.Locate({{"iEfbId", std::to_string(id)}}); }

}  // namespace sendflows_test
