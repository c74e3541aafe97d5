/*
 * Turns the Model K document into the balance-sheet records of the package. A fixed table pairs
 * each side and code with functions that pick values out of the bound document; ModelKRecords
 * walks it in order, adds up the picked values and formats one record per line. The table alone
 * decides which lines exist and how they are ordered, whatever the order of elements in the
 * document.
 */
#include "miurexport/final_accounts_model_k.h"

#include "miurexport/flow_text.h"
#include "miurexport/model_k.h"

namespace miurexport {
namespace {

using ModelK = TXMLROOT_MODELLO_KType;
using Source = TXMLValoriKType (*)(const ModelK&);

// A balance-sheet line and the element(s) it adds up. The liabilities side
// reuses three asset codes: side and code together name a line.
struct ModelKLine {
    // "A" marks assets and "P" liabilities. A01001, A02001 and A02002 occur on both sides, so a
    // lookup by code alone would be ambiguous.
    const char* side;
    const char* code;
    // More than one entry means that the line is the sum of those elements, as in A03001 with
    // three.
    std::vector<Source> sources;
};

// Makes a lambda without captures, which converts to the plain function pointer Source. The stated
// return type makes it return a value and not a reference into the document.
#define MX_K(path) [](const ModelK& k) -> TXMLValoriKType { return k.path; }

// DEFICIT_PATRIMONIALE and CONSISTENZA_PATRIMONIALE are not exported.
const std::vector<ModelKLine>& ModelKLines() {
    // Built once, on the first call. The order of the entries is the order of the records in the
    // file, so moving an entry changes the output.
    static const std::vector<ModelKLine> lines = {
        {"A", "A01001", {MX_K(IMMOBILIZZAZIONI().IMMATERIALI().DIRITTI_BREVETTO())}},
        {"A", "A01002", {MX_K(IMMOBILIZZAZIONI().IMMATERIALI().CONCESSIONI())}},
        {"A", "A01003", {MX_K(IMMOBILIZZAZIONI().IMMATERIALI().ALTRE())}},
        {"A", "A02001", {MX_K(IMMOBILIZZAZIONI().MATERIALI().TERRENI())}},
        {"A", "A02002", {MX_K(IMMOBILIZZAZIONI().MATERIALI().IMPIANTI())}},
        {"A", "A02003", {MX_K(IMMOBILIZZAZIONI().MATERIALI().ATTREZZATURE())}},
        {"A", "A02004", {MX_K(IMMOBILIZZAZIONI().MATERIALI().MEZZI())}},
        {"A", "A02005", {MX_K(IMMOBILIZZAZIONI().MATERIALI().IMMOBILIZZAZIONI_ACCONTI())}},
        {"A", "A02006", {MX_K(IMMOBILIZZAZIONI().MATERIALI().ALTRI_BENI())}},
        {"A", "A03001", {MX_K(IMMOBILIZZAZIONI().FINANZIARIE().CONSORZI()),
                         MX_K(IMMOBILIZZAZIONI().FINANZIARIE().RETI_SCUOLE()),
                         MX_K(IMMOBILIZZAZIONI().FINANZIARIE().ALTRE_PARTECIPAZIONI())}},
        {"A", "A03002", {MX_K(IMMOBILIZZAZIONI().FINANZIARIE().STATO()),
                         MX_K(IMMOBILIZZAZIONI().FINANZIARIE().ALTRI())}},
        {"A", "B01001", {MX_K(DISPONIBILITA().RIMANENZE().MATERIE_PRIME())}},
        {"A", "B01002", {MX_K(DISPONIBILITA().RIMANENZE().PRODOTTI_SEMILAVORATI())}},
        {"A", "B01003", {MX_K(DISPONIBILITA().RIMANENZE().PRODOTTI_FINITI())}},
        {"A", "B02001", {MX_K(DISPONIBILITA().CREDITI().STATO())}},
        {"A", "B02002", {MX_K(DISPONIBILITA().CREDITI().ALTRI())}},
        {"A", "B03001", {MX_K(DISPONIBILITA().ATTIVITA_FINANZIARIE().TITOLI_STATO())}},
        {"A", "B03002", {MX_K(DISPONIBILITA().ATTIVITA_FINANZIARIE().ALTRI_TITOLI())}},
        {"A", "B04001", {MX_K(DISPONIBILITA().DISPONIBILITA_LIQUIDE().DEPOSITI_BANCARI())}},
        {"P", "A01001", {MX_K(DEBITI().LUNGOTERMINE().DEBITIVERSOBANCHE())}},
        {"P", "A02001", {MX_K(DEBITI().RESIDUIPASSIVI().STATO())}},
        {"P", "A02002", {MX_K(DEBITI().RESIDUIPASSIVI().ALTRI())}},
    };
    return lines;
}

#undef MX_K

}  // namespace

std::vector<std::string> ModelKRecords(const std::string& lead, std::string_view modelKText) {
    XmlDocument document;
    document.LoadFromText(modelKText);
    // Bound once, then read by every source function below.
    const ModelK modelK = BindModelloK(document);

    std::vector<std::string> records;
    for (const ModelKLine& line : ModelKLines()) {
        // Both totals restart at zero for each line. If the three elements of A03001 open at 100,
        // 50 and 25, the line gets 175; a line with one source keeps that element's amount.
        double iniziali = 0;
        double variazioni = 0;
        for (Source source : line.sources) {
            const TXMLValoriKType values = source(modelK);
            iniziali += ModelAmount(values.Iniziali());
            variazioni += ModelAmount(values.Variazioni());
        }
        // Records gather in memory and are returned together, so a value that throws halfway
        // leaves the caller with no partial list to write.
        records.push_back(
            FlowRecord().Raw(lead).Text(line.side).Text(line.code).Amount(iniziali).Amount(variazioni).Line());
    }
    return records;
}

}  // namespace miurexport
