/*
 * Supplies the shared ground for tests that export mode "15" flows: sample rows, a full set of
 * codes, and a fixture that runs the program in a folder of its own. A test fills the folder's
 * tables and settings first, then calls Run, then reads the results back through Flows, ReadFlows
 * or Settings. The sample orders agree with each other on treasurer, year and codes, so a test can
 * spoil one value and expect one complaint.
 */
#pragma once
// Mode "15" run through the real program: a school, lists of mandati and
// reversali as the host hands them over, the school's codes as options.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bank_test_support.h"
#include "platform/xml/xml_document.h"
#include "shared/opi/flow_check.h"

namespace opi_fixture {

using bank_test::BankFolder;
using bank_test::Row;

// The check digits "12" have to stay right for this account, or each order built by Mandato would
// be refused for its IBAN.
inline const std::string kSepaIban = "IT12L9999901000000000000001";

// Binary mode keeps line ends and encoding as written. A file that cannot be opened gives "", so a
// search in absent settings simply finds nothing.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the bundled flow schema refuses in an unsigned flow, but its missing signature; "" when valid.
inline std::string SchemaErrors(const std::string& flow) {
    return opi::ProblemLines(opi::ValidateDraftFlow(platform::XmlDocument::Parse(flow, "flusso.xml")));
}

// The line break in the detail and the "&" and "<" in the name are there to test joining and
// escaping. Erase "IBAN" to get a cash payment.
inline Row Mandato(const std::string& id, const std::string& number, const std::string& amount) {
    return {{"ID_MANDATO", id},        {"ABI_IST", "99999"},       {"ESERCIZIO_FIN", "2024"},
            {"COD_MOV", number},       {"DATA_EMISSIONE", "20240310"}, {"IMPORTO", amount},
            {"IMPORTO_BOLLO", "0"},    {"BOLLO", "1"},             {"MOD_PAGAM", "1"},
            {"CAUSALE", "Fornitura"},  {"DETTAGLIO_CAUSALE", "carta\r\ne toner"},
            {"COD_FISC_BEN", "RSSMRA80A01H501U"}, {"RAG_SOC_BEN", "Mario & Rossi <srl>"},
            {"INDIRIZZO_BEN", "Via Verdi 2"}, {"CAP_BEN", "00100"}, {"COMUNE_BEN", "Roma"}, {"PROV_BEN", "RM"},
            {"IBAN", kSepaIban},       {"ESTERA", "0"}};
}

inline Row Reversale(const std::string& id, const std::string& number, const std::string& amount) {
    return {{"ID_REVERSALE", id},     {"ABI_IST", "99999"},  {"ESERCIZIO_FIN", "2024"}, {"COD_MOV", number},
            {"DATA_EMISSIONE", "20240311"}, {"IMPORTO", amount}, {"IMPORTO_BOLLO", "0"}, {"BOLLO", "1"},
            {"MOD_PAGAM", "1"},       {"CAUSALE", "Contributo"}, {"COD_FISC_BEN", "80000000002"},
            {"RAG_SOC_BEN", "Comune di Prova"}, {"INDIRIZZO_BEN", "Piazza 1"}, {"CAP_BEN", "00100"},
            {"COMUNE_BEN", "Roma"}};
}

// One row is one beneficiary of the mandato it names. When rows exist for an order, their amounts
// must add up to its IMPORTO.
inline Row Settlement(const std::string& mandato, const std::string& amount, const std::string& name) {
    return {{"ID_MANDATO", mandato}, {"Importo", amount}, {"Importo_Bollo", "0"}, {"ID_BOLLO", "1"},
            {"IBAN", "IT55R9999902000000000000002"}, {"CF_DESTINATARIO", "RSSMRA80A01H501U"},
            {"DESC_DESTINATARIO", name}, {"IND_DESTINATARIO", "Via Roma 1"}, {"CAP_DESTINATARIO", "00100"},
            {"COM_DESTINATARIO", "Roma"}, {"OPERAZIONE", "Compenso " + name}};
}

// Options and values alternate, and helpers elsewhere walk this list two at a time, so keep the
// pairs whole.
inline const std::vector<std::string> kCodes = {"--id",           "1234567",      "--id2",         "ABC123",
                                         "--codice-siope", "000712345",    "--tramite-ente", "A2A-12345678",
                                         "--tramite-banca", "A2A-87654321"};

class OpiTest : public ::testing::Test {
protected:
    void SetUp() override { folder.SetSchool("RMIC00000X", "Istituto Comprensivo Prova", "80000000002"); }

    test_support::ProgramResult Run(const std::string& lists, std::vector<std::string> more = {},
                                    std::vector<std::string> codes = kCodes) {
        std::vector<std::string> args{"--lists", lists};
        args.insert(args.end(), codes.begin(), codes.end());
        args.insert(args.end(), more.begin(), more.end());
        return folder.Run("15", args);
    }

    std::vector<std::string> Flows() const { return folder.DestFiles(); }

    // Every flow in the destination validated and parsed.
    std::vector<pugi::xml_document> ReadFlows() {
        // The checks are EXPECTs, so a refused flow is reported by name and the rest are still
        // read. Each document keeps its own copy of the text, since bytes ends with the loop step.
        std::vector<pugi::xml_document> documents;
        for (const std::string& name : Flows()) {
            const std::string bytes = ReadBytes(folder.Dest(name));
            EXPECT_EQ(SchemaErrors(bytes), "") << name;
            EXPECT_LE(bytes.size(), 184000u) << name;
            documents.emplace_back().load_string(bytes.c_str());
        }
        return documents;
    }

    std::string Settings() const { return ReadBytes(folder.SettingsFile()); }
    // Call it before Run. The section line is added here; the caller ends each line with "\r\n".
    void WriteSettings(const std::string& lines) const {
        folder.Temp().Write("install/usr/zel/xba/Banca.ini", "[Dati15]\r\n" + lines);
    }

    BankFolder folder;
};

}  // namespace opi_fixture
