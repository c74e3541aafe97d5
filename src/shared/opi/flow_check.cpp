/*
 * Checks a parsed document against the built-in flow schema and verifies its signatures. The
 * schema functions return problems as lists, while RequireFlow throws on a wrong root.
 */
#include "shared/opi/flow_check.h"

#include "platform/errors.h"
#include "platform/xml/xml_document.h"

namespace opi {
namespace {

constexpr char kRoot[] = "flusso_ordinativi";

const platform::XmlSchema& FlowSchema() {
    // Built on first use and then shared by later checks, so the schema files are parsed once per
    // run.
    static const platform::XmlSchema schema(FlowSchemaFiles());
    return schema;
}

}  // namespace

void RequireFlow(const platform::XmlDocument& document) {
    const std::string name = document.RootName();
    // The root must have no namespace as well as the right name.
    if (!document.RootNamespace().empty() || name != kRoot)
        throw platform::AppError("Il file \"" + document.Name() + "\" non è un flusso di ordinativi OPI (elemento radice \"" +
                                 name + "\" invece di \"" + kRoot + "\")");
}

std::vector<platform::XmlProblem> ValidateFlow(const platform::XmlDocument& document) {
    return FlowSchema().Validate(document);
}

std::vector<platform::XmlProblem> ValidateDraftFlow(const platform::XmlDocument& document) {
    return FlowSchema().Validate(platform::WithPlaceholderSignature(document));
}

bool FlowCheck::Valid() const {
    // The loop below would accept an empty list, so an unsigned flow is refused here.
    if (!schemaProblems.empty() || signatures.empty()) return false;
    for (const platform::SignatureCheck& signature : signatures)
        if (!signature.valid) return false;
    return true;
}

FlowCheck CheckFlow(const platform::XmlDocument& document) {
    return {ValidateFlow(document), platform::VerifySignatures(document)};
}

std::string ProblemLines(const std::vector<platform::XmlProblem>& problems) {
    std::string out;
    for (const platform::XmlProblem& problem : problems) {
        if (problem.line > 0) out += "riga " + std::to_string(problem.line) + ": ";
        out += problem.message + "\n";
    }
    return out;
}

}  // namespace opi
