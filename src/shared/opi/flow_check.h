#pragma once
// An OPI flow of orders (root element flusso_ordinativi) against the schema of
// the standard built into the program, and its signatures.
#include <string>
#include <vector>

#include "platform/xml/embedded_files.h"
#include "platform/xml/xml_schema.h"
#include "platform/xml/xml_signature.h"

namespace platform {
class XmlDocument;
}

namespace opi {

// The flow schema and the files it imports (generated from data/opi/xsd).
const platform::EmbeddedFiles& FlowSchemaFiles();

// Throws AppError when the document is not a flow of orders at all.
void RequireFlow(const platform::XmlDocument& document);

// What the schema does not allow in the flow; empty when it is valid.
std::vector<platform::XmlProblem> ValidateFlow(const platform::XmlDocument& document);

// The same for a flow not signed yet (a draft): the signature the schema asks
// for is the one thing it may lack. The check is made on a copy with a
// placeholder signature in place of the first one, rather than by telling
// the missing signature's message apart from the others: that message is
// libxml2's wording, and a fault elsewhere in the root's content would read
// the same way.
std::vector<platform::XmlProblem> ValidateDraftFlow(const platform::XmlDocument& document);

struct FlowCheck {
    std::vector<platform::XmlProblem> schemaProblems;
    std::vector<platform::SignatureCheck> signatures;
    // Valid against the schema (which asks for a signature) and every signature valid.
    bool Valid() const;
};
FlowCheck CheckFlow(const platform::XmlDocument& document);

// "riga N: message" ("message" for a node without a line), one problem per line.
std::string ProblemLines(const std::vector<platform::XmlProblem>& problems);

}  // namespace opi
