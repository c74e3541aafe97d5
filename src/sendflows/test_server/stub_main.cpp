// flowservice-stub: the local stand-in of the flow service, for the sample
// script and for trying sendflows by hand.
//
//   flowservice-stub --make-cert DIR
//       writes DIR/cert.pem and DIR/key.pem (self-signed, 127.0.0.1)
//   flowservice-stub --cert FILE --key FILE --script FILE
//                    [--port N] [--port-file FILE] [--record FILE] [--record-limit BYTES]
//       answers from the script until SIGINT or SIGTERM (Ctrl+C on Windows);
//       --record appends one JSON line per request.
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/files/file_system.h"
#include "platform/program/program_arguments.h"
#include "platform/program/program_usage.h"
#include "platform/program/console.h"
#include "sendflows/test_server/flow_service_stub.h"
#include "sendflows/test_server/stub_usage.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

std::string ReadWhole(const std::string& path) {
    std::ifstream in(platform::FsPath(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Usage() { return platform::RejectCommandLine("Argomenti non validi", flowstub::ProgramUsage(), std::cerr); }

}  // namespace

int main(int rawArgc, char** rawArgv) {
    platform::ProgramArguments programArguments(rawArgc, rawArgv);
    int& argc = programArguments.Count();
    char** argv = programArguments.Values();
    platform::AttachParentConsole();
    if (const auto status = platform::AnswerInfoOption(argc, argv, flowstub::ProgramUsage(), std::cout)) return *status;
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name.rfind("--", 0) != 0 || i + 1 >= argc) return Usage();
        options[name.substr(2)] = argv[++i];
    }
    try {
        if (options.count("make-cert")) {
            const std::string& dir = options["make-cert"];
            flowstub::MakeTestCertificate(dir + "/cert.pem", dir + "/key.pem");
            return 0;
        }
        if (!options.count("cert") || !options.count("key") || !options.count("script")) return Usage();

        flowstub::FlowServiceStub stub(options["cert"], options["key"]);
        for (auto& rule : flowstub::ParseScript(ReadWhole(options["script"]))) stub.AddRule(std::move(rule));
        if (options.count("record-limit")) stub.SetRecordLimit(std::stoull(options["record-limit"]));
        std::ofstream record;
        std::mutex recordMutex;
        if (options.count("record")) {
            record.open(platform::FsPath(options["record"]), std::ios::app);
            stub.SetObserver([&](const flowstub::RecordedRequest& request) {
                std::lock_guard lock(recordMutex);
                record << flowstub::RequestToJson(request) << '\n' << std::flush;
            });
        }
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        stub.Start(options.count("port") ? static_cast<uint16_t>(std::stoi(options["port"])) : 0);
        if (options.count("port-file")) {
            // Written whole under another name and renamed, so a reader never sees half a number.
            std::string temp = options["port-file"] + ".tmp";
            std::ofstream(platform::FsPath(temp)) << stub.Port() << '\n';
            platform::RenameOver(temp, options["port-file"]);
        }
        std::cout << "flowservice-stub: " << stub.BaseUrl() << std::endl;
        while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stub.Stop();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "flowservice-stub: " << e.what() << '\n';
        return 2;
    }
}
