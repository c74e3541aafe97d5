#include "platform/xml/certificate_info.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>

#include "platform/errors.h"

namespace platform {
namespace {

// A DER element: its tag, its length in the short or long form, its content.
std::string DerElement(unsigned char tag, const std::string& content) {
    std::string out(1, static_cast<char>(tag));
    const size_t size = content.size();
    if (size < 0x80) {
        out += static_cast<char>(size);
    } else {
        std::string length;
        for (size_t rest = size; rest; rest >>= 8) length.insert(length.begin(), static_cast<char>(rest & 0xFF));
        out += static_cast<char>(0x80 | length.size());
        out += length;
    }
    return out + content;
}

template <typename T>
std::string Der(int (*encode)(const T*, unsigned char**), const T* value) {
    unsigned char* bytes = nullptr;
    const int size = encode(value, &bytes);
    if (size <= 0) throw AppError("Certificato non leggibile");
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    OPENSSL_free(bytes);
    return out;
}

}  // namespace

CertificateInfo ReadCertificate(std::string_view der) {
    if (der.size() > static_cast<size_t>(INT_MAX)) throw AppError("Certificato non leggibile");
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<X509, decltype(&X509_free)> certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())),
                                                            X509_free);
    if (!certificate) throw AppError("Certificato non leggibile");
    CertificateInfo info;
    X509_NAME* subject = X509_get_subject_name(certificate.get());
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index >= 0) {
        unsigned char* text = nullptr;
        const int size = ASN1_STRING_to_UTF8(&text, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
        if (size >= 0) info.commonName.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
        OPENSSL_free(text);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (!EVP_Digest(der.data(), der.size(), digest, &digestSize, EVP_sha256(), nullptr))
        throw AppError("Impronta del certificato non calcolabile");
    info.sha256.assign(reinterpret_cast<const char*>(digest), digestSize);
    // IssuerSerial ::= SEQUENCE { issuer GeneralNames, serialNumber INTEGER },
    // GeneralNames ::= SEQUENCE OF GeneralName, directoryName [4] EXPLICIT Name.
    const std::string issuer = Der(i2d_X509_NAME, X509_get_issuer_name(certificate.get()));
    const std::string serial = Der(i2d_ASN1_INTEGER, X509_get0_serialNumber(certificate.get()));
    info.issuerSerial = DerElement(0x30, DerElement(0x30, DerElement(0xA4, issuer)) + serial);
    return info;
}

}  // namespace platform
