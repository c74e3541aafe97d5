#pragma once
// Enveloped XML signatures in the XAdES baseline-B form (RSA or the key's own
// algorithm with SHA-256), any number of them on one document, each parallel to
// the others: each signs the whole document but every signature in it, so a
// signature added later leaves the earlier ones valid.
#include <string>
#include <vector>

namespace platform {

class Signer;
class XmlDocument;

// Adds one signature by `signer`, made at `signingTime` (UTC, "YYYY-MM-DDThh:mm:ssZ"),
// beside the document's signatures (after the last one that is a child of the
// root), or as the root's last child when it has none. Throws AppError.
void AddSignature(XmlDocument& document, const Signer& signer, const std::string& signingTime);

// What one signature of a document says.
struct SignatureCheck {
    std::string signer;  // the common name (CN) of the signer's certificate, "" when none is readable
    bool valid = false;
    std::string detail;  // in Italian: why it is or is not valid
};

// Checks every ds:Signature of the document, in document order. The check is
// cryptographic against the certificate each signature carries: it tells that
// the document is as that key signed it, not that a qualified authority issued
// the certificate (no chain is verified); `detail` says so.
std::vector<SignatureCheck> VerifySignatures(const XmlDocument& document);

// A copy of the document as a schema that asks for a signature sees it once
// signed: when the root has no ds:Signature child, one of the right shape but
// with no real value is appended as its last child (where AddSignature puts
// the first). Its other nodes keep their lines, so that a schema's problems
// still name the document's own lines. Only for validating a document not yet
// signed; never written anywhere.
XmlDocument WithPlaceholderSignature(const XmlDocument& document);

// The current time as a signing time, "YYYY-MM-DDThh:mm:ssZ".
std::string SigningTimeNow();

}  // namespace platform
