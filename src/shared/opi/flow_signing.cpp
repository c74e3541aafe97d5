/*
 * Adds a signature to a flow and returns the new bytes only after checking them. Earlier
 * signatures are verified before signing; afterwards the serialized result is parsed again,
 * validated against the schema and has all its signatures verified. Each failed check throws, so
 * the caller gets either a fully checked flow or no bytes.
 */
#include "shared/opi/flow_signing.h"

#include "platform/errors.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_signature.h"
#include "shared/opi/flow_check.h"

namespace opi {
namespace {

// Counts from one for the reader: index 0 with signer "X" gives "la firma 1 (X)", and without a
// signer just "la firma 1".
std::string SignatureName(size_t index, const platform::SignatureCheck& check) {
    return "la firma " + std::to_string(index + 1) + (check.signer.empty() ? "" : " (" + check.signer + ")");
}

}  // namespace

std::string SignFlow(std::string_view bytes, const std::string& name, const platform::Signer& signer,
                     const std::string& signingTime) {
    platform::XmlDocument document = platform::XmlDocument::Parse(bytes, name);
    RequireFlow(document);
    // An unsigned flow gives an empty list here and passes straight on to its first signature.
    const std::vector<platform::SignatureCheck> earlier = platform::VerifySignatures(document);
    for (size_t i = 0; i < earlier.size(); ++i)
        if (!earlier[i].valid)
            throw platform::AppError("Il flusso \"" + name + "\" non è stato firmato: " + SignatureName(i, earlier[i]) +
                                     " che ha già non è valida (" + earlier[i].detail + ")");
    platform::AddSignature(document, signer, signingTime);
    // Read back as the bank will, so that the check sees the bytes that are delivered.
    std::string signedBytes = document.Serialize();
    const platform::XmlDocument result = platform::XmlDocument::Parse(signedBytes, name);
    // The full schema check comes after signing because the schema requires a signature, which a
    // flow signed for the first time lacks until now.
    const std::vector<platform::XmlProblem> problems = ValidateFlow(result);
    if (!problems.empty())
        throw platform::AppError("Il flusso \"" + name + "\" non è stato firmato: non è conforme allo schema OPI (" +
                                 FlowSchemaFiles().main + ")\n" + ProblemLines(problems));
    // Covers the earlier signatures too, so one broken by the addition or by serializing is also
    // caught.
    const std::vector<platform::SignatureCheck> checks = platform::VerifySignatures(result);
    for (size_t i = 0; i < checks.size(); ++i)
        if (!checks[i].valid)
            throw platform::AppError("Firma non riuscita sul flusso \"" + name + "\": " + SignatureName(i, checks[i]) +
                                     " non risulta valida (" + checks[i].detail + ")");
    return signedBytes;
}

}  // namespace opi
