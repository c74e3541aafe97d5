#pragma once
// A signer whose key and certificate come from a PKCS#12 file (.p12, .pfx).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/signer.h"

struct evp_pkey_st;

namespace platform {

class Pkcs12Signer : public Signer {
public:
    // The file's bytes and its password, used here and not kept. Throws
    // AppError with an Italian message: a wrong password, a file that is not
    // PKCS#12, one without a key or certificate. `name` names it in messages.
    Pkcs12Signer(std::string_view pkcs12, const std::string& password, const std::string& name);
    ~Pkcs12Signer() override;
    Pkcs12Signer(const Pkcs12Signer&) = delete;
    Pkcs12Signer& operator=(const Pkcs12Signer&) = delete;

    const std::string& CertificateDer() const override { return certificate_; }
    std::vector<std::string> ChainDer() const override { return chain_; }
    SignatureKey Key() const override { return type_; }
    std::string Sign(std::string_view data) const override;

private:
    evp_pkey_st* key_ = nullptr;
    SignatureKey type_ = SignatureKey::Rsa;
    std::string certificate_;
    std::vector<std::string> chain_;
    std::string name_;
};

// Overwrites a secret (a password) before its memory is given back.
void WipeSecret(std::string& secret);

// The signer of the PKCS#12 file at `path` (named so in messages), opened with
// `password`, which is wiped here whether the file opens or not. Throws
// AppError: the file unreadable, a wrong password.
std::unique_ptr<Pkcs12Signer> OpenPkcs12File(const std::string& path, std::string& password);

}  // namespace platform
