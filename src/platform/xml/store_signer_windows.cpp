/*
 * Signs with keys reached through the Windows certificate store. SigningCertificates collects the
 * usable certificates, which are either listed as summaries or narrowed to one that becomes a
 * StoreSigner. The signer keeps the certificate and acquires its private key anew at each Sign,
 * which hashes the data and passes the digest to CNG or to an older CSP, depending on the kind of
 * handle it gets. Errors of the key end in Fail, which turns the system's code into a message for
 * the user.
 */
#include <windows.h>
// After windows.h:
#include <ncrypt.h>
#include <wincrypt.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/errors.h"
#include "platform/text/wide_text.h"
#include "platform/xml/certificate_choice.h"
#include "platform/xml/store_signer.h"
#include "platform/xml/xml_signature.h"

namespace platform {
namespace {

struct StoreClose {
    // Flag 0 closes the store without invalidating duplicated contexts, so a Candidate can outlive
    // the store it came from.
    void operator()(void* store) const { CertCloseStore(store, 0); }
};
struct ContextFree {
    void operator()(PCCERT_CONTEXT context) const { CertFreeCertificateContext(context); }
};
using Store = std::unique_ptr<void, StoreClose>;
using Context = std::unique_ptr<const CERT_CONTEXT, ContextFree>;

// The system's own text for a code, with the code: a card's driver may have
// codes of its own that only the number names.
std::string SystemText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The size goes with the pointer; 0 means that the system has no text for the code, and then
    // the result is "errore" and the number, for example "errore 0x80090016".
    std::string out = size ? WideToUtf8(std::wstring_view(text, size)) : "";
    // FormatMessageW allocated the buffer, so it is freed here; LocalFree accepts the null left by
    // a failure.
    LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.')) out.pop_back();
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
    return out.empty() ? std::string("errore ") + number : out + " (" + number + ")";
}

Store OpenUserStore() {
    // Opened read-only and just if it exists, so looking for certificates creates no store.
    Store store(CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                              CERT_SYSTEM_STORE_CURRENT_USER | CERT_STORE_READONLY_FLAG | CERT_STORE_OPEN_EXISTING_FLAG, L"MY"));
    if (!store) {
        // Saved at once, as a later system call could replace the code.
        const DWORD code = GetLastError();
        // A user who never had a certificate may have no "MY" store yet.
        if (code == static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) return nullptr;
        throw AppError("L'archivio dei certificati dell'utente non si può aprire: " + SystemText(code));
    }
    return store;
}

// A private key goes with the certificate: the card's driver, a key storage
// provider or a CSP says where (no key is opened for this).
bool HasPrivateKey(PCCERT_CONTEXT context) {
    DWORD size = 0;
    // With a null buffer the call asks for the size alone; its success says that the property is
    // there.
    return CertGetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size) ||
           CertGetCertificateContextProperty(context, CERT_NCRYPT_KEY_HANDLE_PROP_ID, nullptr, &size) ||
           CertGetCertificateContextProperty(context, CERT_KEY_CONTEXT_PROP_ID, nullptr, &size);
}

std::string Der(PCCERT_CONTEXT context) {
    // The length is given because DER is binary and may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(context->pbCertEncoded), context->cbCertEncoded);
}

// Owns its context and so can be moved but not copied; the summary can be copied out while the
// context stays.
struct Candidate {
    Context context;
    CertificateSummary summary;
};

// Gathers the certificates that have a private key, can be read, may sign documents and have a key
// type this code knows. A store that does not exist gives an empty list.
std::vector<Candidate> SigningCertificates() {
    std::vector<Candidate> out;
    const Store store = OpenUserStore();
    if (!store) return out;
    // Each call frees the context passed to it and returns the next, so no pass through the loop
    // may free it, and a certificate worth keeping must be duplicated.
    for (PCCERT_CONTEXT context = nullptr; (context = CertEnumCertificatesInStore(store.get(), context)) != nullptr;) {
        if (!HasPrivateKey(context)) continue;
        CertificateSummary summary;
        try {
            summary = SummarizeCertificate(Der(context));
        } catch (const AppError&) {
            continue;  // not one this program can read, so not one it can sign with
        }
        // The test of summary.key is also what allows StoreSigner to dereference it.
        if (summary.signsDocuments && summary.key) out.push_back({Context(CertDuplicateCertificateContext(context)), summary});
    }
    return out;
}

// Keeps the order of the candidates, so an index into the result is an index into them too.
std::vector<CertificateSummary> Summaries(const std::vector<Candidate>& candidates) {
    std::vector<CertificateSummary> out;
    for (const Candidate& candidate : candidates) out.push_back(candidate.summary);
    return out;
}

class StoreSigner : public Signer {
public:
    // Requires a summary with a key. The members are initialized in the order of their
    // declaration, and der_ is read from context_, so context_ must stay declared before it. The
    // name serves the messages and falls back to the subject when there is no common name.
    StoreSigner(Context context, const CertificateSummary& summary, PinPrompt prompt)
        : context_(std::move(context)), der_(Der(context_.get())), key_(*summary.key), prompt_(prompt),
          name_(summary.commonName.empty() ? summary.subject : summary.commonName) {}

    const std::string& CertificateDer() const override { return der_; }
    SignatureKey Key() const override { return key_; }
    std::string Sign(std::string_view data) const override;

private:
    std::string SignWithCng(NCRYPT_KEY_HANDLE key, const std::string& digest) const;
    std::string SignWithCsp(HCRYPTPROV provider, DWORD keySpec, const std::string& digest) const;
    [[noreturn]] void Fail(DWORD code) const;

    Context context_;
    std::string der_;
    SignatureKey key_;
    PinPrompt prompt_;
    std::string name_;
};

// Does not return: callers go on as if the failed step had succeeded, so each case must throw.
// Codes come both from GetLastError and from CNG's status, which is why a cancellation is listed
// as a plain Win32 code and as an HRESULT.
void StoreSigner::Fail(DWORD code) const {
    const std::string key = "La chiave del certificato \"" + name_ + "\"";
    switch (code) {
    case static_cast<DWORD>(NTE_SILENT_CONTEXT):
        throw AppError(key + " chiede il PIN, che senza finestre (--batch) non si può inserire: firmare senza --batch, "
                             "con il lettore della smart card collegato, e inserire il PIN nella finestra del lettore");
    case static_cast<DWORD>(SCARD_W_CANCELLED_BY_USER):
    case static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_CANCELLED)):
    case static_cast<DWORD>(ERROR_CANCELLED):
        throw AppError("Firma annullata: il PIN della smart card non è stato inserito");
    case static_cast<DWORD>(SCARD_W_WRONG_CHV): throw AppError("PIN della smart card errato: il flusso non è stato firmato");
    case static_cast<DWORD>(SCARD_W_CHV_BLOCKED):
        throw AppError("PIN della smart card bloccato (troppi tentativi errati): sbloccarlo con il PUK del programma della carta");
    case static_cast<DWORD>(SCARD_E_NO_SMARTCARD):
    case static_cast<DWORD>(SCARD_W_REMOVED_CARD):
    case static_cast<DWORD>(SCARD_E_NO_READERS_AVAILABLE):
        throw AppError(key + " è sulla smart card: inserire la carta nel lettore e riprovare");
    default: throw AppError(key + " non ha firmato: " + SystemText(code));
    }
}

std::string StoreSigner::Sign(std::string_view data) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    // Hashed here and not on the card, so both signing paths start from the same 32 bytes.
    if (!EVP_Digest(data.data(), data.size(), digest, &digestSize, EVP_sha256(), nullptr))
        throw AppError("Impronta SHA-256 non calcolabile");
    const std::string hash(reinterpret_cast<const char*>(digest), digestSize);
    // CNG first, where a card's minidriver and the software key storage
    // provider sign; a card with only an old CSP comes back as CAPI.
    DWORD flags = CRYPT_ACQUIRE_PREFER_NCRYPT_KEY_FLAG | CRYPT_ACQUIRE_COMPARE_KEY_FLAG;
    // Makes a key that needs a window fail with a code, which Fail explains, and not wait for
    // someone to answer.
    if (prompt_ == PinPrompt::Never) flags |= CRYPT_ACQUIRE_SILENT_FLAG;
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE handle = 0;
    DWORD keySpec = 0;
    BOOL release = FALSE;
    // The compare flag has Windows check the key found against the public key in the certificate,
    // so a container that holds another key is an error and not a wrong signature.
    if (!CryptAcquireCertificatePrivateKey(context_.get(), flags, nullptr, &handle, &keySpec, &release))
        Fail(GetLastError());
    // Releases the handle after the signing below, also when that throws. Windows clears the
    // release flag when the handle is not the caller's to free, and the kind of handle decides
    // which function frees it.
    struct Release {
        HCRYPTPROV_OR_NCRYPT_KEY_HANDLE handle;
        DWORD keySpec;
        BOOL release;
        ~Release() {
            if (!release) return;
            if (keySpec == CERT_NCRYPT_KEY_SPEC)
                NCryptFreeObject(handle);
            else
                CryptReleaseContext(handle, 0);
        }
    } owner{handle, keySpec, release};
    // The key spec tells which API the handle belongs to; passing it to the other one would be an
    // error.
    return keySpec == CERT_NCRYPT_KEY_SPEC ? SignWithCng(handle, hash) : SignWithCsp(handle, keySpec, hash);
}

std::string StoreSigner::SignWithCng(NCRYPT_KEY_HANDLE key, const std::string& digest) const {
    // PKCS#1 v1.5 writes the name of the hash into the signature, so CNG must be told it along
    // with the digest. ECDSA takes no padding, hence the null pointer and no padding flag below.
    BCRYPT_PKCS1_PADDING_INFO padding{BCRYPT_SHA256_ALGORITHM};
    const bool rsa = key_ == SignatureKey::Rsa;
    DWORD flags = rsa ? BCRYPT_PAD_PKCS1 : 0;
    // Silence is asked for again here, since the PIN may be requested at the signature and not
    // when the key is acquired.
    if (prompt_ == PinPrompt::Never) flags |= NCRYPT_SILENT_FLAG;
    PBYTE hash = reinterpret_cast<PBYTE>(const_cast<char*>(digest.data()));
    DWORD size = 0;
    // The first call, without a buffer, gives the size and the second signs: 256 bytes for a
    // 2048-bit RSA key, 64 for ECDSA on P-256.
    SECURITY_STATUS status = NCryptSignHash(key, rsa ? &padding : nullptr, hash, static_cast<DWORD>(digest.size()), nullptr, 0,
                                            &size, flags);
    std::string signature(size, '\0');
    if (status == ERROR_SUCCESS)
        status = NCryptSignHash(key, rsa ? &padding : nullptr, hash, static_cast<DWORD>(digest.size()),
                                reinterpret_cast<PBYTE>(signature.data()), size, &size, flags);
    if (status != ERROR_SUCCESS) Fail(static_cast<DWORD>(status));
    signature.resize(size);  // ECDSA: r and s side by side already, as XML signatures want
    return signature;
}

// Microsoft's software CSPs of type PROV_RSA_FULL (Base, Strong, Enhanced)
// hash no SHA-256, but their key containers are the AES provider's too, which
// does: the same key, reopened there. 0 when the key is not such a one.
HCRYPTPROV AesProvider(PCCERT_CONTEXT context, bool silent) {
    DWORD size = 0;
    if (!CertGetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, nullptr, &size)) return 0;
    // The property is a structure followed by the strings it points to, all in this one buffer,
    // which must therefore live until the container name has been used.
    std::vector<unsigned char> bytes(size);
    if (!CertGetCertificateContextProperty(context, CERT_KEY_PROV_INFO_PROP_ID, bytes.data(), &size)) return 0;
    const auto* info = reinterpret_cast<const CRYPT_KEY_PROV_INFO*>(bytes.data());
    if (info->dwProvType != PROV_RSA_FULL) return 0;
    HCRYPTPROV provider = 0;
    // A container of the machine is not found among those of the user, so that flag is carried
    // over from the certificate; silence follows the signer's setting.
    const DWORD flags = (info->dwFlags & CRYPT_MACHINE_KEYSET) | (silent ? CRYPT_SILENT : 0);
    return CryptAcquireContextW(&provider, info->pwszContainerName, MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, flags) ? provider : 0;
}

// Signs through CAPI, with the provider it was given or, if that has no SHA-256, with the same key
// reopened in the AES provider. The given provider still belongs to Sign.
std::string StoreSigner::SignWithCsp(HCRYPTPROV provider, DWORD keySpec, const std::string& digest) const {
    if (key_ != SignatureKey::Rsa) throw AppError("La chiave del certificato \"" + name_ + "\" non firma con SHA-256");
    // Holds just what is created here. The hash is destroyed first, as it lives in its provider.
    struct Owned {
        HCRYPTPROV provider = 0;
        HCRYPTHASH hash = 0;
        ~Owned() {
            if (hash) CryptDestroyHash(hash);
            if (provider) CryptReleaseContext(provider, 0);
        }
    } owned;
    if (!CryptCreateHash(provider, CALG_SHA_256, 0, 0, &owned.hash)) {
        // Kept before the second attempt, so the message gives the reason of the first refusal.
        // Just an unknown algorithm leads to that attempt; other codes end in the error at once.
        const DWORD code = GetLastError();
        owned.provider = code == static_cast<DWORD>(NTE_BAD_ALGID) ? AesProvider(context_.get(), prompt_ == PinPrompt::Never) : 0;
        if (!owned.provider || !CryptCreateHash(owned.provider, CALG_SHA_256, 0, 0, &owned.hash))
            throw AppError("La chiave del certificato \"" + name_ + "\" è in un modulo crittografico (CSP) che non firma con "
                           "SHA-256: " + SystemText(code));
    }
    // Puts the finished digest into the hash object; feeding it in as data would sign a hash of
    // the hash.
    if (!CryptSetHashParam(owned.hash, HP_HASHVAL, reinterpret_cast<const BYTE*>(digest.data()), 0)) Fail(GetLastError());
    // The key's spec as the certificate gives it; Wine's PKCS#12 import
    // writes both bits at once (3), which no CSP knows: then each of them.
    DWORD size = 0;
    bool found = false;
    for (const DWORD spec : {keySpec, static_cast<DWORD>(AT_SIGNATURE), static_cast<DWORD>(AT_KEYEXCHANGE)}) {
        // With a spec of 3 the tries are 3, then 2 (AT_SIGNATURE), then 1 (AT_KEYEXCHANGE), up to
        // the first that works. With a spec of 1, 2 is skipped because the bits do not overlap,
        // and 1 comes round again if it failed.
        if ((spec != keySpec && (keySpec & spec) == 0) || found) continue;
        // Asks for the size alone, which is enough to learn whether the container has a key of
        // this spec. A missing or bad key moves on to the next spec; any other error is final.
        if (CryptSignHashW(owned.hash, spec, nullptr, 0, nullptr, &size)) {
            keySpec = spec;
            found = true;
        } else if (GetLastError() != static_cast<DWORD>(NTE_NO_KEY) && GetLastError() != static_cast<DWORD>(NTE_BAD_KEY)) {
            Fail(GetLastError());
        }
    }
    if (!found) Fail(static_cast<DWORD>(NTE_NO_KEY));
    std::string signature(size, '\0');
    if (!CryptSignHashW(owned.hash, keySpec, nullptr, 0, reinterpret_cast<BYTE*>(signature.data()), &size))
        Fail(GetLastError());
    // Cut to the written size before reversing: unused zeros at the end would otherwise become
    // leading bytes.
    signature.resize(size);
    std::reverse(signature.begin(), signature.end());  // CAPI writes the number least significant byte first
    return signature;
}

// SigningTimeNow's "YYYY-MM-DDThh:mm:ssZ" as certificate times are written.
std::string Now() {
    std::string now = SigningTimeNow();
    // Index 10 is the "T" between day and hour, and the last character is the "Z", so the result
    // reads "YYYY-MM-DD hh:mm:ss".
    now[10] = ' ';
    now.pop_back();
    return now;
}

}  // namespace

std::vector<CertificateSummary> ListStoreCertificates() { return Summaries(SigningCertificates()); }

std::unique_ptr<Signer> OpenStoreSigner(const std::string& choice, PinPrompt prompt) {
    std::vector<Candidate> candidates = SigningCertificates();
    // The choice is made on summaries in the order of the candidates, so the index picks the
    // matching context.
    Candidate& chosen = candidates[ChooseCertificate(Summaries(candidates), choice, Now())];
    // The context passes to the signer, which keeps it after the other candidates are freed.
    return std::make_unique<StoreSigner>(std::move(chosen.context), chosen.summary, prompt);
}

}  // namespace platform
