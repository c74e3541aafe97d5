#pragma once
// Who signs: a private key xmlsec can sign with and the certificate that goes
// with it. A PKCS#12 file is one source (pkcs12_signer.h); a key that never
// leaves a smart card, reached through the system's certificate store, is
// another, and only has to hand xmlsec a key of its own.
#include <string>

struct _xmlSecKey;

namespace platform {

class Signer {
public:
    virtual ~Signer() = default;
    // The signer's certificate, DER.
    virtual const std::string& CertificateDer() const = 0;
    // A new xmlsec key for one signature, with the signer's certificate (and
    // any chain) in its X.509 data; the caller owns it.
    virtual _xmlSecKey* NewKey() const = 0;
};

}  // namespace platform
