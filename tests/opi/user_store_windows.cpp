/*
 * Moves a certificate and its private key into the current user's MY store and out again through
 * the Windows crypto API. Adding unpacks the PKCS#12 bytes into a temporary store, then copies the
 * certificates that have a key into the real one. Removing finds the certificate by its DER bytes
 * and deletes key and certificate separately, as the key lives with a provider outside the store.
 * Failures of the store calls become exceptions through Fail; key deletion gives up quietly
 * instead.
 */
#include "user_store_windows.h"

#include <windows.h>
// After windows.h:
#include <ncrypt.h>
#include <wincrypt.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/text/wide_text.h"

namespace opi_test {
namespace {

[[noreturn]] void Fail(const char* call, unsigned long code) {
    char text[160];
    std::snprintf(text, sizeof text, "%s failed: 0x%08lX", call, code);
    throw std::runtime_error(text);
}

struct StoreClose {
    void operator()(void* store) const { CertCloseStore(store, 0); }
};
using Store = std::unique_ptr<void, StoreClose>;

Store UserStore() {
    Store store(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY"));
    if (!store) Fail("CertOpenStore(MY)", GetLastError());
    return store;
}

// The key the certificate names, deleted with the provider that holds it.
void DeleteKey(PCCERT_CONTEXT context) {
    DWORD size = 0;
    // Asked twice: a null buffer yields only the size, then the data is fetched. Without this
    // property the certificate names no key to delete.
    if (!CertGetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) return;
    std::vector<unsigned char> bytes(size);
    if (!CertGetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, bytes.data(), &size)) return;
    // The container and provider names are pointers into `bytes`, so the vector must outlive every
    // use of `info`.
    const auto* info = reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(bytes.data());
    // Provider type 0 marks a CNG key storage provider; other values are CAPI provider types,
    // whose keys need the older call.
    if (info->dwProvType == 0) {
        NCRYPT_PROV_HANDLE provider = 0;
        NCRYPT_KEY_HANDLE key = 0;
        if (NCryptOpenStorageProvider(&provider, info->pwszProvName, 0) != ERROR_SUCCESS) return;
        // A successful NCryptDeleteKey also frees the key handle, so only the provider handle is
        // left to release.
        if (NCryptOpenKey(provider, &key, info->pwszContainerName, 0, NCRYPT_SILENT_FLAG) == ERROR_SUCCESS)
            NCryptDeleteKey(key, 0);
        NCryptFreeObject(provider);
    } else {
        // CRYPT_DELETEKEYSET turns the acquire call into a deletion and leaves no handle to
        // release.
        HCRYPTPROV provider = 0;
        CryptAcquireContextW(&provider, info->pwszContainerName, info->pwszProvName, info->dwProvType,
                             (info->dwFlags & CRYPT_MACHINE_KEYSET) | CRYPT_DELETEKEYSET | CRYPT_SILENT);
    }
}

}  // namespace

void AddToUserStore(const std::string& pkcs12, const std::string& password) {
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(pkcs12.size()), reinterpret_cast<BYTE*>(const_cast<char*>(pkcs12.data()))};
    const std::wstring widePassword = platform::Utf8ToWide(password);
    // The key into CNG's software provider, as a card's minidriver would be
    // reached. Wine (8.0) refuses both CNG flags ("flags not supported"): there
    // the key goes to the CAPI provider, as an old card's CSP would hold it.
    Store imported(PFXImportCertStore(&blob, widePassword.c_str(),
                                      CRYPT_USER_KEYSET | PKCS12_ALLOW_OVERWRITE_KEY | PKCS12_PREFER_CNG_KSP));
    if (!imported) imported.reset(PFXImportCertStore(&blob, widePassword.c_str(), CRYPT_USER_KEYSET));
    if (!imported) Fail("PFXImportCertStore", GetLastError());
    const Store store = UserStore();
    int added = 0;
    // The enumeration frees the context passed in and returns the next, so the loop body must not
    // free one itself, `continue` included.
    for (PCCERT_CONTEXT context = nullptr; (context = CertEnumCertificatesInStore(imported.get(), context)) != nullptr;) {
        DWORD size = 0;
        // Certificates without a key, such as a chain's issuers, are not copied.
        if (!CertGetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) continue;
        if (!CertAddCertificateContextToStore(store.get(), context, CERT_STORE_ADD_REPLACE_EXISTING, nullptr))
            Fail("CertAddCertificateContextToStore", GetLastError());
        ++added;
    }
    if (!added) throw std::runtime_error("PFXImportCertStore gave no certificate with a key");
}

void RemoveFromUserStore(const std::string& certificateDer) {
    const Store store = UserStore();
    PCCERT_CONTEXT wanted = CertCreateCertificateContext(
        X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(certificateDer.data()), static_cast<DWORD>(certificateDer.size()));
    if (!wanted) return;
    PCCERT_CONTEXT found = CertFindCertificateInStore(store.get(), X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr);
    CertFreeCertificateContext(wanted);
    if (!found) Fail("CertFindCertificateInStore", GetLastError());
    // The key goes first: its provider and container are read from this context, which the next
    // call frees.
    DeleteKey(found);
    if (!CertDeleteCertificateFromStore(found)) Fail("CertDeleteCertificateFromStore", GetLastError());  // frees `found`
}

}  // namespace opi_test
