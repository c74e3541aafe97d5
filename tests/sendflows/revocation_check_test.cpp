// The revocation check's setting words, and which TLS failures are told as a
// revocation failure, from the error texts libcurl gives with Schannel (its
// handshake's codes, the chain's trust errors of a CertificatiCA check) and
// with OpenSSL.
#include "sendflows/revocation_check.h"

#include <gtest/gtest.h>

namespace sendflows {
namespace {

TEST(RevocationCheck, TheSettingsWordsInAnyLetterCase) {
    struct Case {
        const char* word;
        std::optional<RevocationCheck> check;
    } cases[] = {
        {"tollerante", RevocationCheck::Tolerant}, {"Rigoroso", RevocationCheck::Strict},
        {"RIGOROSO", RevocationCheck::Strict},     {"severo", std::nullopt},
        {"rigoroso ", std::nullopt},               {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(RevocationCheckNamed(c.word), c.check);
    }
}

TEST(RevocationCheck, RevocationFailuresAreToldNamingTheSetting) {
    constexpr char kUnreachable[] = "non \xC3\xA8 stato possibile raggiungere il server di revoca del certificato";
    constexpr char kRevoked[] = "il certificato del server \xC3\xA8 stato revocato";
    struct Case {
        const char* detail;
        const char* reason;  // null: not a revocation failure
    } cases[] = {
        {"schannel: next InitializeSecurityContext failed: Unknown error (0x80092012) - La funzione di revoca non "
         "ha potuto verificare lo stato di revoca del certificato.",
         kUnreachable},
        {"schannel: next InitializeSecurityContext failed: Unknown error (0x80092013) - Impossibile verificare lo "
         "stato di revoca. Il server di revoca non \xC3\xA8 in linea.",
         kUnreachable},
        {"schannel: CertGetCertificateChain trust error CERT_TRUST_IS_OFFLINE_REVOCATION", kUnreachable},
        {"schannel: CertGetCertificateChain trust error CERT_TRUST_REVOCATION_STATUS_UNKNOWN", kUnreachable},
        {"schannel: next InitializeSecurityContext failed: CRYPT_E_REVOKED (0x80092010) - Il certificato \xC3\xA8 "
         "stato revocato dalla propria autorit\xC3\xA0 di certificazione.",
         kRevoked},
        {"schannel: CertGetCertificateChain trust error CERT_TRUST_IS_REVOKED", kRevoked},
        {"SSL certificate problem: certificate revoked", kRevoked},
        {"schannel: next InitializeSecurityContext failed: SEC_E_UNTRUSTED_ROOT (0x80090325)", nullptr},
        {"SSL certificate problem: self-signed certificate", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        for (RevocationCheck check : {RevocationCheck::Tolerant, RevocationCheck::Strict}) {
            const std::optional<std::string> text = RevocationFailureText(c.detail, check);
            if (!c.reason) {
                EXPECT_EQ(text, std::nullopt);
                continue;
            }
            ASSERT_TRUE(text);
            EXPECT_EQ(text->rfind("Connessione sicura con il servizio non riuscita: ", 0), 0u) << *text;
            EXPECT_NE(text->find(c.reason), std::string::npos) << *text;
            EXPECT_NE(text->find("ControlloRevoca"), std::string::npos) << *text;
        }
    }
    // An unreachable revocation server is fatal only when the setting asks for it: the text says how to relax it.
    const std::string strict = *RevocationFailureText(cases[0].detail, RevocationCheck::Strict);
    EXPECT_NE(strict.find("ControlloRevoca=rigoroso; con ControlloRevoca=tollerante"), std::string::npos) << strict;
    const std::string tolerant = *RevocationFailureText(cases[0].detail, RevocationCheck::Tolerant);
    EXPECT_NE(tolerant.find("ControlloRevoca=tollerante)"), std::string::npos) << tolerant;
}

}  // namespace
}  // namespace sendflows
