#include "platform/xml/pkcs12_signer.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keys.h>
#include <xmlsec/xmlsec.h>

#include <climits>
#include <memory>

#include "platform/errors.h"
#include "platform/files/textfile.h"
#include "platform/xml/xml_library.h"

namespace platform {
namespace {

std::string OpenSslText() {
    char text[256] = "";
    const unsigned long code = ERR_get_error();
    if (code) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

struct Parsed {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* chain = nullptr;
    ~Parsed() {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(chain, X509_free);
    }
};

// An empty password may have been stored either way, as OpenSSL's own
// PKCS12_parse allows.
bool PasswordMatches(PKCS12* p12, const std::string& password) {
    if (!PKCS12_mac_present(p12)) return true;
    if (password.empty()) return PKCS12_verify_mac(p12, nullptr, 0) || PKCS12_verify_mac(p12, "", 0);
    return PKCS12_verify_mac(p12, password.c_str(), static_cast<int>(password.size())) == 1;
}

}  // namespace

Pkcs12Signer::Pkcs12Signer(std::string_view pkcs12, const std::string& password, const std::string& name) {
    EnsureXmlLibrary();
    const std::string file = "Il file \"" + name + "\"";
    if (pkcs12.empty() || pkcs12.size() > static_cast<size_t>(INT_MAX) || password.size() > static_cast<size_t>(INT_MAX))
        throw AppError(file + " non è un certificato PKCS#12 (.p12, .pfx)");
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pkcs12.data(), static_cast<int>(pkcs12.size())), BIO_free);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr, PKCS12_free);
    if (!p12) {
        ERR_clear_error();
        throw AppError(file + " non è un certificato PKCS#12 (.p12, .pfx)");
    }
    if (!PasswordMatches(p12.get(), password)) {
        ERR_clear_error();
        throw AppError("Password errata per il certificato \"" + name + "\"");
    }
    Parsed parsed;
    if (!PKCS12_parse(p12.get(), password.c_str(), &parsed.key, &parsed.certificate, &parsed.chain))
        throw AppError(file + " non si può leggere (algoritmo non supportato?): " + OpenSslText());
    if (!parsed.key || !parsed.certificate)
        throw AppError(file + " non contiene una chiave privata con il suo certificato");
    unsigned char* der = nullptr;
    const int length = i2d_X509(parsed.certificate, &der);
    if (length <= 0) throw AppError(file + ": certificato non leggibile: " + OpenSslText());
    certificate_.assign(reinterpret_cast<const char*>(der), static_cast<size_t>(length));
    OPENSSL_free(der);

    XmlErrorCapture errors;
    key_ = xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte*>(pkcs12.data()),
                                        static_cast<xmlSecSize>(pkcs12.size()), xmlSecKeyDataFormatPkcs12,
                                        password.c_str(), nullptr, nullptr);
    if (!key_) throw AppError(file + ": chiave non utilizzabile per la firma: " + errors.Text());
}

Pkcs12Signer::~Pkcs12Signer() {
    if (key_) xmlSecKeyDestroy(key_);
}

_xmlSecKey* Pkcs12Signer::NewKey() const {
    xmlSecKeyPtr key = xmlSecKeyDuplicate(key_);
    if (!key) throw AppError("Memoria insufficiente per la chiave di firma");
    return key;
}

void WipeSecret(std::string& secret) {
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

std::unique_ptr<Pkcs12Signer> OpenPkcs12File(const std::string& path, std::string& password) {
    try {
        auto signer = std::make_unique<Pkcs12Signer>(ReadFileBytes(path), password, path);
        WipeSecret(password);
        return signer;
    } catch (...) {
        WipeSecret(password);
        throw;
    }
}

}  // namespace platform
