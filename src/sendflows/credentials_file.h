#pragma once
// The credentials file "usr\zel\lf": two lines, the user name and the
// password for the service. The host writes it in plain text; sendflows
// reads it for the automatic login and deletes it. The file sendflows itself
// leaves for the next run holds the password sealed for the user (see
// credentials_seal.h) and is created readable by its owner only, so the
// password is never on disk in the clear.
#include <optional>
#include <string>

#include "platform/errors.h"
#include "sendflows/credentials_seal.h"
#include "sendflows/rest_client.h"

namespace sendflows {

inline constexpr char kCredentialsFileName[] = "usr\\zel\\lf";

class CredentialsError : public platform::AppError {
public:
    using platform::AppError::AppError;
};

// The credentials when the file holds exactly two lines and, for a sealed
// password, the key opens it; nullopt otherwise (the login then waits).
// Never throws for a missing or unreadable file.
std::optional<Credentials> ReadCredentialsFile(const std::string& path);

// Writes the two lines (CR LF ended) with the password sealed, replacing the
// file at once; the file is created readable by its owner only.
// CredentialsError when the password cannot be sealed or the file written.
void WriteCredentialsFile(const std::string& path, const Credentials& credentials);

// The second line of the file for a password: the seal's prefix, then the
// sealed bytes in base64. Exposed for the tests.
std::string SealPassword(const std::string& password, const std::string& userName);
std::optional<std::string> OpenSealedPassword(const std::string& sealed, const std::string& userName);

}  // namespace sendflows
