/*
 * Converts between a user's credentials and the two-line file that holds them. The prefix of the
 * second line decides whether ReadCredentialsFile opens a seal or takes the line as plain text.
 * The user name is the context of the seal, so reading must arrive at the same name that
 * WriteCredentialsFile sealed with. A missing, unreadable or malformed file gives nullopt, while a
 * failed write throws CredentialsError.
 */
#include "sendflows/credentials_file.h"

#include "platform/files/temp_files.h"
#include "platform/files/textfile.h"
#include "platform/text/base64.h"
#include "platform/text/encoding.h"

namespace sendflows {

std::string SealPassword(const std::string& password, const std::string& userName) {
    return kSealedPasswordPrefix + platform::Base64Encode(SealSecret(password, userName));
}

std::optional<std::string> OpenSealedPassword(const std::string& sealed, const std::string& userName) {
    const std::string_view prefix = kSealedPasswordPrefix;
    // A text shorter than the prefix simply compares unequal; compare does not throw, as position
    // 0 is valid even in an empty string.
    if (sealed.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string bytes;
    if (!platform::TryBase64Decode(std::string_view(sealed).substr(prefix.size()), bytes)) return std::nullopt;
    return UnsealSecret(bytes, userName);
}

std::optional<Credentials> ReadCredentialsFile(const std::string& path) {
    std::string bytes;
    try {
        if (!platform::FileExists(path)) return std::nullopt;
        bytes = platform::ReadFileBytes(path);
    } catch (const platform::AppError&) {
        return std::nullopt;
    }
    std::vector<std::string> lines = platform::SplitLines(bytes);
    if (lines.size() != 2) return std::nullopt;
    Credentials credentials;
    credentials.userName = platform::DecodeUtf8OrCp1252(lines[0]);
    std::string_view prefix = kSealedPasswordPrefix;
    if (lines[1].compare(0, prefix.size(), prefix) == 0) {
        auto password = OpenSealedPassword(lines[1], credentials.userName);
        // A sealed line that does not open must not fall through to the plain branch, or the
        // sealed text itself would be used as the password.
        if (!password) return std::nullopt;
        credentials.password = *password;
    } else {
        credentials.password = platform::DecodeUtf8OrCp1252(lines[1]);
    }
    return credentials;
}

void WriteCredentialsFile(const std::string& path, const Credentials& credentials) {
    // The text is complete before the file is touched, so a failure to seal passes on with its own
    // message and leaves the existing file as it was.
    std::string text = platform::Utf8ToCp1252(credentials.userName) + "\r\n" +
                       SealPassword(credentials.password, credentials.userName) + "\r\n";
    try {
        platform::TempFile file(path);  // created with mode 0600, whatever was there
        file.WriteAll(text);
        file.Commit(true);
    } catch (const platform::FileError&) {
        throw CredentialsError("Impossibile scrivere il file delle credenziali: " + path);
    }
}

}  // namespace sendflows
