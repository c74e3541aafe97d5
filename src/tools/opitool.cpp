// opitool: the OPI flows of orders against their schema, and their signatures.
//
//   opitool validate [--bozza] FILE                schema problems with their lines (a draft: but its signature)
//   opitool sign FILE --pkcs12 P12 [--out OUT]     one more parallel XAdES signature
//   opitool sign FILE --certificato-archivio TESTO [--batch] [--out OUT]
//                                                  the same with a certificate of the Windows store
//   opitool certificati                            the store's certificates that can sign
//   opitool verify FILE                            schema, then each signature's signer and outcome
//
// Exit status: 0 valid (signed), 1 not valid, 2 an error.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files/textfile.h"
#include "platform/program/password_line.h"
#include "platform/program/program_usage.h"
#include "platform/program/tool_main.h"
#include "platform/xml/certificate_choice.h"
#include "platform/xml/pkcs12_signer.h"
#include "platform/xml/store_signer.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_signature.h"
#include "shared/opi/flow_check.h"
#include "shared/opi/flow_signing.h"
#include "tools/opitool_usage.h"

namespace {

// The two outcomes a command can return by itself. Status 2 has no constant here, because none of
// the commands returns it: errors leave them by another way.
constexpr int kExitValid = 0;
constexpr int kExitNotValid = 1;

// Shared by Validate and Verify. RequireFlow's outcome isn't tested, so it can turn a document
// away only by throwing; callers may take what they get back as a flow.
platform::XmlDocument ReadFlow(const std::string& path) {
    platform::XmlDocument document = platform::XmlDocument::Parse(platform::ReadFileBytes(path), path);
    opi::RequireFlow(document);
    return document;
}

std::string SchemaName() { return "schema OPI " + opi::FlowSchemaFiles().main; }

// The draft flag changes both the check and the wording of a good result, so that a flow accepted
// without its signature isn't reported as a finished one.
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

// Schema and signatures are reported together: schema problems don't stop the signatures from
// being listed. The exit status comes from check.Valid(), not from what was printed.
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

// The password comes from standard input because arguments can be seen in process listings. It is
// read before the file is opened, so standard input must supply it even when the path is wrong.
std::unique_ptr<platform::Signer> Pkcs12(const std::string& pkcs12Path) {
    std::string password = platform::ReadPasswordLine(std::cin);
    return platform::OpenPkcs12File(pkcs12Path, password);
}

// Holds the options of "sign". By the time Sign gets it, main has made sure that exactly one of
// pkcs12 and store is filled and has set out to path unless --out was given.
struct SignRequest {
    std::string path, out, pkcs12, store;
    bool batch = false;
};

// The destination is replaced last, once the signed flow is complete in memory. An exception while
// reading, opening the signer or signing therefore leaves it as it was, which matters because out
// is the input file itself by default.
int Sign(const SignRequest& request) {
    const std::string flow = platform::ReadFileBytes(request.path);
    // An empty store means the PKCS#12 way. batch is looked at only for the store, where it
    // forbids the PIN window; together with --pkcs12 it is accepted and changes nothing.
    const std::unique_ptr<platform::Signer> signer =
        request.store.empty()
            ? Pkcs12(request.pkcs12)
            : platform::OpenStoreSigner(request.store, request.batch ? platform::PinPrompt::Never : platform::PinPrompt::Allowed);
    const std::string signedFlow = opi::SignFlow(flow, request.path, *signer, platform::SigningTimeNow());
    platform::ReplaceFileAtomically(request.out, signedFlow);
    std::cout << "Flusso firmato: " << request.out << "\n";
    return kExitValid;
}

// An empty list is an outcome, not an error: it prints a hint and returns 1.
int Certificates() {
    const std::vector<platform::CertificateSummary> certificates = platform::ListStoreCertificates();
    if (certificates.empty()) {
        std::cout << "Nessun certificato per la firma nell'archivio dei certificati dell'utente (con una smart card: "
                     "inserirla nel lettore, con il suo programma installato)\n";
        return kExitNotValid;
    }
    std::cout << platform::CertificateLines(certificates);
    return kExitValid;
}

int Usage() { return platform::RejectCommandLine("Argomenti non validi", opitool::ProgramUsage(), std::cerr); }

}  // namespace

int main(int argc, char** argv) {
    return platform::RunTool(argc, argv, opitool::ProgramUsage(), [](const std::vector<std::string>& args) {
        if (args.size() == 2 && args[0] == "validate") return Validate(args[1], false);
        if (args.size() == 3 && args[0] == "validate" && args[1] == "--bozza") return Validate(args[2], true);
        if (args.size() == 2 && args[0] == "verify") return Verify(args[1]);
        if (args.size() == 1 && args[0] == "certificati") return Certificates();
        // From here on the command is "sign" and args[1] is its file.
        if (args.size() < 2 || args[0] != "sign") return Usage();
        SignRequest request;
        request.path = request.out = args[1];
        // Options may come in any order, and a repeated one overrides the earlier. In "sign a.xml
        // --pkcs12 c.p12 --out b.xml" index 2 takes its value from index 3, and the loop goes on
        // at 4.
        for (size_t i = 2; i < args.size(); ++i) {
            // Handled before the test for a following value, since --batch takes none and may be
            // the last argument.
            if (args[i] == "--batch") {
                request.batch = true;
                continue;
            }
            if (i + 1 >= args.size()) return Usage();
            if (args[i] == "--pkcs12")
                request.pkcs12 = args[++i];
            else if (args[i] == "--certificato-archivio")
                request.store = args[++i];
            else if (args[i] == "--out")
                request.out = args[++i];
            else
                return Usage();
        }
        // True when both are empty or both are filled: no certificate source, or two of them.
        // Exactly one must be given.
        if (request.pkcs12.empty() == request.store.empty()) return Usage();
        return Sign(request);
    });
}
