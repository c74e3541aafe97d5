#pragma once
// Who signs: a certificate and a key that signs bytes with it. The key may be
// in memory (a PKCS#12 file, pkcs12_signer.h) or never leave a smart card
// (the Windows certificate store, store_signer.h); xmlsec prepares the
// signature either way and hands the signer only the canonical SignedInfo.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The key's algorithm, always over SHA-256.
enum class SignatureKey { Rsa, Ecdsa };

class Signer {
public:
    virtual ~Signer() = default;
    // The signer's certificate, DER.
    virtual const std::string& CertificateDer() const = 0;
    // The other certificates of its chain the signature carries (DER), often none.
    virtual std::vector<std::string> ChainDer() const { return {}; }
    virtual SignatureKey Key() const = 0;
    // The SignatureValue of `data`: its SHA-256 signed by the key, as XML
    // signatures write it (RSA PKCS#1 v1.5; ECDSA as r and s side by side).
    // Throws AppError with an Italian message.
    virtual std::string Sign(std::string_view data) const = 0;
};

}  // namespace platform
