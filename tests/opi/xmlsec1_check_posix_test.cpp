// What opitool signs, checked by an independent verifier: Debian's xmlsec1,
// trusting the test certificate, each signature of the file on its own.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "test_identity.h"
#include "xmlsec1_verify.h"

namespace {

using opi_test::Fixture;
using opi_test::Xmlsec1Verify;

struct Signer {
    std::string name, password;
    opi_test::TestIdentity identity;
};

test_support::ProgramResult Execute(const std::string& program, std::vector<std::string> arguments,
                                std::optional<std::string> input = std::nullopt) {
    test_support::ProgramRun run;
    run.program = program;
    run.arguments = std::move(arguments);
    run.standardInput = std::move(input);
    return test_support::RunProgram(run);
}

// Both signers sign the same file in turn, and after each signing the earlier signatures are
// verified again, so a second signature that spoils the first is caught.
TEST(Xmlsec1Check, AcceptsOneAndTwoSignaturesAndRefusesAChangedFlow) {
    test_support::TempDir dir;
    const std::vector<Signer> signers{{"dsga", "segreta", opi_test::MakeTestIdentity("Maria Bianchi", "segreta")},
                                      {"dirigente", "altra", opi_test::MakeTestIdentity("Luca Verdi", "altra")}};
    const std::string flow = dir.Write("flusso.xml", Fixture("flusso-unsigned.xml"));
    const std::string opitool = test_support::BinaryPath("src/tools/opitool");
    for (size_t s = 0; s < signers.size(); ++s) {
        const std::string p12 = dir.Write(signers[s].name + ".p12", signers[s].identity.pkcs12);
        // The password travels on standard input, ended by a newline, and must be the one the
        // signer's PKCS#12 was made with.
        const auto signedRun = Execute(opitool, {"sign", flow, "--pkcs12", p12}, signers[s].password + "\n");
        ASSERT_EQ(signedRun.exitCode, 0) << signedRun.err;
        for (size_t n = 0; n <= s; ++n) {
            const std::string pem = dir.Write(signers[n].name + ".pem", signers[n].identity.certificatePem);
            // XPath positions count from 1, so after the second signing (s = 1) this checks
            // signatures 1 and 2, each against its own signer's certificate alone.
            const auto check = Xmlsec1Verify(flow, pem, static_cast<int>(n + 1));
            EXPECT_EQ(check.exitCode, 0) << "after " << s + 1 << " signature(s), signature " << n + 1 << ":\n" << check.err;
            // The exit code does not tell how many references were checked; each signature must
            // have two, both matching.
            EXPECT_NE(check.err.find("SignedInfo References (ok/all): 2/2"), std::string::npos) << check.err;
        }
    }
    std::string changed = dir.Read("flusso.xml");
    // Both texts have 13 characters, so swapping two letters leaves the XML well formed and only
    // the signed content different. If the text were absent, replace would throw
    // std::out_of_range.
    changed.replace(changed.find("Fornitore Srl"), 13, "Fornitore Spa");
    dir.Write("flusso.xml", changed);
    for (size_t n = 0; n < signers.size(); ++n) {
        const auto check = Xmlsec1Verify(flow, dir.File(signers[n].name + ".pem"), static_cast<int>(n + 1));
        EXPECT_NE(check.exitCode, 0) << "signature " << n + 1 << " still verifies";
    }
}

}  // namespace
