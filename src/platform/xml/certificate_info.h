#pragma once
// What a signature needs to say about an X.509 certificate.
#include <optional>
#include <string>
#include <string_view>

#include "platform/xml/signer.h"

namespace platform {

struct CertificateInfo {
    std::string commonName;    // the subject's CN, "" when it has none
    std::string sha256;        // SHA-256 of the DER certificate, raw bytes
    std::string issuerSerial;  // DER IssuerSerial (RFC 5035): the issuer as a directoryName and the serial number
};

// Throws AppError when `der` is not a certificate.
CertificateInfo ReadCertificate(std::string_view der);

// What a person choosing among certificates is shown.
struct CertificateSummary {
    std::string subject;      // the whole subject, "CN=..., O=..., C=IT"
    std::string commonName;   // the subject's CN, "" when none
    std::string issuer;       // the issuer's CN, else its whole name
    std::string notBefore;    // UTC, "YYYY-MM-DD hh:mm:ss"
    std::string notAfter;
    std::string sha1;         // the thumbprint Windows shows: SHA-1 of the DER, 40 upper-case hex digits
    bool signsDocuments = false;  // its key usage allows a digital signature or non-repudiation, or is not restricted
    std::optional<SignatureKey> key;  // none when the key is of a type signatures are not made with
};

// Throws AppError when `der` is not a certificate.
CertificateSummary SummarizeCertificate(std::string_view der);

}  // namespace platform
