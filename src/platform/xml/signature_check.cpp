// VerifySignatures (xml_signature.h): each signature checked on its own with
// xmlsec, against the key of the certificate it carries.
#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keys.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <openssl/x509.h>

#include <memory>

#include "platform/errors.h"
#include "platform/text/base64.h"
#include "platform/xml/certificate_info.h"
#include "platform/xml/signature_nodes.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_library.h"
#include "platform/xml/xml_signature.h"

namespace platform {
namespace {

// Algorithm names are compared as whole strings: one that differs by a single character counts as
// unknown.
constexpr char kC14n[] = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr char kC14nComments[] = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments";
constexpr char kExclC14n[] = "http://www.w3.org/2001/10/xml-exc-c14n#";
constexpr char kExclC14nComments[] = "http://www.w3.org/2001/10/xml-exc-c14n#WithComments";
constexpr char kEnveloped[] = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
constexpr char kFilter2[] = "http://www.w3.org/2002/06/xmldsig-filter2";

// Ends the detail of each valid signature, because the check takes the certificate as it comes and
// follows no chain.
constexpr char kNoChain[] =
    "verificata con il certificato contenuto nella firma; la catena del certificato fino a un'autorità "
    "qualificata non è verificata";

bool IsCanonicalization(const std::string& algorithm) {
    return algorithm == kC14n || algorithm == kC14nComments || algorithm == kExclC14n || algorithm == kExclC14nComments;
}

// Whether the reference leaves out what an enveloped signature must and
// nothing else: either the enveloped transform or an XPath Filter 2.0 that
// subtracts the signatures (//P:Signature, P bound to the signature
// namespace), optionally followed by one canonicalization.
bool LeavesOutOnlySignatures(xmlNodePtr reference) {
    // The list starts at the first Transform but then takes every following sibling element,
    // whatever its name, so an unexpected element counts too and cannot slip by unseen. Without a
    // Transforms element the list is empty and the answer is false.
    std::vector<xmlNodePtr> transforms;
    for (xmlNodePtr t = ChildElement(ChildElement(reference, kDsigNs, "Transforms"), kDsigNs, "Transform"); t;
         t = xmlNextElementSibling(t))
        transforms.push_back(t);
    // The order matters: enveloped then exclusive canonicalization passes, while the same two
    // reversed fail, since the first must be the one that removes the signature.
    if (transforms.empty() || transforms.size() > 2) return false;
    if (transforms.size() == 2 && !IsCanonicalization(Attribute(transforms[1], "Algorithm"))) return false;
    const std::string algorithm = Attribute(transforms[0], "Algorithm");
    if (algorithm == kEnveloped) return true;
    if (algorithm != kFilter2) return false;
    xmlNodePtr xpath = ChildElement(transforms[0], kFilter2, "XPath");
    // Exactly one XPath is accepted: a second filter could take away, or bring back, other parts
    // of the document.
    if (!xpath || xmlNextElementSibling(xpath) || Attribute(xpath, "Filter") != "subtract") return false;
    std::string expression = Text(xpath);
    const auto first = expression.find_first_not_of(" \t\r\n");
    const auto last = expression.find_last_not_of(" \t\r\n");
    // Text that is empty or all whitespace has no first character to cut from; substr would throw
    // with npos.
    if (first == std::string::npos) return false;
    expression = expression.substr(first, last - first + 1);
    const std::string suffix = ":Signature";
    // For "//ds:Signature", 14 characters, the two slashes and the 10 of ":Signature" leave 2 for
    // the prefix "ds". The size test refuses "//:Signature", whose prefix would be empty.
    if (expression.rfind("//", 0) != 0 || expression.size() <= 2 + suffix.size() ||
        expression.compare(expression.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string prefix = expression.substr(2, expression.size() - 2 - suffix.size());
    // The prefix is looked up as declared in scope at the XPath element, so any prefix bound to
    // the signature namespace will do. A longer path such as "//a//b:Signature" gives the prefix
    // "a//b", which no declaration can have, and is refused here.
    xmlNsPtr ns = xmlSearchNs(xpath->doc, xpath, reinterpret_cast<const xmlChar*>(prefix.c_str()));
    return ns && std::string(reinterpret_cast<const char*>(ns->href)) == kDsigNs;
}

// Finds the reference to the whole document, the one with URI="". Attribute gives "" for a missing
// attribute as well, so xmlHasProp is what tells an empty URI from none.
xmlNodePtr DocumentReference(xmlNodePtr signedInfo) {
    for (xmlNodePtr r = ChildElement(signedInfo, kDsigNs, "Reference"); r; r = xmlNextElementSibling(r))
        if (IsElement(r, kDsigNs, "Reference") && xmlHasProp(r, reinterpret_cast<const xmlChar*>("URI")) &&
            Attribute(r, "URI").empty())
            return r;
    return nullptr;
}

// The signer's certificate: the one whose key verified the signature, else the
// first one the signature carries.
std::string SignerCertificate(xmlSecKeyPtr key, xmlNodePtr signature) {
    // The key is null when verification found none, and may carry no certificate; both cases fall
    // through to the certificate in KeyInfo.
    if (key) {
        xmlSecKeyDataPtr data = xmlSecKeyGetData(key, xmlSecOpenSSLKeyDataX509Id);
        X509* certificate = data ? xmlSecOpenSSLKeyDataX509GetKeyCert(data) : nullptr;
        unsigned char* der = nullptr;
        const int size = certificate ? i2d_X509(certificate, &der) : 0;
        if (size > 0) {
            std::string out(reinterpret_cast<const char*>(der), static_cast<size_t>(size));
            // i2d_X509 allocated this buffer, so it is freed here after the copy; the certificate
            // itself still belongs to the key.
            OPENSSL_free(der);
            return out;
        }
    }
    xmlNodePtr x509 = ChildElement(ChildElement(signature, kDsigNs, "KeyInfo"), kDsigNs, "X509Data");
    std::string der;
    // A missing certificate or a failed decode gives "", which the caller takes as no certificate
    // to read.
    if (!TryBase64Decode(Text(ChildElement(x509, kDsigNs, "X509Certificate")), der)) der.clear();
    return der;
}

// XAdES: the signed properties must be signed by this signature and name its
// certificate. "" when they agree or the signature has none.
std::string QualifyingPropertiesProblem(xmlNodePtr signature, xmlNodePtr signedInfo, const CertificateInfo* certificate,
                                        bool& xades) {
    const std::vector<xmlNodePtr> found = FindElements(signature, kXadesNs, "SignedProperties");
    // Set before the first return, so the caller can tell "no XAdES properties" from "properties
    // that agree", both of which return "".
    xades = !found.empty();
    if (!xades) return "";
    const std::string id = Attribute(found.front(), "Id");
    bool referenced = false;
    // An empty Id never matches: without that test a reference with URI "#" would equal "#" plus
    // nothing and count as covering the properties.
    for (xmlNodePtr r = ChildElement(signedInfo, kDsigNs, "Reference"); r; r = xmlNextElementSibling(r))
        if (!id.empty() && Attribute(r, "URI") == "#" + id) referenced = true;
    if (!referenced) return "le proprietà XAdES non sono firmate";
    const std::vector<xmlNodePtr> digests = FindElements(found.front(), kXadesNs, "CertDigest");
    if (digests.empty()) return "";
    // Needed just for the comparison below, so an unreadable certificate is no problem for
    // properties that carry no digest.
    if (!certificate) return "certificato del firmatario non leggibile";
    // Tested before the value, as the comparison is with a SHA-256: a digest by another algorithm
    // would otherwise be reported as that of a different certificate.
    if (Attribute(ChildElement(digests.front(), kDsigNs, "DigestMethod"), "Algorithm") != kSha256)
        return "impronta del certificato con un algoritmo non supportato";
    std::string digest;
    if (!TryBase64Decode(Text(ChildElement(digests.front(), kDsigNs, "DigestValue")), digest) ||
        digest != certificate->sha256)
        return "il certificato della firma non è quello indicato nelle proprietà XAdES";
    return "";
}

// xmlsec accepts every algorithm it knows until one is enabled on the context; from then on the
// enabled ones are the whole list. Whatever is not named here, such as SHA-1 or XSLT, therefore
// makes the verification fail. This must run before xmlSecDSigCtxVerify.
void EnableTransforms(xmlSecDSigCtxPtr context) {
    for (xmlSecTransformId id : {xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId, xmlSecTransformExclC14NId,
                                 xmlSecTransformExclC14NWithCommentsId}) {
        // Canonicalization is enabled on both sides: a Reference may use it as a transform, and
        // SignedInfo names one as its CanonicalizationMethod.
        xmlSecDSigCtxEnableReferenceTransform(context, id);
        xmlSecDSigCtxEnableSignatureTransform(context, id);
    }
    for (xmlSecTransformId id : {xmlSecTransformEnvelopedId, xmlSecTransformXPath2Id, xmlSecTransformSha256Id,
                                 xmlSecTransformSha384Id, xmlSecTransformSha512Id})
        xmlSecDSigCtxEnableReferenceTransform(context, id);
    for (xmlSecTransformId id : {xmlSecTransformRsaSha256Id, xmlSecTransformRsaSha384Id, xmlSecTransformRsaSha512Id,
                                 xmlSecTransformEcdsaSha256Id, xmlSecTransformEcdsaSha384Id, xmlSecTransformEcdsaSha512Id})
        xmlSecDSigCtxEnableSignatureTransform(context, id);
}

struct ManagerFree {
    void operator()(xmlSecKeysMngrPtr manager) const { xmlSecKeysMngrDestroy(manager); }
};
struct ContextFree {
    void operator()(xmlSecDSigCtxPtr context) const { xmlSecDSigCtxDestroy(context); }
};

// Verifies one signature in stages: the cryptography by xmlsec, then what the signature covers,
// then its XAdES properties. The first stage that fails sets the detail and returns with valid not
// set; a failed signature is a result, and the AppError here is for a context that cannot be
// created.
SignatureCheck CheckOne(xmlSecKeysMngrPtr manager, xmlNodePtr signature) {
    // Created ahead of the xmlsec calls, because its text explains a failure of theirs below.
    XmlErrorCapture errors;
    SignatureCheck check;
    std::unique_ptr<xmlSecDSigCtx, ContextFree> context(xmlSecDSigCtxCreate(manager));
    if (!context) throw AppError("Memoria insufficiente per la verifica delle firme");
    // Only the certificate the signature carries: no chain to a trusted
    // authority is looked for.
    context->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    // A reference may point to the whole document ("") or to a part of it ("#id"); files and
    // network addresses are refused.
    context->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
    EnableTransforms(context.get());
    // A negative result means that the signature could not be processed. A digest or signature
    // value that does not match is no such error: it shows in the status, hence the two separate
    // tests below.
    const bool processed = xmlSecDSigCtxVerify(context.get(), signature) >= 0;
    // Read before the outcome is looked at, so that a failed signature can name its signer too.
    const std::string der = SignerCertificate(context->signKey, signature);
    std::unique_ptr<CertificateInfo> certificate;
    if (!der.empty()) {
        // A certificate that cannot be read leaves the pointer null and the signer unset; the
        // verification goes on without it.
        try {
            certificate = std::make_unique<CertificateInfo>(ReadCertificate(der));
            check.signer = certificate->commonName;
        } catch (const AppError&) {
        }
    }
    if (!processed) {
        const std::string text = errors.Text();
        // Just the first line of the captured errors goes into the message, or a fixed text when
        // there are none.
        check.detail = "firma non verificabile: " + (text.empty() ? "struttura non valida" : text.substr(0, text.find('\n')));
        return check;
    }
    if (context->status != xmlSecDSigStatusSucceeded) {
        check.detail = "firma non valida: il documento o la firma sono cambiati dopo la firma";
        return check;
    }
    xmlNodePtr signedInfo = ChildElement(signature, kDsigNs, "SignedInfo");
    xmlNodePtr reference = DocumentReference(signedInfo);
    // xmlsec confirms the references that are there, not that they are enough: a signature over
    // "#part" alone has succeeded by now, and is turned down here.
    if (!reference || !LeavesOutOnlySignatures(reference)) {
        check.detail = "firma non valida: non copre l'intero documento";
        return check;
    }
    bool xades = false;
    const std::string problem = QualifyingPropertiesProblem(signature, signedInfo, certificate.get(), xades);
    if (!problem.empty()) {
        check.detail = "firma non valida: " + problem;
        return check;
    }
    check.valid = true;
    check.detail = std::string(xades ? "firma XAdES valida" : "firma XML valida (senza proprietà XAdES)") + ", " + kNoChain;
    return check;
}

}  // namespace

std::vector<SignatureCheck> VerifySignatures(const XmlDocument& document) {
    EnsureXmlLibrary();
    xmlDocPtr doc = document.Get();
    // Must come before the checks: xmlsec finds the target of "#id" through the registered IDs.
    RegisterIds(doc);
    // One manager serves all the signatures, while CheckOne makes a new context for each of them.
    std::unique_ptr<xmlSecKeysMngr, ManagerFree> manager(xmlSecKeysMngrCreate());
    if (!manager || xmlSecCryptoAppDefaultKeysMngrInit(manager.get()) < 0)
        throw AppError("Memoria insufficiente per la verifica delle firme");
    std::vector<SignatureCheck> checks;
    // The search covers the whole tree, so nested signatures are checked too, in document order. A
    // document without signatures gives an empty list and no error.
    for (xmlNodePtr signature : FindElements(xmlDocGetRootElement(doc), kDsigNs, "Signature"))
        checks.push_back(CheckOne(manager.get(), signature));
    return checks;
}

}  // namespace platform
