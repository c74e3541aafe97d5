// opitool as a user runs it: its exit statuses, the password on standard
// input, and no file written when signing fails.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "test_identity.h"

namespace {

using opi_test::Fixture;

// Starts the built opitool as a separate process and judges it by exit status, output streams and
// the files it leaves. In these tests status 0 means success, 1 a negative verdict from validate
// or verify, and 2 a command that could not be carried out. The optional input is the text for
// standard input, which carries the password when signing. Steps within a test share one temporary
// directory and build on files written earlier, so their order matters.
test_support::ProgramResult Opitool(std::vector<std::string> arguments, std::optional<std::string> input = std::nullopt) {
    test_support::ProgramRun run;
    run.program = test_support::BinaryPath("src/tools/opitool");
    run.arguments = std::move(arguments);
    run.standardInput = std::move(input);
    return test_support::RunProgram(run);
}

TEST(Opitool, ValidateTellsConformingFromNot) {
    test_support::TempDir dir;
    const auto bad = Opitool({"validate", dir.Write("flusso.xml", Fixture("flusso-unsigned.xml"))});
    EXPECT_EQ(bad.exitCode, 1) << bad.err;
    EXPECT_NE(bad.out.find("non è conforme allo schema OPI OPI_FLUSSO_ORDINATIVI_V_1_7_1.xsd:\nriga 2: Non conforme allo schema: "),
              std::string::npos)
        << bad.out;
    const auto good = Opitool({"validate", dir.Write("firmato.xml", Fixture("flusso-two-parallel-signatures.xml"))});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    // A draft may lack its signature, and nothing more.
    const auto draft = Opitool({"validate", "--bozza", dir.File("flusso.xml")});
    // The same file that gave status 1 above: only --bozza makes the difference.
    EXPECT_EQ(draft.exitCode, 0) << draft.out << draft.err;
    EXPECT_NE(draft.out.find("(come bozza: la firma può mancare)"), std::string::npos) << draft.out;
    std::string broken = Fixture("flusso-unsigned.xml");
    broken.replace(broken.find("<codice_ABI_BT>01030<"), 21, "<codice_ABI_BT>1030<");
    const auto brokenDraft = Opitool({"validate", "--bozza", dir.Write("bozza.xml", broken)});
    EXPECT_EQ(brokenDraft.exitCode, 1);
    EXPECT_NE(brokenDraft.out.find("riga 4: Non conforme allo schema: Element 'codice_ABI_BT'"), std::string::npos)
        << brokenDraft.out;
    // The root is never closed, so there is no document to validate: status 2 and a message on
    // standard error, where a flow that breaks the schema gives 1 and its report on standard
    // output.
    const auto notXml = Opitool({"validate", dir.Write("rotto.xml", "<flusso_ordinativi>")});
    EXPECT_EQ(notXml.exitCode, 2);
    EXPECT_EQ(notXml.err.rfind("Errore: Il file \"" + dir.File("rotto.xml") + "\" non è un documento XML valido", 0), 0u)
        << notXml.err;
}

TEST(Opitool, SignsWithThePasswordOnStandardInputThenVerifies) {
    test_support::TempDir dir;
    const std::string flow = dir.Write("flusso.xml", Fixture("flusso-unsigned.xml"));
    const std::string p12 = dir.Write("dsga.p12", opi_test::MakeTestIdentity("Maria Bianchi", "segreta").pkcs12);

    const auto wrong = Opitool({"sign", flow, "--pkcs12", p12, "--out", dir.File("firmato.xml")}, "sbagliata\n");
    EXPECT_EQ(wrong.exitCode, 2);
    // Compared whole, so nothing else may appear on standard error.
    EXPECT_EQ(wrong.err, "Errore: Password errata per il certificato \"" + p12 + "\"\n");
    // This must come before the successful run, which writes to the same name.
    EXPECT_FALSE(dir.Exists("firmato.xml"));

    // The password ends in CR LF here and in LF elsewhere; both must open the certificate, so
    // neither line ending may count as part of it.
    const auto signedRun = Opitool({"sign", flow, "--pkcs12", p12, "--out", dir.File("firmato.xml")}, "segreta\r\n");
    ASSERT_EQ(signedRun.exitCode, 0) << signedRun.err;
    EXPECT_EQ(dir.Read("flusso.xml"), Fixture("flusso-unsigned.xml")) << "--out leaves the flow as it was";
    const auto verified = Opitool({"verify", dir.File("firmato.xml")});
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_EQ(verified.out.rfind("Schema: conforme allo schema OPI OPI_FLUSSO_ORDINATIVI_V_1_7_1.xsd\nFirma 1: Maria Bianchi: "
                                 "firma XAdES valida, verificata con il certificato contenuto nella firma; la catena del "
                                 "certificato fino a un'autorità qualificata non è verificata\n",
                                 0),
              0u)
        << verified.out;

    // Without --out the flow itself takes the signature; verify fails once it is changed.
    ASSERT_EQ(Opitool({"sign", flow, "--pkcs12", p12}, "segreta\n").exitCode, 0);
    // Read back from the input path, since the run without --out wrote the signed flow there.
    std::string changed = dir.Read("flusso.xml");
    // 1220.00 becomes 1320.00, seven characters for seven, still a well-formed amount, so the
    // signature is what must notice the change.
    changed.replace(changed.find("1220.00"), 7, "1320.00");
    dir.Write("flusso.xml", changed);
    const auto broken = Opitool({"verify", flow});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.out.find("Firma 1: Maria Bianchi: firma non valida: il documento o la firma sono cambiati dopo la firma"),
              std::string::npos)
        << broken.out;

    // A flow without signatures fails verification too. The newline before "Firme" in the expected
    // text requires it to start a line of its own.
    const auto unsignedVerify = Opitool({"verify", dir.Write("nuovo.xml", Fixture("flusso-unsigned.xml"))});
    EXPECT_EQ(unsignedVerify.exitCode, 1);
    EXPECT_NE(unsignedVerify.out.find("\nFirme: nessuna\n"), std::string::npos) << unsignedVerify.out;
    EXPECT_EQ(Opitool({"sign", flow}).exitCode, 2) << "no certificate named";
    const auto both = Opitool({"sign", flow, "--pkcs12", p12, "--certificato-archivio", "Maria"}, "segreta\n");
    EXPECT_EQ(both.exitCode, 2) << "a file and the store at once";
    // By now the flow carries a broken signature, which could stop signing as well. The start of
    // the message shows that the arguments were what was refused.
    EXPECT_EQ(both.err.rfind("Argomenti non validi", 0), 0u) << both.err;
}

}  // namespace
