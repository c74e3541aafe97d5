/*
 * Ties the revocation setting to its words and to the messages users see. Names and parsing share
 * RevocationCheckName, so a word accepted in the settings is the word printed back. Failures are
 * recognised by searching the error text for the marks listed below, and a text that matches none
 * is left to the caller.
 */
#include "sendflows/revocation_check.h"

#include "platform/text/encoding.h"

namespace sendflows {
namespace {

// Used only in the messages here; service_settings.cpp spells the key itself when reading it, so
// the two must stay equal.
constexpr char kSetting[] = "ControlloRevoca";

// What Schannel reports (its codes in the handshake's error, the chain's
// trust errors when libcurl checks a CertificatiCA chain itself) and
// OpenSSL's verification text.
constexpr std::string_view kUnreachableMarks[] = {
    "0x80092012",                            // CRYPT_E_NO_REVOCATION_CHECK
    "0x80092013",                            // CRYPT_E_REVOCATION_OFFLINE
    "CERT_TRUST_REVOCATION_STATUS_UNKNOWN",
    "CERT_TRUST_IS_OFFLINE_REVOCATION",
};
constexpr std::string_view kRevokedMarks[] = {
    "0x80092010",  // CRYPT_E_REVOKED
    "CERT_TRUST_IS_REVOKED",
    "certificate revoked",
};

// N is deduced from the array, so a mark can be added without touching a count. The search is
// case-sensitive.
template <size_t N>
bool Names(std::string_view detail, const std::string_view (&marks)[N]) {
    for (std::string_view mark : marks)
        if (detail.find(mark) != std::string_view::npos) return true;
    return false;
}

}  // namespace

const char* RevocationCheckName(RevocationCheck check) {
    return check == RevocationCheck::Strict ? "rigoroso" : "tollerante";
}

// Compares the whole word: "Rigoroso" gives Strict, while an empty text gives nullopt.
std::optional<RevocationCheck> RevocationCheckNamed(std::string_view name) {
    const std::string lower = platform::AsciiLower(name);
    for (RevocationCheck check : {RevocationCheck::Tolerant, RevocationCheck::Strict})
        if (lower == RevocationCheckName(check)) return check;
    return std::nullopt;
}

std::optional<std::string> RevocationFailureText(std::string_view detail, RevocationCheck check) {
    const std::string lead = "Connessione sicura con il servizio non riuscita: ";
    // Tested before the unreachable marks, so a text carrying both kinds is reported as revoked.
    if (Names(detail, kRevokedMarks))
        return lead + "il certificato del server \xC3\xA8 stato revocato (un certificato revocato \xC3\xA8 rifiutato "
                      "con ogni valore dell'impostazione " + kSetting + ")";
    if (!Names(detail, kUnreachableMarks)) return std::nullopt;
    std::string text = lead +
                       "non \xC3\xA8 stato possibile raggiungere il server di revoca del certificato del server "
                       "(impostazione " + kSetting + "=" + RevocationCheckName(check);
    // The parenthesis opened above is still open here; the return closes it for both values. This
    // hint spells "tollerante" itself and must follow a change of that word.
    if (check == RevocationCheck::Strict)
        text += std::string("; con ") + kSetting +
                "=tollerante la connessione prosegue quando il server di revoca non risponde";
    return text + ")";
}

}  // namespace sendflows
