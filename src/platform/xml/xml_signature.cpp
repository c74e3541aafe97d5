#include "platform/xml/xml_signature.h"

#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keys.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

#include <chrono>
#include <cstdio>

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
const xmlChar* X(const std::string& text) { return X(text.c_str()); }

struct KeyOwner {
    xmlSecKeyPtr key;
    ~KeyOwner() {
        if (key) xmlSecKeyDestroy(key);
    }
};

// The signature algorithm the key's type signs with, always over SHA-256.
xmlSecTransformId SignatureMethod(xmlSecKeyPtr key) {
    const xmlSecKeyDataId type = xmlSecKeyGetValue(key) ? xmlSecKeyGetValue(key)->id : xmlSecKeyDataIdUnknown;
    if (type == xmlSecKeyDataRsaId) return xmlSecTransformRsaSha256Id;
    if (type == xmlSecKeyDataEcdsaId) return xmlSecTransformEcdsaSha256Id;
    throw AppError("La chiave del certificato non è di un tipo con cui si firma (RSA o ECDSA)");
}

// "firma-N" and "firma-N-proprieta", with N the first number no Id of the document uses yet.
std::string FreeSignatureId(xmlDocPtr doc, size_t signatures) {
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
    xmlNodePtr qualifying = xmlNewChild(object, nullptr, X("QualifyingProperties"), nullptr);
    xmlNsPtr xades = xmlNewNs(qualifying, X(kXadesNs), X("xades"));
    xmlSetNs(qualifying, xades);
    xmlSetProp(qualifying, X("Target"), X("#" + signatureId));
    xmlNodePtr signedProperties = xmlNewChild(qualifying, xades, X("SignedProperties"), nullptr);
    xmlAttrPtr id = xmlSetProp(signedProperties, X("Id"), X(propertiesId));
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
    xmlNodePtr documentRef = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr, X(""), nullptr);
    xmlNodePtr filter = documentRef ? xmlSecTmplReferenceAddTransform(documentRef, xmlSecTransformXPath2Id) : nullptr;
    const std::string propertiesId = id + "-proprieta";
    xmlNodePtr propertiesRef = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha256Id, nullptr,
                                                               X("#" + propertiesId), X(kSignedPropertiesType));
    xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNodePtr x509 = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    if (!filter || xmlSecTmplTransformAddXPath2(filter, X("subtract"), X("//ds:Signature"), nullptr) < 0 ||
        !xmlSecTmplReferenceAddTransform(documentRef, xmlSecTransformExclC14NId) || !propertiesRef ||
        !xmlSecTmplReferenceAddTransform(propertiesRef, xmlSecTransformExclC14NId) || !x509 ||
        !xmlSecTmplX509DataAddCertificate(x509) ||
        !AddQualifyingProperties(signature, id, propertiesId, certificate, signingTime)) {
        xmlFreeNode(signature);
        return nullptr;
    }
    return signature;
}

}  // namespace

void AddSignature(XmlDocument& document, const Signer& signer, const std::string& signingTime) {
    XmlErrorCapture errors;
    xmlDocPtr doc = document.Get();
    xmlNodePtr root = xmlDocGetRootElement(doc);
    RegisterIds(doc);
    KeyOwner key{signer.NewKey()};
    const CertificateInfo certificate = ReadCertificate(signer.CertificateDer());
    const std::string id = FreeSignatureId(doc, FindElements(root, kDsigNs, "Signature").size());
    xmlNodePtr signature = SignatureTemplate(doc, SignatureMethod(key.key), id, certificate, signingTime);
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

    xmlSecDSigCtxPtr context = xmlSecDSigCtxCreate(nullptr);
    if (!context) {
        xmlUnlinkNode(signature);
        xmlFreeNode(signature);
        throw AppError("Memoria insufficiente per la firma");
    }
    context->signKey = key.key;
    key.key = nullptr;
    context->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
    const int result = xmlSecDSigCtxSign(context, signature);
    xmlSecDSigCtxDestroy(context);
    if (result < 0) {
        xmlUnlinkNode(signature);
        xmlFreeNode(signature);
        throw AppError("Firma non riuscita: " + errors.Text());
    }
}

std::string SigningTimeNow() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<seconds> time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return text;
}

}  // namespace platform
