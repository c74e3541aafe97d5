// What AddSignature asks of a Signer, seen through a fake: the bytes it is
// given to sign, and what happens when the signer fails or signs wrongly (a
// card's driver refusing, a key that is not the certificate's).
#include <gtest/gtest.h>

#include <functional>

#include "platform/errors.h"
#include "platform/xml/pkcs12_signer.h"
#include "platform/xml/signer.h"
#include "platform/xml/xml_document.h"
#include "shared/opi/flow_check.h"
#include "shared/opi/flow_signing.h"
#include "test_identity.h"

namespace {

using opi_test::Fixture;
using opi_test::MakeTestIdentity;

constexpr char kTime[] = "2025-03-10T11:00:00Z";

const platform::Pkcs12Signer& Real() {
    static const opi_test::TestIdentity identity = MakeTestIdentity("Anna Neri", "prova");
    static const platform::Pkcs12Signer signer(identity.pkcs12, "prova", "anna.p12");
    return signer;
}

// The certificate of a real signer; signing as `sign` says.
class FakeSigner : public platform::Signer {
public:
    explicit FakeSigner(std::function<std::string(std::string_view)> sign) : sign_(std::move(sign)) {}
    const std::string& CertificateDer() const override { return Real().CertificateDer(); }
    platform::SignatureKey Key() const override { return platform::SignatureKey::Rsa; }
    std::string Sign(std::string_view data) const override {
        seen.emplace_back(data);
        return sign_(data);
    }
    mutable std::vector<std::string> seen;

private:
    std::function<std::string(std::string_view)> sign_;
};

TEST(Signer, SignsTheCanonicalSignedInfoOnce) {
    const FakeSigner signer([](std::string_view data) { return Real().Sign(data); });
    const std::string flow = opi::SignFlow(Fixture("flusso-unsigned.xml"), "flusso.xml", signer, kTime);
    ASSERT_EQ(signer.seen.size(), 1u);
    const std::string& signedInfo = signer.seen[0];
    // Exclusive C14N of SignedInfo alone: its own namespace declared on it,
    // the digests already in, nothing of the signature value or the key.
    EXPECT_EQ(signedInfo.rfind("<ds:SignedInfo xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">", 0), 0u) << signedInfo;
    EXPECT_EQ(signedInfo.substr(signedInfo.size() - 16), "</ds:SignedInfo>");
    EXPECT_EQ(signedInfo.find("<ds:DigestValue></ds:DigestValue>"), std::string::npos) << signedInfo;
    const size_t digest = flow.find("<ds:DigestValue>");
    ASSERT_NE(digest, std::string::npos);
    EXPECT_NE(signedInfo.find(flow.substr(digest, flow.find('<', digest + 1) - digest)), std::string::npos);
    const opi::FlowCheck check = opi::CheckFlow(platform::XmlDocument::Parse(flow, "flusso.xml"));
    ASSERT_EQ(check.signatures.size(), 1u);
    EXPECT_TRUE(check.Valid()) << check.signatures[0].detail;
    EXPECT_EQ(check.signatures[0].signer, "Anna Neri");
}

// A failing signer stops the signing with its own message; a wrong value is
// caught before anything is written; the flow given is signed by neither.
TEST(Signer, FailureOrWrongValueSignsNothing) {
    struct Case {
        const char* what;
        std::function<std::string(std::string_view)> sign;
        std::string says;
    };
    const std::vector<Case> cases{
        {"driver refuses", [](std::string_view) -> std::string { throw platform::AppError("PIN non inserito"); },
         "PIN non inserito"},
        {"another key", [](std::string_view) { return std::string(256, '\x5A'); },
         "Firma non riuscita sul flusso \"flusso.xml\": la firma 1 (Anna Neri) non risulta valida (firma non valida"},
        {"data changed", [](std::string_view data) { return Real().Sign(std::string(data) + " "); },
         "Firma non riuscita sul flusso \"flusso.xml\": la firma 1 (Anna Neri) non risulta valida (firma non valida"},
    };
    for (const Case& c : cases) {
        const FakeSigner signer(c.sign);
        try {
            opi::SignFlow(Fixture("flusso-unsigned.xml"), "flusso.xml", signer, kTime);
            ADD_FAILURE() << c.what << ": signed";
        } catch (const platform::AppError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << c.what << ": " << e.what();
        }
    }
    // The document a failed signature was added to has no trace of it.
    platform::XmlDocument document = platform::XmlDocument::Parse(Fixture("flusso-unsigned.xml"), "flusso.xml");
    const std::string before = document.Serialize();
    EXPECT_THROW(platform::AddSignature(document, FakeSigner(cases[0].sign), kTime), platform::AppError);
    EXPECT_EQ(document.Serialize(), before);
}

// An ECDSA key's value is r and s side by side (64 bytes for P-256), not
// OpenSSL's DER.
TEST(Signer, EcdsaKeySignsInTheXmlForm) {
    const opi_test::TestIdentity identity = MakeTestIdentity("Ecdsa Prova", "ec", {.ecdsa = true});
    const platform::Pkcs12Signer signer(identity.pkcs12, "ec", "ec.p12");
    EXPECT_EQ(signer.Key(), platform::SignatureKey::Ecdsa);
    EXPECT_EQ(signer.Sign("dati").size(), 64u);
    const std::string flow = opi::SignFlow(Fixture("flusso-unsigned.xml"), "flusso.xml", signer, kTime);
    EXPECT_NE(flow.find("Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#ecdsa-sha256\""), std::string::npos);
    EXPECT_TRUE(opi::CheckFlow(platform::XmlDocument::Parse(flow, "flusso.xml")).Valid());
}

}  // namespace
