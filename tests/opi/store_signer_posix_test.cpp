// The user's certificate store is Windows' own: on Linux its signer and its
// listing say so, and nothing is signed.
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/xml/store_signer.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "test_identity.h"

namespace {

// Asks for the Windows certificate store on a system that has none, first through the library
// calls and then through opitool, and expects a refusal each time. This text is compared whole: as
// the exception's message, and as the program's standard error between "Errore: " and a newline.
constexpr char kWindowsOnly[] =
    "Il certificato dell'archivio di Windows (smart card) è disponibile solo su Windows: su questo sistema firmare con "
    "un file PKCS#12 (--pkcs12)";

TEST(StoreSigner, OnlyOnWindows) {
    try {
        platform::OpenStoreSigner("Maria Bianchi", platform::PinPrompt::Allowed);
        ADD_FAILURE() << "a store signer on Linux";
    } catch (const platform::AppError& e) {
        EXPECT_STREQ(e.what(), kWindowsOnly);
    }
    EXPECT_THROW(platform::ListStoreCertificates(), platform::AppError);

    test_support::TempDir dir;
    const std::string flow = dir.Write("flusso.xml", opi_test::Fixture("flusso-unsigned.xml"));
    // Both commands that need the store are run, signing and listing. The vector type is spelled
    // out because the loop cannot deduce an element type from bare nested braces.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"sign", flow, "--certificato-archivio", "Maria Bianchi", "--batch"},
          std::vector<std::string>{"certificati"}}) {
        test_support::ProgramRun run;
        run.program = test_support::BinaryPath("src/tools/opitool");
        run.arguments = arguments;
        const test_support::ProgramResult result = test_support::RunProgram(run);
        EXPECT_EQ(result.exitCode, 2) << arguments[0];
        EXPECT_EQ(result.err, std::string("Errore: ") + kWindowsOnly + "\n") << arguments[0];
    }
    // The refused signing had no --out, so the input itself would have been the file to change.
    EXPECT_EQ(dir.Read("flusso.xml"), opi_test::Fixture("flusso-unsigned.xml"));
}

}  // namespace
