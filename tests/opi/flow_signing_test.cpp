// Signing OPI flows with a PKCS#12 file: one signature, a second one parallel
// to it, what a change after signing does, and the refusals.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/xml/pkcs12_signer.h"
#include "platform/xml/xml_document.h"
#include "shared/opi/flow_check.h"
#include "shared/opi/flow_signing.h"
#include "test_identity.h"

namespace {

using opi_test::Fixture;
using opi_test::MakeTestIdentity;
using platform::XmlDocument;

// Signs a bundled flow with throwaway PKCS#12 identities through opi::SignFlow, then parses the
// resulting bytes again and lets opi::CheckFlow judge them. Sign, Replaced and Check form the path
// the tests share: sign, change one fragment of the text, look at the verdict for each signature.
// Since flows travel as strings, what is checked is the serialized document and not an object kept
// in memory. Refusals arrive as platform::AppError and are matched by the start of their message.
// The signing time is fixed so that tests can search for it and alter it in the signed text.
constexpr char kTime[] = "2025-03-10T11:00:00Z";

// Two throwaway signers, made once: a key takes a while.
const opi_test::TestIdentity& Dsga() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good and the tests that call this share one key and certificate. Callers must pass the same
    // password, "segreta", to Sign.
    static const opi_test::TestIdentity identity = MakeTestIdentity("Maria Bianchi", "segreta");
    return identity;
}
const opi_test::TestIdentity& Head() {
    static const opi_test::TestIdentity identity = MakeTestIdentity("Luca Verdi Dirigente", "altra");
    return identity;
}

// The password comes apart from the identity so that a test can pass a wrong one. An AppError from
// opening the certificate or from signing goes straight to the caller. The names "firma.p12" and
// "flusso.xml" are the ones the expected messages quote.
std::string Sign(const std::string& flow, const opi_test::TestIdentity& who, const std::string& password) {
    const platform::Pkcs12Signer signer(who.pkcs12, password, "firma.p12");
    return opi::SignFlow(flow, "flusso.xml", signer, kTime);
}

opi::FlowCheck Check(const std::string& flow) { return opi::CheckFlow(XmlDocument::Parse(flow, "flusso.xml")); }

// Changes one occurrence only, the first or, with `last`, the final one, in its own copy of the
// text. A fragment that isn't there fails the test but returns the text unchanged, because
// replace() at npos would throw.
std::string Replaced(std::string text, const std::string& from, const std::string& to, bool last = false) {
    const size_t at = last ? text.rfind(from) : text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(FlowSigning, FirstSignatureIsXadesAndValid) {
    const std::string unsignedFlow = Fixture("flusso-unsigned.xml");
    const std::string flow = Sign(unsignedFlow, Dsga(), "segreta");
    const opi::FlowCheck check = Check(flow);
    EXPECT_TRUE(check.schemaProblems.empty()) << opi::ProblemLines(check.schemaProblems);
    ASSERT_EQ(check.signatures.size(), 1u);
    EXPECT_TRUE(check.signatures[0].valid) << check.signatures[0].detail;
    EXPECT_EQ(check.signatures[0].signer, "Maria Bianchi");
    EXPECT_EQ(check.signatures[0].detail.rfind("firma XAdES valida, verificata con il certificato contenuto nella firma", 0), 0u)
        << check.signatures[0].detail;
    // Enveloped as the root's last child, the flow's own bytes before it untouched.
    const size_t signature = flow.find("<ds:Signature ");
    // Must hold before the substr calls below: with npos, substr(0, npos) would be the whole flow.
    ASSERT_NE(signature, std::string::npos);
    EXPECT_EQ(flow.substr(0, signature), unsignedFlow.substr(0, unsignedFlow.rfind("</flusso_ordinativi>")));
    // 15 is the length of "</ds:Signature>", so the comparison starts right after the signature.
    // Only the root's closing tag and the final newline may follow.
    EXPECT_EQ(flow.substr(flow.find("</ds:Signature>") + 15), "</flusso_ordinativi>\n");
    for (const char* part : {"<ds:Reference URI=\"\">", "Algorithm=\"http://www.w3.org/2002/06/xmldsig-filter2\"",
                             "Filter=\"subtract\">//ds:Signature</XPath>",
                             "Type=\"http://uri.etsi.org/01903#SignedProperties\" URI=\"#firma-1-proprieta\"",
                             "Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"", "<ds:X509Certificate>",
                             "<xades:SigningTime>2025-03-10T11:00:00Z</xades:SigningTime>", "<xades:SigningCertificateV2>",
                             "<xades:IssuerSerialV2>"})
        EXPECT_NE(flow.find(part), std::string::npos) << part;
}

// The head of school signs later the file the DSGA signed: the first
// signature stays as it was, and valid.
TEST(FlowSigning, SecondSignerLeavesTheFirstValid) {
    const std::string once = Sign(Fixture("flusso-unsigned.xml"), Dsga(), "segreta");
    // The first signature survives because its filter subtracts //ds:Signature, which takes every
    // signature out of the digested content, the one added later included.
    const std::string twice = Sign(once, Head(), "altra");
    // Cut from the opening tag up to its closing tag. The blank after "<ds:Signature" matters:
    // without it the search would also match names that merely begin that way, such as
    // ds:SignatureValue.
    const std::string first = once.substr(once.find("<ds:Signature "), once.find("</ds:Signature>") - once.find("<ds:Signature "));
    EXPECT_NE(twice.find(first), std::string::npos) << "the first signature is rewritten";
    EXPECT_NE(twice.find("</ds:Signature><ds:Signature "), std::string::npos) << "side by side, nothing between";
    const opi::FlowCheck check = Check(twice);
    EXPECT_TRUE(check.Valid()) << opi::ProblemLines(check.schemaProblems);
    ASSERT_EQ(check.signatures.size(), 2u);
    EXPECT_EQ(check.signatures[0].signer, "Maria Bianchi");
    EXPECT_EQ(check.signatures[1].signer, "Luca Verdi Dirigente");
    for (const auto& signature : check.signatures) EXPECT_TRUE(signature.valid) << signature.detail;
    // The sample's own two (plain) signatures take a third one the same way.
    const opi::FlowCheck third = Check(Sign(Fixture("flusso-two-parallel-signatures.xml"), Head(), "altra"));
    ASSERT_EQ(third.signatures.size(), 3u);
    for (const auto& signature : third.signatures) EXPECT_TRUE(signature.valid) << signature.detail;
}

// A change after signing, in the flow or in what the signature signs, makes
// every signature it touches invalid, and stops a further signature.
TEST(FlowSigning, ChangeAfterSigningIsFound) {
    // Inside out: Dsga signs first and Head second, so index 0 of check.signatures is Dsga's and
    // index 1 is Head's.
    const std::string twice = Sign(Sign(Fixture("flusso-unsigned.xml"), Dsga(), "segreta"), Head(), "altra");
    struct Case {
        const char* what;
        std::string from, to;
        // The expected verdicts in document order; its size is also the number of signatures the
        // changed flow must still show.
        std::vector<bool> valid;
        bool lastOne = false;  // the change falls on the last occurrence of `from`
    };
    // The amount and the IBAN lie in the content both signatures digest, so both fail. The signing
    // time is different: both signatures carry 11:00:00Z, and changing the last occurrence to
    // 11:00:01Z touches only Head's signed properties, hence {true, false}. The newline between
    // the signatures belongs to the root and to neither signature, so the filter leaves it in the
    // digested content and both fail.
    const std::vector<Case> cases{
        {"amount", "<importo_beneficiario>1220.00<", "<importo_beneficiario>1320.00<", {false, false}},
        {"IBAN", "IT60X0542811101000000123456", "IT60X0542811101000000123457", {false, false}},
        {"second signing time", "11:00:00Z</xades:SigningTime>", "11:00:01Z</xades:SigningTime>", {true, false}, true},
        {"a blank between the signatures", "</ds:Signature><ds:Signature ", "</ds:Signature>\n<ds:Signature ", {false, false}},
    };
    for (const Case& c : cases) {
        const std::string changed = Replaced(twice, c.from, c.to, c.lastOne);
        const opi::FlowCheck check = Check(changed);
        ASSERT_EQ(check.signatures.size(), c.valid.size()) << c.what;
        for (size_t i = 0; i < c.valid.size(); ++i) {
            EXPECT_EQ(check.signatures[i].valid, c.valid[i]) << c.what << ", signature " << i + 1;
            if (!c.valid[i]) {
                EXPECT_EQ(check.signatures[i].detail, "firma non valida: il documento o la firma sono cambiati dopo la firma")
                    << c.what;
            }
        }
        EXPECT_FALSE(check.Valid()) << c.what;
        // One invalid signature is enough to refuse another, even in the signing time case where
        // Dsga's own still verifies.
        try {
            Sign(changed, Dsga(), "segreta");
            ADD_FAILURE() << c.what << ": signed again";
        } catch (const platform::AppError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Il flusso \"flusso.xml\" non è stato firmato: la firma ", 0), 0u) << e.what();
        }
    }
}

TEST(FlowSigning, RefusalsSayWhyInItalian) {
    const std::string flow = Fixture("flusso-unsigned.xml");
    struct Case {
        const char* what;
        std::string pkcs12, password, flow, says;
    };
    // Each case has one fault and is otherwise good: the third uses the right password, so only
    // the year, 25 in place of 2025, can stop it. Its expected text ends at "riga ", just before
    // the line number.
    const std::vector<Case> cases{
        {"wrong password", Dsga().pkcs12, "sbagliata", flow, "Password errata per il certificato \"firma.p12\""},
        {"not PKCS#12", "-----BEGIN CERTIFICATE-----", "segreta", flow,
         "Il file \"firma.p12\" non è un certificato PKCS#12 (.p12, .pfx)"},
        {"flow against the schema", Dsga().pkcs12, "segreta", Replaced(flow, "<esercizio>2025<", "<esercizio>25<"),
         "Il flusso \"flusso.xml\" non è stato firmato: non è conforme allo schema OPI (OPI_FLUSSO_ORDINATIVI_V_1_7_1.xsd)\nriga "},
    };
    for (const Case& c : cases) {
        try {
            // Sign reads only the PKCS#12 bytes of the identity, so the other member can stay
            // empty.
            Sign(c.flow, {c.pkcs12, ""}, c.password);
            ADD_FAILURE() << c.what << ": signed";
        } catch (const platform::AppError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
