#pragma once
// How strictly the server certificate's revocation is checked. A school's
// network often hides the authorities' revocation servers behind content
// filters and inspecting proxies: on Windows Schannel then ends the handshake,
// although nothing says the certificate was revoked. "tollerante" lets the
// call go on when the revocation server cannot be asked and still refuses a
// certificate known to be revoked; "rigoroso" refuses both.
#include <optional>
#include <string>
#include <string_view>

namespace sendflows {

enum class RevocationCheck { Tolerant, Strict };

// The setting's words: "tollerante", "rigoroso".
const char* RevocationCheckName(RevocationCheck check);
// The value of a word, letter case ignored; nullopt for any other.
std::optional<RevocationCheck> RevocationCheckNamed(std::string_view name);

// libcurl's CURLOPT_SSL_OPTIONS for the check (this system's TLS library:
// Schannel honours it, OpenSSL checks no revocation either way).
long CurlSslOptions(RevocationCheck check);

// The user's words for a TLS failure that libcurl's error text `detail`
// tells was about revocation (the revocation server could not be asked, the
// certificate is revoked), naming the setting; nullopt for any other failure.
std::optional<std::string> RevocationFailureText(std::string_view detail, RevocationCheck check);

}  // namespace sendflows
