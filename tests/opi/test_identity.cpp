/*
 * Makes a key and a self-signed certificate in memory with OpenSSL and returns them as PKCS#12,
 * PEM and DER bytes. Key, certificate and output buffers sit in unique_ptrs with OpenSSL's own
 * free functions, so a throw releases them. Names, dates, key and extensions must be in place
 * before X509_sign, because the signature covers them, and the exports come after it. Fixture
 * stands apart and reads a test file from the source tree.
 */
#include "test_identity.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

#include "platform/files/textfile.h"
#include "support/run_program.h"

namespace opi_test {
namespace {

// The memory BIO keeps its buffer, so the bytes are copied out before it is freed; the explicit
// size keeps zero bytes, which DER output may contain.
std::string BioBytes(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(size));
}

}  // namespace

TestIdentity MakeTestIdentity(const std::string& commonName, const std::string& password, const IdentityOptions& options) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(options.ecdsa ? EVP_EC_gen("P-256") : EVP_RSA_gen(2048),
                                                            EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) throw std::runtime_error("no test key");
    // X.509 counts versions from zero: 2 means v3, the version that allows extensions such as key
    // usage.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 4242);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    if (!options.subjectOrganization.empty())
        X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(options.subjectOrganization.c_str()), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // Issuer equals subject, as a self-signed certificate needs; the call copies the name, so
    // every subject entry has to be added before it.
    X509_set_issuer_name(cert.get(), name);
    if (!options.keyUsage.empty()) {
        std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> usage(
            X509V3_EXT_conf_nid(nullptr, nullptr, NID_key_usage, options.keyUsage.c_str()), X509_EXTENSION_free);
        if (!usage || !X509_add_ext(cert.get(), usage.get(), -1)) throw std::runtime_error("no key usage");
    }
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) throw std::runtime_error("no test certificate");

    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(
        PKCS12_create(password.c_str(), "firma", key.get(), cert.get(), nullptr, 0, 0, 0, 0, 0), PKCS12_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> p12Out(BIO_new(BIO_s_mem()), BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> pemOut(BIO_new(BIO_s_mem()), BIO_free);
    if (!p12 || !i2d_PKCS12_bio(p12Out.get(), p12.get()) || !PEM_write_bio_X509(pemOut.get(), cert.get()))
        throw std::runtime_error("no test PKCS#12");
    unsigned char* der = nullptr;
    // With a null `der`, i2d_X509 allocates the buffer itself, so it must go back through
    // OPENSSL_free once copied.
    const int derSize = i2d_X509(cert.get(), &der);
    if (derSize <= 0) throw std::runtime_error("no test certificate");
    std::string certificateDer(reinterpret_cast<const char*>(der), static_cast<size_t>(derSize));
    OPENSSL_free(der);
    return {BioBytes(p12Out.get()), BioBytes(pemOut.get()), certificateDer};
}

std::string Fixture(const std::string& name) {
    return platform::ReadFileBytes(test_support::SourcePath("tests/opi/fixtures/" + name));
}

}  // namespace opi_test
