// OPI flows against the bundled schema: the samples, broken flows with the
// line of their fault, and documents that try to load something from outside.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/xml/xml_document.h"
#include "shared/opi/flow_check.h"
#include "test_identity.h"

namespace {

using opi_test::Fixture;
using platform::XmlDocument;

std::vector<platform::XmlProblem> Validate(const std::string& bytes) {
    return opi::ValidateFlow(XmlDocument::Parse(bytes, "flusso.xml"));
}

int LineOf(const std::string& text, const std::string& fragment) {
    const size_t at = text.find(fragment);
    EXPECT_NE(at, std::string::npos) << fragment;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

TEST(FlowSchema, UnsignedSampleFailsOnlyForTheMissingSignature) {
    const auto problems = Validate(Fixture("flusso-unsigned.xml"));
    ASSERT_EQ(problems.size(), 1u) << opi::ProblemLines(problems);
    EXPECT_EQ(problems[0].line, 2) << "the root, which lacks its ds:Signature";
    EXPECT_EQ(problems[0].message.rfind("Non conforme allo schema: Element 'flusso_ordinativi': Missing child element(s)", 0), 0u)
        << problems[0].message;
}

// A draft may lack the signature and nothing else: a fault beside the
// missing signature is still found, at its own line.
TEST(FlowSchema, DraftValidationToleratesOnlyTheMissingSignature) {
    const std::string unsigned_ = Fixture("flusso-unsigned.xml");
    const auto draft = [](const std::string& bytes) {
        return opi::ValidateDraftFlow(XmlDocument::Parse(bytes, "flusso.xml"));
    };
    EXPECT_TRUE(draft(unsigned_).empty()) << opi::ProblemLines(draft(unsigned_));
    const std::string signed_ = Fixture("flusso-two-parallel-signatures.xml");
    EXPECT_TRUE(draft(signed_).empty()) << opi::ProblemLines(draft(signed_));

    std::string broken = unsigned_;
    const std::string abi = "<codice_ABI_BT>01030<";
    ASSERT_NE(broken.find(abi), std::string::npos);
    broken.replace(broken.find(abi), abi.size(), "<codice_ABI_BT>1030<");
    const auto problems = draft(broken);
    ASSERT_FALSE(problems.empty());
    for (const platform::XmlProblem& problem : problems) {  // one per facet it breaks
        EXPECT_EQ(problem.line, LineOf(broken, "<codice_ABI_BT>"));
        EXPECT_NE(problem.message.find("'codice_ABI_BT'"), std::string::npos) << problem.message;
    }

    // The root's content out of order: the placeholder must not hide it.
    std::string reordered = unsigned_;
    const size_t year = reordered.find("<esercizio>");
    const size_t yearEnd = reordered.find("</esercizio>") + std::string("</esercizio>").size();
    const std::string yearElement = reordered.substr(year, yearEnd - year);
    reordered.erase(year, yearEnd - year);
    reordered.insert(reordered.find("<testata_flusso>"), yearElement);
    EXPECT_FALSE(draft(reordered).empty());
}

TEST(FlowSchema, TwoSignatureSampleIsValidAndBothSignaturesVerify) {
    const opi::FlowCheck check = opi::CheckFlow(XmlDocument::Parse(Fixture("flusso-two-parallel-signatures.xml"), "f.xml"));
    EXPECT_TRUE(check.schemaProblems.empty()) << opi::ProblemLines(check.schemaProblems);
    ASSERT_EQ(check.signatures.size(), 2u);
    for (const platform::SignatureCheck& signature : check.signatures) {
        EXPECT_TRUE(signature.valid) << signature.detail;
        EXPECT_EQ(signature.signer, "ROSSI MARIO");
        EXPECT_NE(signature.detail.find("la catena del certificato fino a un'autorità qualificata non è verificata"),
                  std::string::npos);
    }
    EXPECT_TRUE(check.Valid());
}

// Each fault on the signed sample (whose signatures it breaks, which is not
// what the schema checks) is reported at the line of its element, once per
// rule it breaks.
TEST(FlowSchema, BrokenFlowsAreReportedWithTheirLine) {
    struct Case {
        const char* what;
        std::string from, to;
        std::string lineOf;  // the fragment of the result whose line the problem names
        std::string says;
    };
    const std::vector<Case> cases{
        {"ABI code of four digits", "<codice_ABI_BT>01030<", "<codice_ABI_BT>1030<", "<codice_ABI_BT>", "'codice_ABI_BT'"},
        {"three decimals", "<importo_mandato>1220.00<", "<importo_mandato>1220.001<", "<importo_mandato>", "'importo_mandato'"},
        {"payment type outside the list", "<tipo_pagamento>SEPA CREDIT TRANSFER<", "<tipo_pagamento>BONIFICO<",
         "<tipo_pagamento>", "'tipo_pagamento'"},
        {"financial year missing", "<esercizio>2025</esercizio>", "", "  <mandato>", "'mandato'"},
        {"element unknown to the schema", "<causale>Saldo", "<nota>x</nota><causale>Saldo", "<nota>", "'nota'"},
        {"MIUR block without its commitment number", "<numero_impegno>000031</numero_impegno>", "",
         "<dati_a_disposizione_ente_mandato_MIUR>", "'dati_a_disposizione_ente_mandato_MIUR'"},
    };
    const std::string sample = Fixture("flusso-two-parallel-signatures.xml");
    for (const Case& c : cases) {
        std::string flow = sample;
        ASSERT_NE(flow.find(c.from), std::string::npos) << c.what;
        flow.replace(flow.find(c.from), c.from.size(), c.to);
        const auto problems = Validate(flow);
        ASSERT_FALSE(problems.empty()) << c.what;
        for (const platform::XmlProblem& problem : problems) {
            EXPECT_EQ(problem.line, LineOf(flow, c.lineOf)) << c.what << ": " << problem.message;
            EXPECT_NE(problem.message.find(c.says), std::string::npos) << c.what << ": " << problem.message;
            EXPECT_EQ(problem.message.rfind("Non conforme allo schema: ", 0), 0u);
        }
    }
}

// Nothing outside the document is read: no DTD and its entities (a file of
// the machine, an address), and a document that is not a flow or not XML is
// told apart from a flow that breaks the schema.
TEST(FlowSchema, DocumentsThatAreNotFlowsAreRefused) {
    const std::string flow = Fixture("flusso-unsigned.xml");
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string body = flow.substr(declaration.size());
    struct Case {
        const char* what;
        std::string bytes;
        std::string says;
    };
    const std::vector<Case> cases{
        {"external entity", declaration + "<!DOCTYPE flusso_ordinativi [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n" + body,
         "DOCTYPE"},
        {"external DTD", declaration + "<!DOCTYPE flusso_ordinativi SYSTEM \"http://127.0.0.1:9/opi.dtd\">\n" + body, "DOCTYPE"},
        {"cut short", flow.substr(0, flow.size() / 2), "(riga "},
        {"empty", "", "non è un documento XML valido"},
    };
    for (const Case& c : cases) {
        try {
            XmlDocument::Parse(c.bytes, "flusso.xml");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const platform::AppError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Il file \"flusso.xml\" non è un documento XML valido", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
    try {
        opi::RequireFlow(XmlDocument::Parse("<flusso_giornale/>", "giornale.xml"));
        ADD_FAILURE() << "another root accepted";
    } catch (const platform::AppError& e) {
        EXPECT_STREQ(e.what(), "Il file \"giornale.xml\" non è un flusso di ordinativi OPI (elemento radice "
                               "\"flusso_giornale\" invece di \"flusso_ordinativi\")");
    }
}

}  // namespace
