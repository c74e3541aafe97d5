/*
 * Parses a finished flow, validates it and returns one string, empty when nothing is wrong.
 * Validation problems and a thrown AppError both end in Fault, so the caller gets the same Italian
 * message with a different detail. Exceptions of other types pass through to the caller.
 */
#include "bankexport/layouts/opi_schema_check.h"

#include <vector>

#include "platform/errors.h"
#include "platform/xml/xml_document.h"
#include "shared/opi/flow_check.h"

namespace bankexport {
namespace {

// The first problems show where the writer went wrong; the rest usually follow from them.
constexpr size_t kShownProblems = 5;

std::string Fault(const std::string& fileName, const std::string& detail) {
    return "Errore interno del programma: il flusso OPI \"" + fileName +
           "\" scritto dal programma non è conforme allo schema OPI (" + opi::FlowSchemaFiles().main +
           ") e non è stato consegnato. Il difetto è del programma, non dei dati della scuola: segnalarlo "
           "all'assistenza con questo messaggio.\r\n" + detail;
}

}  // namespace

std::string FlowSchemaFault(const std::string& fileName, const std::string& xml, bool signedFlow) {
    std::vector<platform::XmlProblem> problems;
    try {
        const platform::XmlDocument document = platform::XmlDocument::Parse(xml, fileName);
        opi::RequireFlow(document);
        // A draft goes to its own validator, since the full one would report the signature it
        // still lacks.
        problems = signedFlow ? opi::ValidateFlow(document) : opi::ValidateDraftFlow(document);
    } catch (const platform::AppError& error) {
        return Fault(fileName, error.what());
    }
    if (problems.empty()) return {};
    // With 7 problems the message lists 5 and adds "e altri 2 problemi"; with exactly 5 there is
    // no tail.
    const size_t shown = std::min(problems.size(), kShownProblems);
    std::string detail = opi::ProblemLines({problems.begin(), problems.begin() + static_cast<long>(shown)});
    if (problems.size() > shown) detail += "... e altri " + std::to_string(problems.size() - shown) + " problemi.\n";
    return Fault(fileName, detail);
}

}  // namespace bankexport
