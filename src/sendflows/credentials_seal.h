#pragma once
// The seal of the password that the credentials file keeps for the next run:
// only the same user on the same machine opens it again, and only for the
// same context (the user name written above it).
//   Linux:   AES-256-GCM with a key of the user's own, 32 random bytes made at
//            the first need in $XDG_CONFIG_HOME/kormavale/sendflows.key (or
//            ~/.config/kormavale/), readable by its owner only.
//   Windows: DPAPI, tied to the user's Windows logon; no key file.
#include <optional>
#include <string>

namespace sendflows {

// Second-line prefix of a sealed password in the credentials file; it names the seal that follows.
extern const char kSealedPasswordPrefix[];

// The sealed bytes. Throws CredentialsError when the seal cannot be made
// (on Linux: the key cannot be created or is not private).
std::string SealSecret(const std::string& secret, const std::string& context);
// nullopt when the seal does not open: another user, key or context, damaged bytes.
std::optional<std::string> UnsealSecret(const std::string& sealed, const std::string& context);

}  // namespace sendflows
