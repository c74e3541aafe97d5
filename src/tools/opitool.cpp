// opitool: the OPI flows of orders against their schema, and their signatures.
//
//   opitool validate [--bozza] FILE                schema problems with their lines (a draft: but its signature)
//   opitool sign FILE --pkcs12 P12 [--out OUT]     one more parallel XAdES signature
//   opitool verify FILE                            schema, then each signature's signer and outcome
//
// Exit status: 0 valid (signed), 1 not valid, 2 an error.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files/textfile.h"
#include "platform/program/password_line.h"
#include "platform/program/program_usage.h"
#include "platform/program/tool_main.h"
#include "platform/xml/pkcs12_signer.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_signature.h"
#include "shared/opi/flow_check.h"
#include "shared/opi/flow_signing.h"
#include "tools/opitool_usage.h"

namespace {

constexpr int kExitValid = 0;
constexpr int kExitNotValid = 1;

platform::XmlDocument ReadFlow(const std::string& path) {
    platform::XmlDocument document = platform::XmlDocument::Parse(platform::ReadFileBytes(path), path);
    opi::RequireFlow(document);
    return document;
}

std::string SchemaName() { return "schema OPI " + opi::FlowSchemaFiles().main; }

int Validate(const std::string& path, bool draft) {
    const platform::XmlDocument flow = ReadFlow(path);
    const std::vector<platform::XmlProblem> problems = draft ? opi::ValidateDraftFlow(flow) : opi::ValidateFlow(flow);
    if (problems.empty()) {
        std::cout << "Il flusso \"" << path << "\" è conforme allo " << SchemaName()
                  << (draft ? " (come bozza: la firma può mancare)" : "") << "\n";
        return kExitValid;
    }
    std::cout << "Il flusso \"" << path << "\" non è conforme allo " << SchemaName() << ":\n" << opi::ProblemLines(problems);
    return kExitNotValid;
}

int Verify(const std::string& path) {
    const opi::FlowCheck check = opi::CheckFlow(ReadFlow(path));
    if (check.schemaProblems.empty())
        std::cout << "Schema: conforme allo " << SchemaName() << "\n";
    else
        std::cout << "Schema: non conforme allo " << SchemaName() << ":\n" << opi::ProblemLines(check.schemaProblems);
    if (check.signatures.empty()) std::cout << "Firme: nessuna\n";
    for (size_t i = 0; i < check.signatures.size(); ++i) {
        const platform::SignatureCheck& signature = check.signatures[i];
        std::cout << "Firma " << (i + 1) << ": " << (signature.signer.empty() ? "firmatario sconosciuto" : signature.signer)
                  << ": " << signature.detail << "\n";
    }
    return check.Valid() ? kExitValid : kExitNotValid;
}

int Sign(const std::string& path, const std::string& pkcs12Path, const std::string& outPath) {
    const std::string flow = platform::ReadFileBytes(path);
    std::string password = platform::ReadPasswordLine(std::cin);
    const std::unique_ptr<platform::Pkcs12Signer> signer = platform::OpenPkcs12File(pkcs12Path, password);
    const std::string signedFlow = opi::SignFlow(flow, path, *signer, platform::SigningTimeNow());
    platform::ReplaceFileAtomically(outPath, signedFlow);
    std::cout << "Flusso firmato: " << outPath << "\n";
    return kExitValid;
}

int Usage() { return platform::RejectCommandLine("Argomenti non validi", opitool::ProgramUsage(), std::cerr); }

}  // namespace

int main(int argc, char** argv) {
    return platform::RunTool(argc, argv, opitool::ProgramUsage(), [](const std::vector<std::string>& args) {
        if (args.size() == 2 && args[0] == "validate") return Validate(args[1], false);
        if (args.size() == 3 && args[0] == "validate" && args[1] == "--bozza") return Validate(args[2], true);
        if (args.size() == 2 && args[0] == "verify") return Verify(args[1]);
        if (args.size() < 2 || args[0] != "sign") return Usage();
        std::string pkcs12, out = args[1];
        for (size_t i = 2; i < args.size(); i += 2) {
            if (i + 1 >= args.size()) return Usage();
            if (args[i] == "--pkcs12")
                pkcs12 = args[i + 1];
            else if (args[i] == "--out")
                out = args[i + 1];
            else
                return Usage();
        }
        if (pkcs12.empty()) return Usage();
        return Sign(args[1], pkcs12, out);
    });
}
