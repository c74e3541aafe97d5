// The last check before a flow is delivered: a flow the program wrote that the
// schema refuses is reported as the program's own fault, with libxml2's first
// problems; a draft is let through without its signature, and only without it.
#include <gtest/gtest.h>

#include "bankexport/layouts/opi_schema_check.h"
#include "platform/files/textfile.h"
#include "support/run_program.h"

namespace {

std::string Sample(const std::string& name) {
    return platform::ReadFileBytes(test_support::SourcePath("tests/opi/fixtures/" + name));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(OpiSchemaCheck, OnlyAFlowTheSchemaTakesPasses) {
    const std::string draft = Sample("flusso-unsigned.xml");
    const std::string signedFlow = Sample("flusso-two-parallel-signatures.xml");
    struct Case {
        const char* what;
        std::string xml;
        bool signedFlow;
        std::vector<std::string> says;  // empty: no fault
    };
    const std::vector<Case> cases{
        {"a draft lacking only its signature", draft, false, {}},
        {"a signed flow", signedFlow, true, {}},
        {"a draft with a malformed code", Replaced(draft, "<codice_ABI_BT>01030<", "<codice_ABI_BT>1030<"), false,
         {"\"OPI_X_BOZZA.xml\" scritto dal programma non è conforme allo schema OPI (OPI_FLUSSO_ORDINATIVI_V_1_7_1.xsd) "
          "e non è stato consegnato",
          "Il difetto è del programma, non dei dati della scuola", "riga 4: Non conforme allo schema: Element 'codice_ABI_BT'"}},
        {"a flow to sign without its signature", draft, true, {"Missing child element(s)"}},
        {"a flow that is not XML", "<flusso_ordinativi>", false, {"non è un documento XML valido"}},
        {"another document", "<altro/>", false, {"non è un flusso di ordinativi OPI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string fault = bankexport::FlowSchemaFault("OPI_X_BOZZA.xml", c.xml, c.signedFlow);
        if (c.says.empty()) {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_NE(fault.find("Errore interno del programma"), std::string::npos) << fault;
        }
        for (const std::string& text : c.says) EXPECT_NE(fault.find(text), std::string::npos) << fault;
    }
}

TEST(OpiSchemaCheck, AFaultShowsTheFirstProblemsAndCountsTheRest) {
    // Two problems of the code's length and pattern, one of each amount with three decimals: more than shown.
    std::string flow = Replaced(Sample("flusso-unsigned.xml"), "<codice_ABI_BT>01030<", "<codice_ABI_BT>1030<");
    for (size_t at = flow.find(".00<"); at != std::string::npos; at = flow.find(".00<", at)) flow.replace(at, 4, ".001<");
    const std::string fault = bankexport::FlowSchemaFault("OPI_X_BOZZA.xml", flow, false);
    size_t lines = 0;
    for (size_t at = fault.find("riga "); at != std::string::npos; at = fault.find("riga ", at + 1)) ++lines;
    EXPECT_EQ(lines, 5u) << fault;
    EXPECT_NE(fault.find("... e altri 1 problemi."), std::string::npos) << fault;
}

}  // namespace
