/*
 * Adds a signature to a document in steps whose order matters. A template with empty values is
 * built and put in the tree, xmlsec fills in the reference digests, SignedInfo is canonicalised,
 * and the signer signs those bytes; the value and the certificates are written last. The template
 * must be in the tree before the digests, because its references resolve against the document, and
 * the digests must precede the canonical form, which contains them. When a step after the
 * insertion fails in xmlsec or in the signer, the new signature is taken out again before the
 * error goes on.
 */
#include "platform/xml/xml_signature.h"

#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/nodeset.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/errors.h"
#include "platform/text/base64.h"
#include "platform/xml/certificate_info.h"
#include "platform/xml/signature_nodes.h"
#include "platform/xml/signer.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_library.h"

namespace platform {
namespace {

const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
// Hands out the string's own buffer: with a temporary, as in X(Base64Encode(...)), the pointer is
// good only until the end of the full expression, so never store it.
const xmlChar* X(const std::string& text) { return X(text.c_str()); }

// Every key kind other than Ecdsa gets RSA, so a new kind needs its own case here.
xmlSecTransformId SignatureMethod(SignatureKey key) {
    return key == SignatureKey::Ecdsa ? xmlSecTransformEcdsaSha256Id : xmlSecTransformRsaSha256Id;
}

// One deleter for several xmlsec types: the overload that fits the pointer is picked, and each
// early return frees what was made.
struct ContextFree {
    void operator()(xmlSecDSigCtxPtr context) const { xmlSecDSigCtxDestroy(context); }
    void operator()(xmlSecDSigReferenceCtxPtr context) const { xmlSecDSigReferenceCtxDestroy(context); }
    void operator()(xmlSecTransformCtxPtr context) const { xmlSecTransformCtxDestroy(context); }
    void operator()(xmlSecNodeSetPtr nodes) const { xmlSecNodeSetDestroy(nodes); }
};

// Each reference's digest, written into the template.
bool DigestReferences(xmlNodePtr signedInfo) {
    std::unique_ptr<xmlSecDSigCtx, ContextFree> context(xmlSecDSigCtxCreate(nullptr));
    if (!context) return false;
    // In the sign operation xmlsec writes each DigestValue; in the verify operation it would
    // compare with the one present.
    context->operation = xmlSecTransformOperationSign;
    // Only the URI "" and "#id" forms are accepted; a reference to anything outside the document
    // makes the processing fail.
    context->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
    // Steps to the next element whatever its name, which works because the template puts the
    // References last in SignedInfo, after the two method elements.
    for (xmlNodePtr reference = ChildElement(signedInfo, kDsigNs, "Reference"); reference;
         reference = xmlNextElementSibling(reference)) {
        std::unique_ptr<xmlSecDSigReferenceCtx, ContextFree> digest(
            xmlSecDSigReferenceCtxCreate(context.get(), xmlSecDSigReferenceOriginSignedInfo));
        if (!digest || xmlSecDSigReferenceCtxProcessNode(digest.get(), reference) < 0 ||
            digest->status != xmlSecDSigStatusSucceeded)
            return false;
    }
    return true;
}

// SignedInfo as it is signed: canonicalised the way its CanonicalizationMethod says.
bool CanonicalSignedInfo(xmlNodePtr signedInfo, std::string& out) {
    std::unique_ptr<xmlSecTransformCtx, ContextFree> context(xmlSecTransformCtxCreate());
    // The arguments 1 and 0 take the subtree with its comments and not inverted; whether comments
    // reach the output is then up to the canonicalisation method.
    std::unique_ptr<xmlSecNodeSet, ContextFree> nodes(xmlSecNodeSetGetChildren(signedInfo->doc, signedInfo, 1, 0));
    if (!context || !nodes ||
        !xmlSecTransformCtxNodeRead(context.get(), ChildElement(signedInfo, kDsigNs, "CanonicalizationMethod"),
                                    xmlSecTransformUsageC14NMethod) ||
        xmlSecTransformCtxXmlExecute(context.get(), nodes.get()) < 0 || !context->result)
        return false;
    // Copied with its explicit size, since the buffer need not end in a zero and belongs to the
    // context destroyed on return.
    out.assign(reinterpret_cast<const char*>(xmlSecBufferGetData(context->result)), xmlSecBufferGetSize(context->result));
    return true;
}

// KeyInfo/X509Data: the signer's certificate first, then its chain.
void AddCertificates(xmlNodePtr signature, const Signer& signer) {
    // Relies on the KeyInfo and X509Data the template made. They can be filled after signing
    // because neither reference covers them: the document reference subtracts whole signatures and
    // the other takes only the signed properties.
    xmlNodePtr x509 = ChildElement(ChildElement(signature, kDsigNs, "KeyInfo"), kDsigNs, "X509Data");
    xmlNsPtr ds = xmlSearchNsByHref(signature->doc, signature, X(kDsigNs));
    xmlNewTextChild(x509, ds, X("X509Certificate"), X(Base64Encode(signer.CertificateDer())));
    for (const std::string& der : signer.ChainDer()) xmlNewTextChild(x509, ds, X("X509Certificate"), X(Base64Encode(der)));
}

// "firma-N" and "firma-N-proprieta", with N the first number no Id of the document uses yet.
std::string FreeSignatureId(xmlDocPtr doc, size_t signatures) {
    // Starts above the count of signatures, then skips numbers in use: with two signatures it
    // tries firma-3, and if firma-3-proprieta is taken it goes on to firma-4. xmlGetID sees only
    // registered Ids, so RegisterIds has to come first.
    for (size_t n = signatures + 1;; ++n) {
        const std::string id = "firma-" + std::to_string(n);
        if (!xmlGetID(doc, X(id)) && !xmlGetID(doc, X(id + "-proprieta"))) return id;
    }
}

// Object/QualifyingProperties: when it was signed and by which certificate
// (SigningCertificateV2: the certificate's SHA-256 and its issuer and serial).
xmlNodePtr AddQualifyingProperties(xmlNodePtr signature, const std::string& signatureId, const std::string& propertiesId,
                                   const CertificateInfo& certificate, const std::string& signingTime) {
    xmlNodePtr object = xmlSecTmplSignatureAddObject(signature, nullptr, nullptr, nullptr);
    if (!object) return nullptr;
    xmlNsPtr ds = xmlSearchNsByHref(signature->doc, signature, X(kDsigNs));
    // Created without a namespace argument, the node inherits ds from its parent; the xades
    // declaration needs an existing node to sit on, so the right namespace is set only afterwards.
    xmlNodePtr qualifying = xmlNewChild(object, nullptr, X("QualifyingProperties"), nullptr);
    xmlNsPtr xades = xmlNewNs(qualifying, X(kXadesNs), X("xades"));
    xmlSetNs(qualifying, xades);
    xmlSetProp(qualifying, X("Target"), X("#" + signatureId));
    xmlNodePtr signedProperties = xmlNewChild(qualifying, xades, X("SignedProperties"), nullptr);
    xmlAttrPtr id = xmlSetProp(signedProperties, X("Id"), X(propertiesId));
    // Without a DTD libxml2 does not take a plain "Id" attribute for an ID. Unless it is
    // registered here, the reference "#firma-N-proprieta" finds nothing and the digest fails.
    xmlAddID(nullptr, signature->doc, X(propertiesId), id);
    xmlNodePtr properties = xmlNewChild(signedProperties, xades, X("SignedSignatureProperties"), nullptr);
    xmlNewTextChild(properties, xades, X("SigningTime"), X(signingTime));
    xmlNodePtr cert = xmlNewChild(xmlNewChild(properties, xades, X("SigningCertificateV2"), nullptr), xades, X("Cert"), nullptr);
    xmlNodePtr digest = xmlNewChild(cert, xades, X("CertDigest"), nullptr);
    xmlSetProp(xmlNewChild(digest, ds, X("DigestMethod"), nullptr), X("Algorithm"), X(kSha256));
    xmlNewTextChild(digest, ds, X("DigestValue"), X(Base64Encode(certificate.sha256)));
    xmlNewTextChild(cert, xades, X("IssuerSerialV2"), X(Base64Encode(certificate.issuerSerial)));
    return signedProperties;
}

// The template: the document reference leaves every signature out (XPath
// Filter 2.0, subtract //ds:Signature), which a plain enveloped transform
// would not do for the others; then the signed properties; exclusive C14N
// throughout, so that a digest does not depend on the namespaces declared
// around the signed nodes.
xmlNodePtr SignatureTemplate(xmlDocPtr doc, xmlSecTransformId method, const std::string& id,
                             const CertificateInfo& certificate, const std::string& signingTime) {
    xmlNodePtr signature = xmlSecTmplSignatureCreateNsPref(doc, xmlSecTransformExclC14NId, method, X(id), X("ds"));
    if (!signature) return nullptr;
    // The URI "" stands for the whole document the signature is in.
    xmlNodePtr documentRef = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr, X(""), nullptr);
    xmlNodePtr filter = documentRef ? xmlSecTmplReferenceAddTransform(documentRef, xmlSecTransformXPath2Id) : nullptr;
    const std::string propertiesId = id + "-proprieta";
    // Names properties that do not exist yet: AddQualifyingProperties makes them below under the
    // same Id, and the reference is resolved only when the digests are computed.
    xmlNodePtr propertiesRef = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr,
                                                               X("#" + propertiesId), X(kSignedPropertiesType));
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNodePtr x509 = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    // Transforms run in the order they are added: the filter must work on nodes before the
    // canonicalisation turns them into bytes. The ds prefix resolves through the declaration on
    // the template's root and matches by namespace, so signatures written with another prefix are
    // subtracted too.
    if (!filter || xmlSecTmplTransformAddXPath2(filter, X("subtract"), X("//ds:Signature"), nullptr) < 0 ||
        !xmlSecTmplReferenceAddTransform(documentRef, xmlSecTransformExclC14NId) || !propertiesRef ||
        !xmlSecTmplReferenceAddTransform(propertiesRef, xmlSecTransformExclC14NId) || !x509 ||
        !AddQualifyingProperties(signature, id, propertiesId, certificate, signingTime)) {
        // The template is not yet attached to the tree, so freeing its root frees all that was
        // built.
        xmlFreeNode(signature);
        return nullptr;
    }
    return signature;
}

}  // namespace

// xmlsec writes the digests and canonicalises SignedInfo; the signer signs
// those bytes with a key that may never leave its card.
void AddSignature(XmlDocument& document, const Signer& signer, const std::string& signingTime) {
    EnsureXmlLibrary();
    XmlErrorCapture errors;
    xmlDocPtr doc = document.Get();
    xmlNodePtr root = xmlDocGetRootElement(doc);
    RegisterIds(doc);
    // Read before anything is inserted: if this throws, there is no half-made signature to remove.
    const CertificateInfo certificate = ReadCertificate(signer.CertificateDer());
    const std::string id = FreeSignatureId(doc, FindElements(root, kDsigNs, "Signature").size());
    xmlNodePtr signature = SignatureTemplate(doc, SignatureMethod(signer.Key()), id, certificate, signingTime);
    if (!signature) throw AppError("Memoria insufficiente per la firma");
    // Beside the signatures already there, with no text between: a blank
    // outside the signatures would change what the earlier ones signed.
    xmlNodePtr last = nullptr;
    for (xmlNodePtr child = root->children; child; child = child->next)
        if (IsElement(child, kDsigNs, "Signature")) last = child;
    if (last)
        xmlAddNextSibling(last, signature);
    else
        xmlAddChild(root, signature);
    // For failures after the insertion. xmlFreeNode does not detach the node, so without the
    // unlink the document would keep pointers to freed memory.
    const auto drop = [signature] {
        xmlUnlinkNode(signature);
        xmlFreeNode(signature);
    };
    xmlNodePtr signedInfo = ChildElement(signature, kDsigNs, "SignedInfo");
    std::string canonical;
    // The left side must run first: SignedInfo holds the DigestValues, and canonicalising it
    // earlier would give the signer bytes that no longer match the document.
    if (!DigestReferences(signedInfo) || !CanonicalSignedInfo(signedInfo, canonical)) {
        drop();
        throw AppError("Firma non riuscita: " + errors.Text());
    }
    std::string value;
    try {
        value = signer.Sign(canonical);
    } catch (...) {
        drop();
        throw;
    }
    // SignatureValue lies outside SignedInfo, so writing it leaves the signed bytes as they were.
    xmlNodeSetContent(ChildElement(signature, kDsigNs, "SignatureValue"), X(Base64Encode(value)));
    AddCertificates(signature, signer);
}

std::string SigningTimeNow() {
    using namespace std::chrono;
    // Rounds down to the whole second, so 07:08:09.9 becomes "T07:08:09Z". The system clock counts
    // from a UTC epoch, hence the Z with no time zone conversion.
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    // The time since midnight, from 0 to 86399 seconds, so the hours stay below 24.
    const hh_mm_ss<seconds> time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace platform
