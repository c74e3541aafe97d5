/*
 * Opens a PKCS#12 container, keeps its private key, certificate and chain, and signs data with
 * SHA-256 and that key. The constructor does all the checking, so a signer that exists has a key
 * of a supported type and its certificate. OpenSSL's error queue is emptied whenever a failure is
 * reported from it, so that a later message does not quote an old error. The password is used only
 * while opening, and the file-opening function wipes the caller's copy.
 */
#include "platform/xml/pkcs12_signer.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>

#include "platform/errors.h"
#include "platform/files/textfile.h"

namespace platform {
namespace {

std::string OpenSslText() {
    char text[256] = "";
    // Takes the oldest queued error, usually nearest the cause, and drops the rest. With an empty
    // queue the text is "".
    const unsigned long code = ERR_get_error();
    if (code) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return text;
}

// Owns what PKCS12_parse hands out, so that each throw in the constructor releases it. Setting a
// member to null passes its ownership on, as the free functions ignore null.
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
    // Without a MAC the password cannot be checked here; a wrong one then shows up only when the
    // contents are parsed.
    if (!PKCS12_mac_present(p12)) return true;
    if (password.empty()) return PKCS12_verify_mac(p12, nullptr, 0) || PKCS12_verify_mac(p12, "", 0);
    return PKCS12_verify_mac(p12, password.c_str(), static_cast<int>(password.size())) == 1;
}

std::string CertificateBytes(X509* certificate, const std::string& file) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    if (length <= 0) throw AppError(file + ": certificato non leggibile: " + OpenSslText());
    std::string out(reinterpret_cast<const char*>(der), static_cast<size_t>(length));
    OPENSSL_free(der);
    return out;
}

// OpenSSL writes an ECDSA signature as a DER sequence of r and s; an XML
// signature wants the two numbers side by side, each as long as the key.
bool EcdsaToPlain(std::string& signature, int keyBits) {
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(signature.data());
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> parsed(
        d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(signature.size())), ECDSA_SIG_free);
    if (!parsed) return false;
    // Rounded up to whole bytes: a 256-bit key gives 32 and a 64-byte signature, a 521-bit key
    // gives 66 and 132 bytes.
    const int size = (keyBits + 7) / 8;
    std::string plain(static_cast<size_t>(size) * 2, '\0');
    unsigned char* out = reinterpret_cast<unsigned char*>(plain.data());
    // DER drops leading zeros, so each number is padded on the left to the full width; otherwise
    // the reader could not tell where r ends and s begins. A number too long for the width makes
    // the call fail.
    if (BN_bn2binpad(ECDSA_SIG_get0_r(parsed.get()), out, size) != size ||
        BN_bn2binpad(ECDSA_SIG_get0_s(parsed.get()), out + size, size) != size)
        return false;
    signature = plain;
    return true;
}

}  // namespace

Pkcs12Signer::Pkcs12Signer(std::string_view pkcs12, const std::string& password, const std::string& name)
    : name_(name) {
    const std::string file = "Il file \"" + name + "\"";
    // The sizes are passed to OpenSSL as int further on, so larger ones are refused before any
    // cast.
    if (pkcs12.empty() || pkcs12.size() > static_cast<size_t>(INT_MAX) || password.size() > static_cast<size_t>(INT_MAX))
        throw AppError(file + " non è un certificato PKCS#12 (.p12, .pfx)");
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pkcs12.data(), static_cast<int>(pkcs12.size())), BIO_free);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr, PKCS12_free);
    if (!p12) {
        ERR_clear_error();
        throw AppError(file + " non è un certificato PKCS#12 (.p12, .pfx)");
    }
    // Checked apart from the parsing below, so that a wrong password gets its own message and is
    // not confused with an unsupported algorithm.
    if (!PasswordMatches(p12.get(), password)) {
        ERR_clear_error();
        throw AppError("Password errata per il certificato \"" + name + "\"");
    }
    Parsed parsed;
    if (!PKCS12_parse(p12.get(), password.c_str(), &parsed.key, &parsed.certificate, &parsed.chain))
        throw AppError(file + " non si può leggere (algoritmo non supportato?): " + OpenSslText());
    if (!parsed.key || !parsed.certificate)
        throw AppError(file + " non contiene una chiave privata con il suo certificato");
    switch (EVP_PKEY_get_base_id(parsed.key)) {
    case EVP_PKEY_RSA: type_ = SignatureKey::Rsa; break;
    case EVP_PKEY_EC: type_ = SignatureKey::Ecdsa; break;
    default: throw AppError("La chiave del certificato non è di un tipo con cui si firma (RSA o ECDSA)");
    }
    certificate_ = CertificateBytes(parsed.certificate, file);
    // A file without further certificates leaves the stack null; its count is then -1 and the loop
    // does not run.
    for (int i = 0; i < sk_X509_num(parsed.chain); ++i)
        chain_.push_back(CertificateBytes(sk_X509_value(parsed.chain, i), file));
    // The key changes hands last, after everything that can throw: the destructor does not run for
    // an object whose constructor failed, so until here Parsed has to be the owner.
    key_ = parsed.key;
    parsed.key = nullptr;
}

Pkcs12Signer::~Pkcs12Signer() { EVP_PKEY_free(key_); }

std::string Pkcs12Signer::Sign(std::string_view data) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t size = 0;
    std::string signature;
    // The first EVP_DigestSign call, with no output buffer, only asks for the largest possible
    // size.
    if (context && EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_) == 1 &&
        EVP_DigestSign(context.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1) {
        signature.resize(size);
        if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                           reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1) {
            // The real signature can be shorter than that maximum, as ECDSA's DER form varies in
            // length, so the string is cut to what was written. RSA output is used as it is.
            signature.resize(size);
            if (type_ == SignatureKey::Rsa || EcdsaToPlain(signature, EVP_PKEY_get_bits(key_))) return signature;
        }
    }
    throw AppError("Il file \"" + name_ + "\": chiave non utilizzabile per la firma: " + OpenSslText());
}

void WipeSecret(std::string& secret) {
    // OPENSSL_cleanse is not optimised away as a plain memset might be. It must come before
    // clear(), which sets the length to 0 without erasing the characters.
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

std::unique_ptr<Pkcs12Signer> OpenPkcs12File(const std::string& path, std::string& password) {
    try {
        auto signer = std::make_unique<Pkcs12Signer>(ReadFileBytes(path), password, path);
        WipeSecret(password);
        return signer;
    } catch (...) {
        // Covers any exception, including one from reading the file, before passing it on
        // unchanged.
        WipeSecret(password);
        throw;
    }
}

}  // namespace platform
