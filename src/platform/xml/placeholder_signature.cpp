/*
 * Returns a copy of a document that has a signature under its root, adding a dummy one when no
 * direct child of the root is a signature yet. The dummy is parsed from a constant, copied into
 * the tree of the copy and appended as the last child of the root. Its digest and signature values
 * are mere filler, so the result fits a check of structure and not a verification. The caller's
 * document is left unchanged.
 */
#include <libxml/tree.h>

#include "platform/errors.h"
#include "platform/xml/signature_nodes.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_signature.h"

namespace platform {
namespace {

// What the W3C signature schema asks of a signature, and no more.
constexpr char kPlaceholder[] =
    "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo>"
    "<ds:CanonicalizationMethod Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/>"
    "<ds:SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
    "<ds:Reference URI=\"\"><ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/>"
    "<ds:DigestValue>AA==</ds:DigestValue></ds:Reference></ds:SignedInfo>"
    "<ds:SignatureValue>AA==</ds:SignatureValue></ds:Signature>";

}  // namespace

XmlDocument WithPlaceholderSignature(const XmlDocument& document) {
    XmlDocument copy = document.Copy();
    xmlNodePtr root = xmlDocGetRootElement(copy.Get());
    if (ChildElement(root, kDsigNs, "Signature") != nullptr) return copy;
    const XmlDocument placeholder = XmlDocument::Parse(kPlaceholder, "firma segnaposto");
    // A node belongs to one document, so the parsed signature is copied, with its descendants,
    // into the tree that will own it.
    xmlNodePtr signature = xmlDocCopyNode(xmlDocGetRootElement(placeholder.Get()), copy.Get(), 1);
    if (!signature || !xmlAddChild(root, signature)) {
        // Until xmlAddChild succeeds the tree does not own the node, so it is freed here;
        // xmlFreeNode accepts null.
        xmlFreeNode(signature);
        throw AppError("Impossibile controllare il documento XML \"" + document.Name() + "\": memoria insufficiente");
    }
    return copy;
}

}  // namespace platform
