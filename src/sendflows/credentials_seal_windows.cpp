#include "sendflows/credentials_seal.h"

#include <windows.h>
#include <dpapi.h>

#include <climits>

#include "sendflows/credentials_file.h"

namespace sendflows {
namespace {

// Entropy of every seal: this program's, then the context, so that neither
// another program using DPAPI for the same user nor a line 1 changed to
// another user name opens it.
std::string Entropy(const std::string& context) { return std::string("KormaVale sendflows\0", 20) + context; }

DATA_BLOB Blob(const std::string& bytes) {
    return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// The output of DPAPI, freed (and for a secret wiped) when done with.
class OutputBlob {
public:
    explicit OutputBlob(bool secret) : secret_(secret) {}
    ~OutputBlob() {
        if (blob.pbData == nullptr) return;
        if (secret_) SecureZeroMemory(blob.pbData, blob.cbData);
        LocalFree(blob.pbData);
    }
    OutputBlob(const OutputBlob&) = delete;
    OutputBlob& operator=(const OutputBlob&) = delete;
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(blob.pbData), blob.cbData); }

    DATA_BLOB blob{0, nullptr};

private:
    bool secret_;
};

}  // namespace

const char kSealedPasswordPrefix[] = "{kv-dpapi}";

std::string SealSecret(const std::string& secret, const std::string& context) {
    if (secret.size() > INT_MAX || context.size() > INT_MAX) throw CredentialsError("Password troppo lunga da proteggere");
    const std::string entropyBytes = Entropy(context);
    DATA_BLOB plain = Blob(secret);
    DATA_BLOB entropy = Blob(entropyBytes);
    OutputBlob sealed(false);
    // Never a prompt: a program started by the host has no one to answer it.
    if (!CryptProtectData(&plain, L"sendflows", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &sealed.blob))
        throw CredentialsError("Impossibile proteggere la password (codice di sistema " +
                               std::to_string(GetLastError()) + ")");
    return sealed.Bytes();
}

std::optional<std::string> UnsealSecret(const std::string& sealed, const std::string& context) {
    if (sealed.empty() || sealed.size() > INT_MAX || context.size() > INT_MAX) return std::nullopt;
    const std::string entropyBytes = Entropy(context);
    DATA_BLOB input = Blob(sealed);
    DATA_BLOB entropy = Blob(entropyBytes);
    OutputBlob plain(true);
    if (!CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain.blob))
        return std::nullopt;
    return plain.Bytes();
}

}  // namespace sendflows
