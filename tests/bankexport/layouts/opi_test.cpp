// Mode "15" (OPI flows for SIOPE+) through the real program: the flows of
// generated lists validate against the bundled flow schema (but for the
// signature they do not have yet) and keep the writer's rules; every rule and
// every missing code refuses the list by name, writing nothing; the order
// check reports the same without writing.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>
#include <map>
#include <sstream>

#include "bank_test_support.h"
#include "opi_fixture.h"
#include "platform/xml/xml_signature.h"
#include "test_identity.h"
#include "platform/text/encoding.h"
#include "platform/xml/xml_document.h"
#include "shared/opi/flow_check.h"
#include "support/run_program.h"

namespace {

using namespace bank_test;
using namespace opi_fixture;

// A missing element reads as "", the same as an empty one, because pugixml's null nodes are
// harmless to query. Checks for absence therefore test the node itself. Where elements repeat, the
// first match is read.
std::string Text(const pugi::xml_node& node, const char* path) {
    return node.first_element_by_path(path).text().as_string();
}

TEST_F(OpiTest, MandatiAndReversaliWithOneOrManyBeneficiariesMakeOneValidFlow) {
    folder.AddList(12, TodayPacketDate(), {1, 2, 3}, {7});
    Row cash = Mandato("2", "42", "120");
    // The payment method is unchanged; the lack of an IBAN alone turns the expected type from SEPA
    // CREDIT TRANSFER to CASSA.
    cash.erase("IBAN");
    // Cut to cents the two settlements would give 10.00; rounded once they give the order's 10.01.
    folder.mandati.rows = {Mandato("1", "41", "450.8"), cash, Mandato("3", "43", "10.01")};
    folder.liquidazioni.rows = {Settlement("3", "3.336", "Anna"), Settlement("3", "6.674", "Luca")};
    folder.reversali.rows = {Reversale("7", "5", "35.5")};
    const auto run = Run("12");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::string> names = Flows();
    ASSERT_EQ(names.size(), 1u);
    // School code, year, list number, date and a six-digit counter. The year matches the
    // ESERCIZIO_FIN of the sample orders, so it stays 2024 whatever the day of the run; without a
    // saved counter the first flow is 1.
    const std::string id = "RMIC00000X-2024-12-" + TodayText("yyyymmdd") + "-000001";
    EXPECT_EQ(names[0], "OPI_" + id + "_BOZZA.xml");
    // Keep this vector alive to the end of the test: the nodes taken below are only handles into
    // its documents.
    const std::vector<pugi::xml_document> flows = ReadFlows();
    const pugi::xml_node flow = flows[0].child("flusso_ordinativi");
    const pugi::xml_node header = flow.child("testata_flusso");
    EXPECT_EQ(Text(header, "identificativo_flusso"), id);
    // This one comes from the orders' ABI_IST. Of the two general options, --id2 ends in
    // codice_ente and --id in codice_ente_BT, which are easy to swap.
    EXPECT_EQ(Text(header, "codice_ABI_BT"), "99999");
    EXPECT_EQ(Text(header, "codice_ente"), "ABC123");
    EXPECT_EQ(Text(header, "codice_istat_ente"), "000712345");
    EXPECT_EQ(Text(header, "codice_fiscale_ente"), "80000000002");
    EXPECT_EQ(Text(header, "codice_tramite_ente"), "A2A-12345678");
    EXPECT_EQ(Text(header, "codice_tramite_BT"), "A2A-87654321");
    EXPECT_EQ(Text(header, "codice_ente_BT"), "1234567");
    EXPECT_EQ(Text(flow, "esercizio"), "2024");

    std::vector<pugi::xml_node> mandati;
    for (pugi::xml_node m : flow.children("mandato")) mandati.push_back(m);
    ASSERT_EQ(mandati.size(), 3u);
    EXPECT_EQ(Text(mandati[0], "importo_mandato"), "450.80");
    EXPECT_EQ(Text(mandati[0], "data_mandato"), "2024-03-10");
    EXPECT_EQ(Text(mandati[0], "tipo_operazione"), "INSERIMENTO");
    EXPECT_EQ(Text(mandati[0], "informazioni_beneficiario/tipo_pagamento"), "SEPA CREDIT TRANSFER");
    EXPECT_EQ(Text(mandati[0], "informazioni_beneficiario/sepa_credit_transfer/iban"), kSepaIban);
    EXPECT_EQ(Text(mandati[0], "informazioni_beneficiario/beneficiario/anagrafica_beneficiario"),
              "Mario & Rossi <srl>");
    // CAUSALE and DETTAGLIO_CAUSALE are joined by a space, and the line break inside the detail
    // becomes a single space too.
    EXPECT_EQ(Text(mandati[0], "informazioni_beneficiario/causale"), "Fornitura carta e toner");
    EXPECT_EQ(Text(mandati[0], "informazioni_beneficiario/bollo/assoggettamento_bollo"), "ESENTE BOLLO");
    EXPECT_EQ(Text(mandati[1], "informazioni_beneficiario/tipo_pagamento"), "CASSA");
    EXPECT_FALSE(mandati[1].first_element_by_path("informazioni_beneficiario/sepa_credit_transfer"));

    // Each settlement becomes its own beneficiary block, numbered from 1. 3.336 rounds up to 3.34
    // and 6.674 down to 6.67, which together still make the order's 10.01.
    std::vector<std::pair<std::string, std::string>> payees;
    for (pugi::xml_node b : mandati[2].children("informazioni_beneficiario"))
        payees.emplace_back(Text(b, "progressivo_beneficiario"), Text(b, "importo_beneficiario"));
    EXPECT_EQ(payees, (std::vector<std::pair<std::string, std::string>>{{"1", "3.34"}, {"2", "6.67"}}));
    EXPECT_EQ(Text(mandati[2], "importo_mandato"), "10.01");
    EXPECT_EQ(Text(mandati[2], "informazioni_beneficiario/causale"), "Compenso Anna");

    const pugi::xml_node reversale = flow.child("reversale");
    EXPECT_EQ(Text(reversale, "importo_reversale"), "35.50");
    EXPECT_EQ(Text(reversale, "informazioni_versante/tipo_riscossione"), "CASSA");
    EXPECT_EQ(Text(reversale, "informazioni_versante/versante/codice_fiscale_versante"), "80000000002");
    EXPECT_FALSE(flow.first_element_by_path("mandato/dati_a_disposizione_ente_mandato_MIUR"))
        << "no school table gives the commitment numbers";

    // The codes and the counter are kept for the next export.
    const std::string settings = Settings();
    // The codes were given only as options, so finding them here proves that the export saved
    // them.
    for (const char* line : {"CodiceSIOPE=000712345", "TramiteEnte=A2A-12345678", "TramiteBanca=A2A-87654321",
                             "IdentificativoEnte=ABC123", "ProgressivoFlusso=1"}) {
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;
    }
}

TEST_F(OpiTest, ListPastTheSizeLimitBecomesSeveralNumberedFlowsAndTheCounterGoesOn) {
    std::vector<int64_t> ids;
    for (int i = 1; i <= 400; ++i) {
        ids.push_back(i);
        Row m = Mandato(std::to_string(i), std::to_string(i), "1.5");
        // Long text makes the 400 orders outgrow one flow, yet 120 characters stay under the 140
        // that R12 allows for a SEPA transfer.
        m["CAUSALE"] = std::string(120, 'x');
        folder.mandati.rows.push_back(m);
    }
    folder.AddList(3, TodayPacketDate(), ids, {});
    // The saved number is the last one used, so the first flow of this run takes 42.
    WriteSettings("ProgressivoFlusso=41\r\n");
    ASSERT_EQ(Run("3").exitCode, 0);

    const std::vector<std::string> names = Flows();
    ASSERT_GE(names.size(), 2u);
    size_t orders = 0;
    // Runs on across the flows without a reset, so an order lost, repeated or moved at a split
    // shows up as a wrong number.
    int64_t number = 1;
    std::vector<pugi::xml_document> flows = ReadFlows();
    for (size_t i = 0; i < flows.size(); ++i) {
        // The expected counter puts four zeros before the number, "42" to "000042", which gives
        // six digits only while the number has two.
        const pugi::xml_node flow = flows[i].child("flusso_ordinativi");
        EXPECT_EQ(Text(flow, "testata_flusso/identificativo_flusso"),
                  "RMIC00000X-2024-3-" + TodayText("yyyymmdd") + "-" + std::to_string(42 + i).insert(0, 4, '0'));
        for (pugi::xml_node m : flow.children("mandato")) {
            EXPECT_EQ(m.child("numero_mandato").text().as_llong(), number++) << "in list order";
            ++orders;
        }
    }
    EXPECT_EQ(orders, 400u);
    // The counter moves on by one for each flow, not for each export: three flows after 41 leave
    // 44.
    EXPECT_NE(Settings().find("ProgressivoFlusso=" + std::to_string(41 + names.size())), std::string::npos);
}

// One way to make a sound list fail. setUp runs when the default mandato is already in the table,
// so a case only has to spoil what it tests.
struct Refusal {
    std::string name;
    std::string expected;  // in the message, the log or the check's report
    std::function<void(BankFolder&)> setUp;
    // Cases that leave this out run with valid codes. It comes before checkFinds, so a case that
    // sets the latter must name the codes as well.
    std::vector<std::string> codes = kCodes;
    // The order check has no destination folder to find a used identifier in.
    bool checkFinds = true;
};

// Replaces the value that follows the option. An option not found leaves the codes as they are,
// and the case would then run with valid ones.
std::vector<std::string> CodesWith(const std::string& option, const std::string& value) {
    std::vector<std::string> codes = kCodes;
    for (size_t i = 0; i + 1 < codes.size(); i += 2) {
        if (codes[i] == option) codes[i + 1] = value;
    }
    return codes;
}

// Drops the option together with its value, so the remaining pairs stay aligned.
std::vector<std::string> CodesWithout(const std::string& option) {
    std::vector<std::string> codes;
    for (size_t i = 0; i + 1 < kCodes.size(); i += 2) {
        if (kCodes[i] != option) codes.insert(codes.end(), {kCodes[i], kCodes[i + 1]});
    }
    return codes;
}

void SetMandato(BankFolder& f, const std::string& column, const std::string& value) { f.mandati.rows[0][column] = value; }

const std::vector<Refusal> kRefusals = {
    {"R1", "R1: importo del mandato diverso dalla somma dei beneficiari (10.00)", [](BankFolder& f) {
         // The amounts add up to 10.00, one cent less than the 10.01 set on the order.
         f.liquidazioni.rows = {Settlement("1", "3.33", "Anna"), Settlement("1", "6.67", "Luca")};
         SetMandato(f, "IMPORTO", "10.01");
     }},
    {"R5", "R5: importo non superiore a zero", [](BankFolder& f) { SetMandato(f, "IMPORTO", "0.004"); }},
    {"R6", "R6: mandato numero 41 presente più volte nella distinta", [](BankFolder& f) {
         // A different ID_MANDATO with the number of the first order: the clash is on the number,
         // not on the key.
         f.mandati.rows.push_back(Mandato("2", "41", "5"));
     }},
    {"R8 (one treasurer per flow)", "R8: ordinativi per tesorieri diversi nella stessa distinta", [](BankFolder& f) {
         // Number and amount are sound, which leaves the treasurer, 03069 against 99999, as the
         // only conflict.
         Row other = Mandato("2", "42", "5");
         other["ABI_IST"] = "03069";
         f.mandati.rows.push_back(other);
     }},
    {"R10 (IBAN)", "R10: IBAN con cifre di controllo errate",
     [](BankFolder& f) { SetMandato(f, "IBAN", "IT00L9999901000000000000001"); }},
    {"R10 (BIC)", "R10: bonifico estero senza BIC", [](BankFolder& f) { SetMandato(f, "ESTERA", "1"); }},
    {"R11", "R11: bonifico SEPA senza IBAN", [](BankFolder& f) {
         // Erasing the IBAN alone would make a valid cash payment. The setting forces the SEPA
         // type on payment method 1, the one Mandato uses, so the IBAN is really missed.
         f.mandati.rows[0].erase("IBAN");
         f.Temp().Write("install/usr/zel/xba/Banca.ini", "[Dati15]\r\nTipoPagamento1=SEPA CREDIT TRANSFER\r\n");
     }},
    {"R12 (too long)", "R12: causale di un bonifico SEPA più lunga di 140 caratteri (150)", [](BankFolder& f) {
         // The detail has to go, because it would be joined to the text and the message would no
         // longer say 150.
         SetMandato(f, "CAUSALE", std::string(150, 'c'));
         f.mandati.rows[0].erase("DETTAGLIO_CAUSALE");
     }},
    {"R12 (empty)", "R12: causale mancante", [](BankFolder& f) {
         // A lone space counts as no text, and without the detail nothing else can fill the
         // causale.
         SetMandato(f, "CAUSALE", " ");
         f.mandati.rows[0].erase("DETTAGLIO_CAUSALE");
     }},
    {"R14", "R14: tipo di pagamento non ammesso", [](BankFolder& f) {
         f.Temp().Write("install/usr/zel/xba/Banca.ini", "[Dati15]\r\nTipoPagamento1=COMPENSAZIONE\r\n");
     }},
    {"R15", "R15: ordinativo più grande di 180 KB", [](BankFolder& f) {
         // 300 settlements of 1 euro match this amount, so R1 stays quiet and the size is what
         // fails.
         SetMandato(f, "IMPORTO", "300");
         for (int i = 0; i < 300; ++i) {
             f.liquidazioni.rows.push_back(Settlement("1", "1", std::string(400, 'n')));
             // Settlement copies the name into OPERAZIONE; with 400 characters there the causale
             // would pass R12's limit of 140 as well.
             f.liquidazioni.rows.back()["OPERAZIONE"] = "Compenso";
         }
     }},
    {"R7", "R7: identificativo di flusso già usato", [](BankFolder& f) {
         // Takes the name that the first flow of this list would get. Only the name matters, the
         // content is not a flow.
         f.Temp().Write("dest/OPI_RMIC00000X-2024-12-" + TodayText("yyyymmdd") + "-000001_BOZZA.xml", "sent");
     },
     kCodes, false},
    {"stamp duty without a table", "bollo di 2.00 euro senza la voce", [](BankFolder& f) {
         SetMandato(f, "IMPORTO_BOLLO", "2");
     }},
    {"payee without a name", "nome del beneficiario mancante", [](BankFolder& f) { SetMandato(f, "RAG_SOC_BEN", ""); }},
    {"SIOPE code missing", "Manca il codice SIOPE dell'ente (codice_istat_ente), formato da 9 a 15 cifre. Si imposta "
                           "nella finestra (\"Codice SIOPE\"), con l'opzione --codice-siope o in Banca.ini, sezione "
                           "[Dati15], chiave CodiceSIOPE.",
     [](BankFolder&) {}, CodesWithout("--codice-siope")},
    {"A2A code malformed", "Non è valido il codice A2A del tramite della banca (codice_tramite_BT) \"A2A-123\"",
     [](BankFolder&) {}, CodesWith("--tramite-banca", "A2A-123")},
    {"intermediary missing", "Manca il codice A2A del tramite dell'ente (codice_tramite_ente)", [](BankFolder&) {},
     CodesWithout("--tramite-ente")},
    {"IPA code malformed", "Non è valido il codice IPA dell'ente (codice_ente) \"abc\"", [](BankFolder&) {},
     CodesWith("--id2", "abc")},
};

class OpiRefusalTest : public OpiTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(OpiRefusalTest, RefusedByNameWithNothingWritten) {
    const Refusal& refusal = GetParam();
    // Id 2 is listed although the base data has only mandato 1, so that cases about two orders
    // just add the row.
    folder.AddList(12, TodayPacketDate(), {1, 2}, {});
    folder.mandati.rows = {Mandato("1", "41", "12.5")};
    refusal.setUp(folder);
    // Read after setUp, because the R7 case puts a file of its own in the destination.
    const std::vector<std::string> before = Flows();

    const auto run = Run("12", {}, refusal.codes);
    // Exit code 1 stands for a list or code that was refused; the certificate and option errors
    // tested further down give 2.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(refusal.expected), std::string::npos) << run.err;
    EXPECT_EQ(Flows(), before) << "the destination stays as it was";
    // The working folder is searched as well, so a flow that was built and then abandoned there
    // would be noticed.
    for (const std::string& name : BankFolder::FilesIn(folder.Work(""))) {
        EXPECT_EQ(name.find("OPI_"), std::string::npos) << name;
    }
    // Cases with a missing or malformed code are checked on standard error only; the log is
    // expected when the data is at fault.
    if (refusal.codes == kCodes) {
        // The whole list of problems is in the log, which the editor shows.
        const std::vector<std::string> logs = folder.LogFiles();
        ASSERT_EQ(logs.size(), 1u);
        // Windows-1252, as the host's editor reads it.
        EXPECT_NE(platform::Cp1252ToUtf8(ReadBytes(folder.LogDir() + "/" + logs[0])).find(refusal.expected),
                  std::string::npos);
        EXPECT_NE(run.err.find("EDIT: "), std::string::npos);
    }
    EXPECT_EQ(Settings().find("ProgressivoFlusso"), std::string::npos) << "no identifier was spent";

    // The order check finds the same, writing nothing.
    if (!refusal.checkFinds) return;
    // Runs on the same folder after the refused export. Both streams are searched together, so a
    // case need not say which one carries its message.
    const auto check = Run("12", {"--check"}, refusal.codes);
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE((check.out + check.err).find(refusal.expected), std::string::npos) << check.out << check.err;
    EXPECT_EQ(Flows(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryRuleAndCode, OpiRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique: "R10 (IBAN)" becomes "R10__IBAN_". The cast
                             // matters because isalnum is undefined for negative char values.
                             std::string name;
                             for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST_F(OpiTest, CheckOfASoundListReportsNothingAndWritesNothing) {
    folder.AddList(12, TodayPacketDate(), {1}, {7});
    folder.mandati.rows = {Mandato("1", "41", "12.5")};
    folder.reversali.rows = {Reversale("7", "5", "35.5")};
    const auto check = Run("12", {"--check"});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // Only the column titles are left when there is no problem to list, so the comparison is with
    // the whole output.
    EXPECT_EQ(check.out, "Distinta;Tipo;Numero;Campo;Valore;Problema\r\n");
    EXPECT_TRUE(Flows().empty());
}

// With --pkcs12 every flow is signed before it is delivered, and named as signed;
// a wrong password stops before anything is read or written.
TEST_F(OpiTest, SignedExportDeliversVerifiedFlowsAndAWrongPasswordWritesNothing) {
    folder.AddList(12, TodayPacketDate(), {1}, {7});
    folder.mandati.rows = {Mandato("1", "41", "12.5")};
    folder.reversali.rows = {Reversale("7", "5", "35.5")};
    const std::string p12 = folder.Temp().Write("dsga.p12", opi_test::MakeTestIdentity("Maria Bianchi", "segreta").pkcs12);

    folder.standardInput = "sbagliata\n";
    const auto wrong = Run("12", {"--pkcs12", p12});
    // Exit code 2 separates a certificate that cannot be opened from a list refused for its data,
    // which gives 1.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("Password errata per il certificato \"" + p12 + "\""), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.err.find("sbagliata"), std::string::npos) << "the password is never shown";
    EXPECT_TRUE(Flows().empty());
    EXPECT_TRUE(folder.LogFiles().empty());
    EXPECT_EQ(Settings().find("ProgressivoFlusso"), std::string::npos);

    // A Windows line end this time: the "\r" must not be taken as part of the password.
    folder.standardInput = "segreta\r\n";
    const auto run = Run("12", {"--pkcs12", p12});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A signed flow has no "_BOZZA" in its name. The counter is still 1, since the failed attempt
    // used no number.
    EXPECT_EQ(Flows(), std::vector<std::string>{"OPI_RMIC00000X-2024-12-" + TodayText("yyyymmdd") + "-000001.xml"});
    for (const std::string& name : Flows()) {
        // Drafts are checked with allowance for the missing signature; here CheckFlow must find
        // neither a schema problem nor an invalid signature.
        const opi::FlowCheck check = opi::CheckFlow(platform::XmlDocument::Parse(ReadBytes(folder.Dest(name)), name));
        EXPECT_TRUE(check.schemaProblems.empty()) << opi::ProblemLines(check.schemaProblems);
        ASSERT_EQ(check.signatures.size(), 1u);
        EXPECT_TRUE(check.signatures[0].valid) << check.signatures[0].detail;
        EXPECT_EQ(check.signatures[0].signer, "Maria Bianchi");
    }

    folder.standardInput = "segreta\n";
    // Mode "2" gets codes of its own kind and the right password, so the option itself is what
    // stops the run.
    const auto otherMode = folder.Run("2", {"--lists", "12", "--id", "12345", "--id2", "7654321", "--pkcs12", p12});
    EXPECT_EQ(otherMode.exitCode, 2);
    EXPECT_NE(otherMode.err.find("--pkcs12: il modo \"2\" non scrive flussi da firmare."), std::string::npos)
        << otherMode.err;
}

// A certificate of the Windows store is named on the command line; whatever
// stops it (two certificates named, a mode without flows, no such
// certificate, or a system without the store) stops before anything is written.
TEST_F(OpiTest, AStoreCertificateThatCannotSignStopsTheExportBeforeAnythingIsWritten) {
    folder.AddList(12, TodayPacketDate(), {1}, {});
    folder.mandati.rows = {Mandato("1", "41", "12.5")};
    // The content is no PKCS#12 file at all. Naming two certificates has to be refused before this
    // one is opened, or the message would be a different one.
    const std::string p12 = folder.Temp().Write("dsga.p12", "non letto");
    const struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* message;  // nullptr: the store's own
    } cases[] = {
        {"both", {"--pkcs12", p12, "--certificato-archivio", "Bianchi"},
         "--pkcs12 e --certificato-archivio: indicare un solo certificato per la firma."},
        {"no such certificate", {"--certificato-archivio", "Nessun titolare con questo nome"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = Run("12", c.options);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        // The text for an unknown certificate depends on whether the system has a store, so that
        // case rests on the exit code and on nothing being written.
        if (c.message) EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(Flows().empty());
        EXPECT_TRUE(folder.LogFiles().empty());
        EXPECT_EQ(Settings().find("ProgressivoFlusso"), std::string::npos);
    }
    // The mode is refused before the certificate is looked up, so this message is the same on
    // every system.
    const auto otherMode =
        folder.Run("2", {"--lists", "12", "--id", "12345", "--id2", "7654321", "--certificato-archivio", "Bianchi"});
    EXPECT_EQ(otherMode.exitCode, 2);
    EXPECT_NE(otherMode.err.find("--certificato-archivio: il modo \"2\" non scrive flussi da firmare."),
              std::string::npos)
        << otherMode.err;
}

}  // namespace
