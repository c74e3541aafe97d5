/*
 * Seals a password with AES-256-GCM under a key kept in a file of the user's, and opens it again.
 * SealSecret goes through LoadOrCreateKey, which prepares the folder and makes the key when there
 * is none; UnsealSecret just reads the key, so opening creates nothing. The context enters as
 * associated data, which is authenticated but not stored in the result. Seal and Open share one
 * layout: IV, ciphertext, tag.
 */
#include "sendflows/credentials_seal.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/files/temp_files.h"
#include "platform/settings/config_folders.h"
#include "sendflows/credentials_file.h"

namespace sendflows {
namespace {

constexpr size_t kKeySize = 32;
// 12 bytes is the IV length OpenSSL assumes for GCM, which is why neither Seal nor Open sets one.
// Another size would need that extra call and would make existing seals unreadable.
constexpr size_t kIvSize = 12;
constexpr size_t kTagSize = 16;

// Closes the descriptor on each way out of ReadKey, its throws included. Keep one Fd per
// descriptor: a copy would close it a second time.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// The user's configuration folder of the suite ($XDG_CONFIG_HOME/kormavale, or
// ~/.config/kormavale), without its final separator: the folder of the key.
std::string CredentialsKeyFolder() {
    std::string folder = platform::UserConfigFolder();
    if (folder.empty()) throw CredentialsError("Cartella di configurazione dell'utente non trovata (HOME)");
    folder.pop_back();  // the final separator
    return folder;
}

// Creates the folder (and missing parents) and makes sure only its owner can enter it.
void PrepareKeyFolder(const std::string& folder) {
    // The search starts at 1 to skip the root: "/home/u/.config/kormavale" tries "/home",
    // "/home/u" and "/home/u/.config", and the last folder follows after the loop. Results are
    // ignored because mkdir also fails for folders that exist; the lstat below decides.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    struct stat info{};
    // lstat does not follow a symbolic link, so a link in place of the folder is refused as not
    // being a directory.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        throw CredentialsError("Cartella della chiave delle credenziali non utilizzabile: " + folder);
    // 077 covers the group and other permissions: 0755 leaves 055 and is tightened to 0700, while
    // 0700 leaves 0 and needs no chmod.
    if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0)
        throw CredentialsError("Cartella della chiave delle credenziali non protetta: " + folder);
}

// The key when its file is ours, private and whole; nullopt when there is none.
std::optional<std::string> ReadKey(const std::string& path) {
    // O_NOFOLLOW makes open fail when the key's path is a symbolic link, and O_CLOEXEC keeps the
    // descriptor out of programs started by this one.
    Fd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.fd < 0) {
        // Only a file that does not exist means "no key yet". Other errors throw, so a key that is
        // there but unreadable is not mistaken for a missing one.
        if (errno == ENOENT) return std::nullopt;
        throw CredentialsError("Chiave delle credenziali non leggibile: " + path);
    }
    struct stat info{};
    // fstat looks at the open descriptor, so the checks hold for the very file that is read, even
    // if the path is replaced meanwhile.
    if (fstat(fd.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0 ||
        info.st_size != static_cast<off_t>(kKeySize))
        throw CredentialsError("Chiave delle credenziali non protetta o danneggiata: " + path);
    std::string key(kKeySize, '\0');
    if (read(fd.fd, key.data(), kKeySize) != static_cast<ssize_t>(kKeySize))
        throw CredentialsError("Chiave delle credenziali non leggibile: " + path);
    return key;
}

std::string KeyPath() { return CredentialsKeyFolder() + "/sendflows.key"; }

std::string LoadOrCreateKey() {
    std::string folder = CredentialsKeyFolder();
    PrepareKeyFolder(folder);
    std::string path = KeyPath();
    // An existing key has to be kept: passwords sealed with it would not open under a new one.
    if (auto key = ReadKey(path)) return *key;
    std::string key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        throw CredentialsError("Impossibile creare la chiave delle credenziali");
    // Stays -1 when the temporary file fails before link() is reached; that is how the empty catch
    // still leads to the throw below.
    int linked = -1;
    try {
        platform::TempFile temp(path);  // mode 0600
        temp.WriteAll(key);
        temp.Close(true);
        // link() keeps a key another run made meanwhile: both runs then use that one.
        linked = link(temp.Path().c_str(), path.c_str());
        if (linked != 0 && errno == EEXIST) linked = 0;
    } catch (const platform::FileError&) {
    }
    if (linked != 0) throw CredentialsError("Impossibile scrivere la chiave delle credenziali: " + path);
    // The key is read back instead of returning the local one: if another run's file won, sealing
    // with the local key would give bytes that nobody can open.
    return ReadKey(path).value();
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The result is 28 bytes longer than the plain text. An 8-byte password gives 36 bytes: the IV at
// 0 to 11, the ciphertext at 12 to 19 and the tag at 20 to 35.
std::string Seal(const std::string& key, const std::string& plain, const std::string& associated) {
    unsigned char iv[kIvSize];
    // Each seal needs a fresh IV, because GCM loses its protection when an IV repeats under the
    // same key.
    if (RAND_bytes(iv, kIvSize) != 1) throw CredentialsError("Impossibile proteggere la password");
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string out(reinterpret_cast<char*>(iv), kIvSize);
    out.resize(kIvSize + plain.size() + kTagSize);
    auto* cipher = reinterpret_cast<unsigned char*>(out.data()) + kIvSize;
    int length = 0;
    // The chain stops at the first call that fails. The update with a null output takes in the
    // associated data and has to come before the plain text; the tag exists only after the final
    // call.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                        reinterpret_cast<const unsigned char*>(key.data()), iv) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(associated.data()),
                                static_cast<int>(associated.size())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), cipher, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx.get(), cipher + length, &length) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) == 1;
    if (!ok) throw CredentialsError("Impossibile proteggere la password");
    return out;
}

std::optional<std::string> Open(const std::string& key, const std::string& sealed, const std::string& associated) {
    // Fewer than 28 bytes cannot hold the IV and the tag, and the unsigned subtraction below would
    // wrap round. Exactly 28 bytes is a sealed empty text.
    if (sealed.size() < kIvSize + kTagSize) return std::nullopt;
    size_t plainSize = sealed.size() - kIvSize - kTagSize;
    const auto* bytes = reinterpret_cast<const unsigned char*>(sealed.data());
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string plain(plainSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    std::string tag = sealed.substr(kIvSize + plainSize);
    int length = 0;
    // The tag is set before the final call, which is where it is compared. Until then the
    // decrypted bytes are unverified, so plain is returned only when the whole chain succeeds; a
    // different key or context fails there.
    bool ok = ctx &&
              EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.data()), bytes) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(associated.data()),
                                static_cast<int>(associated.size())) == 1 &&
              EVP_DecryptUpdate(ctx.get(), out, &length, bytes + kIvSize, static_cast<int>(plainSize)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
              EVP_DecryptFinal_ex(ctx.get(), out + length, &length) == 1;
    if (!ok) return std::nullopt;
    return plain;
}

}  // namespace

const char kSealedPasswordPrefix[] = "{kv-aes256gcm}";

std::string SealSecret(const std::string& secret, const std::string& context) {
    return Seal(LoadOrCreateKey(), secret, context);
}

std::optional<std::string> UnsealSecret(const std::string& sealed, const std::string& context) {
    std::optional<std::string> key;
    try {
        // The folder is neither created nor repaired here. A key that ReadKey refuses is treated
        // like a missing one, so the caller sees a seal that does not open.
        key = ReadKey(KeyPath());
    } catch (const CredentialsError&) {
        return std::nullopt;
    }
    if (!key) return std::nullopt;
    return Open(*key, sealed, context);
}

}  // namespace sendflows
