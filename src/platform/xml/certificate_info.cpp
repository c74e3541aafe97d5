/*
 * Reads DER certificates through OpenSSL into plain structs, so that callers handle strings and
 * not OpenSSL objects. Both public functions parse first and then draw the fields from the parsed
 * object, while the digests are taken over the bytes as they were passed in. The names and times
 * OpenSSL returns here belong to the parsed certificate, which must therefore outlive the helpers
 * that read them.
 */
#include "platform/xml/certificate_info.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

#include "platform/errors.h"

namespace platform {
namespace {

// A DER element: its tag, its length in the short or long form, its content.
std::string DerElement(unsigned char tag, const std::string& content) {
    std::string out(1, static_cast<char>(tag));
    const size_t size = content.size();
    // Below 128 the length is a single byte. Otherwise the first byte holds 0x80 plus the number
    // of length bytes, which follow with the highest first: 300 is 0x012C, written 82 01 2C.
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

// Works for any OpenSSL i2d function of this shape. Given a null pointer, the function allocates
// the buffer itself, so it has to be released here with OPENSSL_free once copied.
template <typename T>
std::string Der(int (*encode)(const T*, unsigned char**), const T* value) {
    unsigned char* bytes = nullptr;
    const int size = encode(value, &bytes);
    if (size <= 0) throw AppError("Certificato non leggibile");
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    OPENSSL_free(bytes);
    return out;
}

using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

Certificate Parse(std::string_view der) {
    // Checked before the cast below, because long has only 32 bits on Windows and a larger size
    // would not fit.
    if (der.size() > static_cast<size_t>(INT_MAX)) throw AppError("Certificato non leggibile");
    // d2i_X509 advances the pointer it is given, so it gets a cursor of its own.
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.data());
    Certificate certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())), X509_free);
    if (!certificate) throw AppError("Certificato non leggibile");
    return certificate;
}

std::string CommonName(X509_NAME* name) {
    // Searching from -1 starts at the first entry, so of several common names the first encoded
    // one is used.
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    std::string out;
    if (index < 0) return out;
    unsigned char* text = nullptr;
    const int size = ASN1_STRING_to_UTF8(&text, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
    // A negative size means the conversion failed and leaves the result empty; freeing the null
    // pointer afterwards does nothing.
    if (size >= 0) out.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    OPENSSL_free(text);
    return out;
}

// "CN=..., O=..., C=IT": the names in the reverse of their encoded order, as
// Windows shows them (the CN first in a usual certificate), UTF-8 kept.
std::string NameLine(X509_NAME* name) {
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    // Two changes to the RFC 2253 flags: without the MSB escape, accented letters stay UTF-8
    // rather than turning into \XX codes, and the separator bits are cleared first because they
    // form one field, in which the new value could not simply be added to the old.
    if (!out || X509_NAME_print_ex(out.get(), name, 0, (XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB & ~XN_FLAG_SEP_MASK) | XN_FLAG_SEP_CPLUS_SPC) < 0)
        return "";
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    // The data still belongs to the BIO, so it is copied before the BIO is freed on return.
    return std::string(data, static_cast<size_t>(size));
}

std::string TimeText(const ASN1_TIME* time) {
    struct tm parts {};
    if (!ASN1_TIME_to_tm(time, &parts)) return "";
    char text[64];
    // struct tm counts years from 1900 and months from 0, so March 2025 arrives as 125 and 2. The
    // zero padding gives the fixed width that comparing these texts as strings relies on.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                  parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::string Digest(std::string_view der, const EVP_MD* method) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (!EVP_Digest(der.data(), der.size(), digest, &digestSize, method, nullptr))
        throw AppError("Impronta del certificato non calcolabile");
    // Built with an explicit length, since a raw digest may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(digest), digestSize);
}

}  // namespace

CertificateInfo ReadCertificate(std::string_view der) {
    const Certificate certificate = Parse(der);
    CertificateInfo info;
    info.commonName = CommonName(X509_get_subject_name(certificate.get()));
    info.sha256 = Digest(der, EVP_sha256());
    // IssuerSerial ::= SEQUENCE { issuer GeneralNames, serialNumber INTEGER },
    // GeneralNames ::= SEQUENCE OF GeneralName, directoryName [4] EXPLICIT Name.
    const std::string issuer = Der(i2d_X509_NAME, X509_get_issuer_name(certificate.get()));
    const std::string serial = Der(i2d_ASN1_INTEGER, X509_get0_serialNumber(certificate.get()));
    // Nested from the inside out, because each header needs the length of its finished content.
    // The serial number stands beside the GeneralNames, inside the outer sequence only.
    info.issuerSerial = DerElement(0x30, DerElement(0x30, DerElement(0xA4, issuer)) + serial);
    return info;
}

CertificateSummary SummarizeCertificate(std::string_view der) {
    const Certificate certificate = Parse(der);
    CertificateSummary summary;
    summary.subject = NameLine(X509_get_subject_name(certificate.get()));
    summary.commonName = CommonName(X509_get_subject_name(certificate.get()));
    summary.issuer = CommonName(X509_get_issuer_name(certificate.get()));
    if (summary.issuer.empty()) summary.issuer = NameLine(X509_get_issuer_name(certificate.get()));
    summary.notBefore = TimeText(X509_get0_notBefore(certificate.get()));
    summary.notAfter = TimeText(X509_get0_notAfter(certificate.get()));
    static const char kHex[] = "0123456789ABCDEF";
    for (const unsigned char byte : Digest(der, EVP_sha1())) {
        // High half first: byte 0xA7 gives "A7".
        summary.sha1 += kHex[byte >> 4];
        summary.sha1 += kHex[byte & 15];
    }
    // UINT32_MAX when the certificate has no key usage extension: no restriction.
    const uint32_t usage = X509_get_key_usage(certificate.get());
    // Either bit is enough. The value for an unrestricted certificate has all bits set, so it
    // passes the same test.
    summary.signsDocuments = (usage & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) != 0;
    switch (EVP_PKEY_get_base_id(X509_get0_pubkey(certificate.get()))) {
    case EVP_PKEY_RSA: summary.key = SignatureKey::Rsa; break;
    case EVP_PKEY_EC: summary.key = SignatureKey::Ecdsa; break;
    default: break;
    }
    return summary;
}

}  // namespace platform
