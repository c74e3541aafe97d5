#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/files/file_system.h"
#include "sendflows/test_server/flow_service_stub.h"
#include "sendflows/test_server/openssl_setup.h"

namespace flowstub {
namespace {

struct FileCloser {
    // unique_ptr skips its deleter for a null pointer, so a stream that failed to open never
    // reaches fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The certificate is passed as both issuer and subject because it signs itself. The "hash" value
// is computed from the subject's public key, so the key must be set before this is called.
// X509_add_ext stores a copy, hence the free here.
void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || X509_add_ext(cert, ext, -1) != 1) throw std::runtime_error("certificate extension failed");
    X509_EXTENSION_free(ext);
}

}  // namespace

void MakeTestCertificate(const std::string& certFile, const std::string& keyFile) {
    StartOpenSsl();
    // RSA: Wine's crypt32 now and then refuses the ECDSA signature of a
    // certificate as invalid (CERT_TRUST_IS_NOT_SIGNATURE_VALID), which would
    // fail a Windows test run by chance.
    // Under Wine the key's generation now and then fails at once (seen once in
    // a whole run): a throwaway key is simply made again.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(nullptr, EVP_PKEY_free);
    for (int attempt = 0; attempt < 3 && !key; ++attempt) key.reset(EVP_RSA_gen(2048));
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) {
        char reason[256] = "";
        ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
        throw std::runtime_error(std::string("cannot make the test key: ") + reason);
    }

    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Keeps the big-endian serial below 2^63: a first byte of 0xF3 becomes 0x73, and no leading
    // zero byte is needed in the encoding.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starts an hour in the past, so a client whose clock runs slightly behind still accepts it;
    // it ends seven days (604800 seconds) from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    // The name still belongs to the certificate, so it is edited in place and not freed.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Servizio flussi di prova"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment,keyCertSign");
    AddExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    // TLS clients match the host they dialled against these entries: an address needs the IP form,
    // "localhost" the DNS form.
    AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) throw std::runtime_error("cannot sign the test certificate");

    std::unique_ptr<std::FILE, FileCloser> certOut(platform::OpenFileStream(certFile, "wb"));
    std::unique_ptr<std::FILE, FileCloser> keyOut(platform::OpenFileStream(keyFile, "wb"));
    if (!certOut || !keyOut) throw std::runtime_error("cannot write the test certificate files");
    if (PEM_write_X509(certOut.get(), cert.get()) != 1 ||
        PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        throw std::runtime_error("cannot write the test certificate files");
}

}  // namespace flowstub
