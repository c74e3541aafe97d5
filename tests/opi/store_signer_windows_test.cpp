// Signing with a certificate of the current user's store: a throwaway one
// imported with its key, as a card's driver would show it, then listed,
// chosen by name and by thumbprint, and used by the signer and by opitool.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h:
#include <ncrypt.h>
#include <wincrypt.h>

#include <algorithm>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/xml/store_signer.h"
#include "platform/xml/xml_document.h"
#include "shared/opi/flow_check.h"
#include "shared/opi/flow_signing.h"
#include "support/run_program.h"
#include "support/system_traits.h"
#include "support/temp_dir.h"
#include "test_identity.h"
#include "user_store_windows.h"

namespace {

using opi_test::Fixture;

// A name no other run's certificate has: the store outlives the test.
std::string UniqueName(const char* what) {
    return std::string("Prova Archivio ") + what + " " + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount64());
}

struct InStore {
    opi_test::TestIdentity identity;
    ~InStore() { opi_test::RemoveFromUserStore(identity.certificateDer); }
};

const platform::CertificateSummary* Listed(const std::vector<platform::CertificateSummary>& listed, const std::string& name) {
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& c) { return c.commonName == name; });
    return found == listed.end() ? nullptr : &*found;
}

TEST(StoreSigner, SignsWithACertificateOfTheUserStore) {
    const std::string name = UniqueName("Firma"), encryptionOnly = UniqueName("Cifratura");
    InStore signing{opi_test::MakeTestIdentity(name, "prova", {.keyUsage = "critical,digitalSignature,nonRepudiation"})};
    InStore other{opi_test::MakeTestIdentity(encryptionOnly, "prova", {.keyUsage = "keyEncipherment"})};
    // The one that signs last: Wine puts every imported key in one container.
    try {
        opi_test::AddToUserStore(other.identity.pkcs12, "prova");
        opi_test::AddToUserStore(signing.identity.pkcs12, "prova");
    } catch (const std::runtime_error& e) {
        FAIL() << "the test certificate cannot be imported: " << e.what();
    }

    const std::vector<platform::CertificateSummary> listed = platform::ListStoreCertificates();
    const platform::CertificateSummary* summary = Listed(listed, name);
    ASSERT_NE(summary, nullptr) << "the imported certificate is not listed";
    EXPECT_EQ(Listed(listed, encryptionOnly), nullptr) << "a certificate that does not sign is listed";

    // No PIN asked: a key in the software provider has none, so no window opens.
    std::unique_ptr<platform::Signer> signer = platform::OpenStoreSigner(name, platform::PinPrompt::Never);
    EXPECT_EQ(signer->CertificateDer(), signing.identity.certificateDer);
    std::string flow;
    try {
        flow = opi::SignFlow(Fixture("flusso-unsigned.xml"), "flusso.xml", *signer, "2025-03-10T11:00:00Z");
    } catch (const platform::AppError& e) {
        FAIL() << e.what();
    }
    const opi::FlowCheck check = opi::CheckFlow(platform::XmlDocument::Parse(flow, "flusso.xml"));
    ASSERT_EQ(check.signatures.size(), 1u);
    EXPECT_TRUE(check.Valid()) << check.signatures[0].detail;
    EXPECT_EQ(check.signatures[0].signer, name);

    // opitool, the certificate named by its thumbprint, no window.
    test_support::TempDir dir;
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath("src/tools/opitool");
    run.arguments = {"sign", dir.Write("flusso.xml", flow), "--certificato-archivio", summary->sha1, "--batch"};
    const test_support::ProgramResult signedRun = test_support::RunProgram(run);
    ASSERT_EQ(signedRun.exitCode, 0) << signedRun.err;
    const opi::FlowCheck twice = opi::CheckFlow(platform::XmlDocument::Parse(dir.Read("flusso.xml"), "flusso.xml"));
    ASSERT_EQ(twice.signatures.size(), 2u);
    EXPECT_TRUE(twice.Valid()) << twice.signatures[1].detail;

    run.arguments = {"certificati"};
    const test_support::ProgramResult listing = test_support::RunProgram(run);
    EXPECT_EQ(listing.exitCode, 0) << listing.err;
    EXPECT_NE(listing.out.find(name + "\n  Titolare: CN=" + name + "\n"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("  Impronta SHA-1: " + summary->sha1 + "\n"), std::string::npos) << listing.out;
    EXPECT_EQ(listing.out.find(encryptionOnly), std::string::npos) << listing.out;
}

// On Windows the import above puts the key in CNG's software key storage
// provider, so the signer reaches it through NCryptSignHash, as it reaches a
// card's minidriver. Wine (8.0) keeps no CNG keys: its PKCS#12 import puts the
// key in the CAPI provider (rsaenh), and its CryptAcquireCertificatePrivateKey
// returns a CAPI handle (key spec 3, both CAPI bits) even when asked for a CNG
// key only, so there the CAPI path signs.
TEST(StoreSigner, KeyIsReachedThroughCng) {
    const std::string name = UniqueName("Cng");
    InStore signing{opi_test::MakeTestIdentity(name, "prova")};
    ASSERT_NO_THROW(opi_test::AddToUserStore(signing.identity.pkcs12, "prova"));
    PCCERT_CONTEXT context = CertCreateCertificateContext(
        X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(signing.identity.certificateDer.data()),
        static_cast<DWORD>(signing.identity.certificateDer.size()));
    ASSERT_NE(context, nullptr);
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"MY");
    PCCERT_CONTEXT found = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, context, nullptr);
    CertFreeCertificateContext(context);
    ASSERT_NE(found, nullptr);
    HCRYPTPROV_OR_NCRYPT_KEY_HANDLE key = 0;
    DWORD spec = 0;
    BOOL release = FALSE;
    const BOOL cng = CryptAcquireCertificatePrivateKey(found, CRYPT_ACQUIRE_ONLY_NCRYPT_KEY_FLAG | CRYPT_ACQUIRE_SILENT_FLAG,
                                                       nullptr, &key, &spec, &release);
    const DWORD code = GetLastError();
    if (cng && release) {
        if (spec == CERT_NCRYPT_KEY_SPEC)
            NCryptFreeObject(key);
        else
            CryptReleaseContext(key, 0);
    }
    CertFreeCertificateContext(found);
    CertCloseStore(store, 0);
    if ((!cng || spec != CERT_NCRYPT_KEY_SPEC) && test_support::UnderWine())
        GTEST_SKIP() << "Wine keeps no CNG keys: CryptAcquireCertificatePrivateKey gives a CAPI key (spec " << spec
                     << ") even when asked for a CNG one only";
    ASSERT_TRUE(cng) << "error 0x" << std::hex << code;
    EXPECT_EQ(spec, CERT_NCRYPT_KEY_SPEC);
    const std::unique_ptr<platform::Signer> signer = platform::OpenStoreSigner(name, platform::PinPrompt::Never);
    const std::string flow = opi::SignFlow(Fixture("flusso-unsigned.xml"), "flusso.xml", *signer, "2025-03-10T11:00:00Z");
    EXPECT_TRUE(opi::CheckFlow(platform::XmlDocument::Parse(flow, "flusso.xml")).Valid());
}

}  // namespace
