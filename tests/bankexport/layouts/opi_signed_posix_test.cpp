// A flow bankexport signed, checked by an independent verifier: Debian's
// xmlsec1, trusting the test certificate.
#include <gtest/gtest.h>

#include "opi_fixture.h"
#include "test_identity.h"
#include "xmlsec1_verify.h"

namespace {

using namespace opi_fixture;

TEST_F(OpiTest, SignedFlowVerifiesWithXmlsec1) {
    folder.AddList(12, bank_test::TodayPacketDate(), {1}, {});
    folder.mandati.rows = {Mandato("1", "41", "12.5")};
    // The identity is split in two: the program signs with the PKCS#12 file, while the verifier is
    // given only the certificate.
    const opi_test::TestIdentity identity = opi_test::MakeTestIdentity("Maria Bianchi", "segreta");
    const std::string p12 = folder.Temp().Write("dsga.p12", identity.pkcs12);
    const std::string pem = folder.Temp().Write("dsga.pem", identity.certificatePem);
    // The program reads the password from standard input, as one line.
    folder.standardInput = "segreta\n";
    const auto run = Run("12", {"--pkcs12", p12});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(Flows().size(), 1u);
    const auto check = opi_test::Xmlsec1Verify(folder.Dest(Flows()[0]), pem, 1);
    EXPECT_EQ(check.exitCode, 0) << check.err;
    // Both references of the signature must match their digests; the exit code alone would not
    // show how many were covered.
    EXPECT_NE(check.err.find("SignedInfo References (ok/all): 2/2"), std::string::npos) << check.err;
}

}  // namespace
