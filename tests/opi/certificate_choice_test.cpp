// Choosing the certificate of the user's store that signs, and what the
// listing shows of each: no store is needed, only certificates.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/xml/certificate_choice.h"
#include "platform/xml/certificate_info.h"
#include "test_identity.h"

namespace {

using platform::CertificateSummary;

// A certificate that may sign, valid from the start of 2022, so the cases differ only by subject,
// thumbprint and expiry. Times are text with the year first, which sorts in time order.
CertificateSummary Certificate(const std::string& subject, const std::string& sha1, const std::string& notAfter) {
    CertificateSummary c;
    c.subject = subject;
    // Skips "CN=" and stops at the first comma: in "CN=Maria Bianchi, SN=..." the comma is at 16,
    // so 13 characters are taken. The subject must therefore begin with "CN=".
    c.commonName = subject.substr(3, subject.find(',') - 3);
    c.issuer = "ArubaPEC EU Qualified Certificates CA G1";
    c.notBefore = "2022-01-01 00:00:00";
    c.notAfter = notAfter;
    c.sha1 = sha1;
    c.signsDocuments = true;
    return c;
}

// The tests expect positions in this list, so a new entry belongs at the end. Entries 0 and 1
// share a whole subject, and only 0 has expired at kNow; 2 and 3 share a common name, differ in
// organization and are both valid.
const std::vector<CertificateSummary>& Store() {
    static const std::vector<CertificateSummary> store{
        Certificate("CN=Maria Bianchi, SN=Bianchi, O=Liceo Galilei, C=IT", std::string(40, 'A'), "2024-12-31 23:59:59"),
        Certificate("CN=Maria Bianchi, SN=Bianchi, O=Liceo Galilei, C=IT", "0123456789ABCDEF0123456789ABCDEF01234567",
                    "2027-12-31 23:59:59"),
        Certificate("CN=Luca Verdi, O=Liceo Galilei, C=IT", "FEDCBA9876543210FEDCBA9876543210FEDCBA98", "2027-06-30 23:59:59"),
        Certificate("CN=Luca Verdi, O=Istituto Comprensivo Nord, C=IT", std::string(40, 'C'), "2027-06-30 23:59:59"),
    };
    return store;
}

// Falls after the expiry of entry 0 (end of 2024) and before that of the other three (2027).
constexpr char kNow[] = "2025-03-10 11:00:00";

// A thumbprint picks its certificate even when expired, whatever the case of its letters and with
// spaces or colons between the bytes. A part of the subject passes over expired ones: "maria
// bianchi" fits 0 and 1 and gives 1.
TEST(CertificateChoice, ByThumbprintOrPartOfTheSubject) {
    const struct {
        std::string choice;
        size_t chosen;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef01234567", 1},                        // lower case
        {"01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef 01 23 45 67", 1},     // as Windows' dialog shows it
        {"01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67", 1},
        {std::string(40, 'a'), 0},                                      // an expired one, named exactly
        {"maria bianchi", 1},          // two, one expired: the one valid now
        {"verdi, o=istituto", 3},      // any part of the subject
        {"Nord", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ChooseCertificate(Store(), c.choice, kNow), c.chosen) << c.choice;
}

// `says` is only the beginning of the expected message. For "Luca Verdi" it runs into the second
// certificate listed, which shows that both candidates are described, in the order of the store.
TEST(CertificateChoice, NoneOrSeveralSayWhich) {
    const struct {
        std::string choice, says;
    } cases[] = {
        {"Rossi", "Nessun certificato per la firma nell'archivio di Windows ha \"Rossi\" nel nome del titolare"},
        {"  ", "Indicare il certificato con la sua impronta SHA-1 o con una parte del nome del titolare"},
        {"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
         "Nessun certificato per la firma nell'archivio di Windows ha l'impronta BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"},
        // 39 digits: not a thumbprint, so a part of a subject, which none has
        {"0123456789ABCDEF0123456789ABCDEF0123456",
         "Nessun certificato per la firma nell'archivio di Windows ha \"0123456789ABCDEF0123456789ABCDEF0123456\""},
        {"Luca Verdi",
         "Più certificati per la firma hanno \"Luca Verdi\" nel nome del titolare: indicare l'impronta SHA-1 di quello da "
         "usare\nLuca Verdi\n  Titolare: CN=Luca Verdi, O=Liceo Galilei, C=IT\n  Emesso da: ArubaPEC EU Qualified "
         "Certificates CA G1\n  Valido dal 2022-01-01 00:00:00 al 2027-06-30 23:59:59 (UTC)\n  Impronta SHA-1: "
         "FEDCBA9876543210FEDCBA9876543210FEDCBA98\nLuca Verdi\n  Titolare: CN=Luca Verdi, O=Istituto Comprensivo Nord"},
    };
    for (const auto& c : cases) {
        try {
            platform::ChooseCertificate(Store(), c.choice, kNow);
            // Reached only when a certificate was chosen, which none of these texts may lead to.
            ADD_FAILURE() << c.choice << ": chosen";
        } catch (const platform::AppError& e) {
            // rfind with position 0 tries only the start of the message, so the result is 0 when
            // the message begins with `says` and npos otherwise.
            EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
        }
    }
    // Two valid ones of the same name after the expired one's time: still two.
    EXPECT_THROW(platform::ChooseCertificate(Store(), "Maria", "2023-06-01 00:00:00"), platform::AppError);
    // An empty store is an error like a name nobody has, not a position that points nowhere.
    EXPECT_THROW(platform::ChooseCertificate({}, "Maria", kNow), platform::AppError);
}

// What the listing and the choice read from a certificate itself.
TEST(CertificateChoice, SummaryOfACertificate) {
    // `signs` is what the key usage should lead to: absent, it does not restrict the key;
    // non-repudiation or digital signature is enough, also beside another usage; encipherment
    // alone is not.
    const struct {
        const char* what;
        opi_test::IdentityOptions options;
        bool signs;
    } cases[] = {
        {"no key usage", {}, true},
        {"non-repudiation (qualified)", {.keyUsage = "critical,nonRepudiation"}, true},
        {"digital signature", {.keyUsage = "digitalSignature,keyEncipherment"}, true},
        {"encryption only", {.keyUsage = "keyEncipherment,dataEncipherment"}, false},
        {"ECDSA", {.ecdsa = true, .keyUsage = "digitalSignature"}, true},
    };
    for (const auto& c : cases) {
        // Copied because the case is const and each identity also needs the organization.
        opi_test::IdentityOptions options = c.options;
        options.subjectOrganization = "Liceo Galilei";
        const opi_test::TestIdentity identity = opi_test::MakeTestIdentity("Maria Bianchi", "x", options);
        const CertificateSummary summary = platform::SummarizeCertificate(identity.certificateDer);
        EXPECT_EQ(summary.signsDocuments, c.signs) << c.what;
        EXPECT_EQ(summary.key, c.options.ecdsa ? platform::SignatureKey::Ecdsa : platform::SignatureKey::Rsa) << c.what;
        // The same form as the subjects in Store(), CN first and ", " between the parts, so the
        // texts tried there are like those read from a real certificate.
        EXPECT_EQ(summary.subject, "CN=Maria Bianchi, O=Liceo Galilei") << c.what;
        EXPECT_EQ(summary.commonName, "Maria Bianchi");
        EXPECT_EQ(summary.issuer, "Maria Bianchi") << "self-signed: the issuer's CN";
        // SHA-1 has 20 bytes, hence 40 hex digits; the next check wants them in upper case and
        // without separators.
        ASSERT_EQ(summary.sha1.size(), 40u);
        EXPECT_EQ(summary.sha1.find_first_not_of("0123456789ABCDEF"), std::string::npos) << summary.sha1;
        EXPECT_LT(summary.notBefore, summary.notAfter);
        // The length of "2027-12-31 23:59:59". With this fixed form, comparing the texts, as the
        // line above does, compares the times.
        EXPECT_EQ(summary.notAfter.size(), 19u) << summary.notAfter;
    }
    // Bytes that are no certificate throw, rather than give a summary with empty fields.
    EXPECT_THROW(platform::SummarizeCertificate("not a certificate"), platform::AppError);
}

}  // namespace
