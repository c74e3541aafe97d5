#pragma once
// What a signature needs to say about an X.509 certificate.
#include <string>
#include <string_view>

namespace platform {

struct CertificateInfo {
    std::string commonName;    // the subject's CN, "" when it has none
    std::string sha256;        // SHA-256 of the DER certificate, raw bytes
    std::string issuerSerial;  // DER IssuerSerial (RFC 5035): the issuer as a directoryName and the serial number
};

// Throws AppError when `der` is not a certificate.
CertificateInfo ReadCertificate(std::string_view der);

}  // namespace platform
