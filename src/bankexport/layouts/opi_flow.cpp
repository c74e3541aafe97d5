// The flow's elements as tables, in the schema's order. Each row names the
// element, where its value comes from (H: a host field, S: a school setting,
// C: computed) and the value; an optional element whose value is empty is
// left out, a group writes its own table. Names with "%o" and "%p" stand for
// both kinds of order: "numero_%o" is numero_mandato or numero_reversale,
// "anagrafica_%p" anagrafica_beneficiario or anagrafica_versante.
#include "bankexport/layouts/opi_flow.h"

#include <pugixml.hpp>

#include <functional>
#include <sstream>

namespace bankexport {
namespace {

// The words that differ between the two kinds of order, picked once for an order and handed down
// through its nested tables, so that its elements agree.
struct Words {
    std::string_view order, payee, type;
};
Words WordsOf(OrderKind kind) {
    return kind == OrderKind::Mandato ? Words{"mandato", "beneficiario", "tipo_pagamento"}
                                      : Words{"reversale", "versante", "tipo_riscossione"};
}

// Fills in a row's name: %o gives the order word, %p the payee word, %t the type word. For a
// reversale "numero_%o" becomes "numero_reversale" and "%t" alone becomes "tipo_riscossione". A
// '%' before another letter, or at the end, is copied as it stands.
std::string Expand(std::string_view name, const Words& words) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 1 < name.size() && (name[i + 1] == 'o' || name[i + 1] == 'p' || name[i + 1] == 't')) {
            out += name[i + 1] == 'o' ? words.order : name[i + 1] == 'p' ? words.payee : words.type;
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

enum class Presence { Required, Optional };
enum class Only { Both, Mandati, Reversali };

// One row of a table, with S the struct it reads from. A row must give either text or group: Write
// calls text whenever group is empty, and an empty std::function throws when called.
template <class S>
struct Element {
    std::string_view name;
    std::string_view source;  // where the value comes from; read by people, not by the code
    std::function<std::string(const S&)> text = {};
    // Read for text rows only; a group is left out through present.
    Presence presence = Presence::Required;
    Only only = Only::Both;
    std::function<void(pugi::xml_node, const S&, const Words&)> group = {};  // instead of text
    std::function<bool(const S&)> present = {};  // groups: written when true (empty: always)
};

template <class S>
using Table = std::vector<Element<S>>;

// The comparison serves both kinds at once: for a mandato, Mandati gives true == true and
// Reversali false == true; for a reversale the two results swap.
bool Applies(Only only, const Words& words) {
    if (only == Only::Both) return true;
    return (only == Only::Mandati) == (words.order == "mandato");
}

// Appends in table order, so moving a row moves its element in the XML. A group calls Write again
// on a table of its own, which is how one call for an order reaches its payees and their details.
template <class S>
void Write(pugi::xml_node parent, const Table<S>& table, const S& source, const Words& words) {
    for (const Element<S>& element : table) {
        if (!Applies(element.only, words)) continue;
        if (element.group) {
            // Tested before the node is appended, so that a skipped group leaves no empty element
            // behind.
            if (element.present && !element.present(source)) continue;
            element.group(parent.append_child(Expand(element.name, words).c_str()), source, words);
            continue;
        }
        const std::string value = element.text(source);
        // A Required value that is empty still gets its element, with no text in it.
        if (value.empty() && element.presence == Presence::Optional) continue;
        parent.append_child(Expand(element.name, words).c_str()).text().set(value.c_str());
    }
}

// No row depends on the kind of order and no name holds a placeholder, which is why Frame can
// write this table with blank Words.
const Table<OpiHeader> kHeader = {
    {"codice_ABI_BT", "H ABI_IST", [](const OpiHeader& h) { return h.abi; }},
    {"identificativo_flusso", "C school, year, list, date, counter of Banca.ini", [](const OpiHeader& h) { return h.flowId; }},
    {"data_ora_creazione_flusso", "C now", [](const OpiHeader& h) { return h.createdAt; }},
    {"codice_ente", "S IdentificativoEnte (IPA code)", [](const OpiHeader& h) { return h.bodyCode; }},
    {"descrizione_ente", "H NOME_SCUOLA", [](const OpiHeader& h) { return h.bodyName; }},
    {"codice_istat_ente", "S CodiceSIOPE", [](const OpiHeader& h) { return h.siopeCode; }},
    {"codice_fiscale_ente", "H COD_FISC of DATI_ISTITUTO.xml", [](const OpiHeader& h) { return h.bodyTaxCode; }},
    {"codice_tramite_ente", "S TramiteEnte", [](const OpiHeader& h) { return h.bodyIntermediary; }},
    {"codice_tramite_BT", "S TramiteBanca", [](const OpiHeader& h) { return h.bankIntermediary; }},
    {"codice_ente_BT", "S Identificativo", [](const OpiHeader& h) { return h.bodyCodeAtBank; }},
};

const Table<OpiPayee> kStamp = {
    {"assoggettamento_bollo", "S Bollo<BOLLO>, else from IMPORTO_BOLLO", [](const OpiPayee& p) { return p.stamp; }},
    {"causale_esenzione_bollo", "S EsenzioneBollo<BOLLO>", [](const OpiPayee& p) { return p.stampExemption; },
     Presence::Optional},
};

const Table<OpiPayee> kParty = {
    {"anagrafica_%p", "H RAG_SOC_BEN / DESC_DESTINATARIO", [](const OpiPayee& p) { return p.party.name; }},
    {"indirizzo_%p", "H INDIRIZZO_BEN / IND_DESTINATARIO", [](const OpiPayee& p) { return p.party.address; },
     Presence::Optional},
    {"cap_%p", "H CAP_BEN / CAP_DESTINATARIO", [](const OpiPayee& p) { return p.party.postalCode; }, Presence::Optional},
    {"localita_%p", "H COMUNE_BEN / COM_DESTINATARIO", [](const OpiPayee& p) { return p.party.town; },
     Presence::Optional},
    {"provincia_%p", "H PROV_BEN", [](const OpiPayee& p) { return p.party.province; }, Presence::Optional},
    {"partita_iva_%p", "H PIVA_BEN", [](const OpiPayee& p) { return p.party.vatNumber; }, Presence::Optional},
    {"codice_fiscale_%p", "H COD_FISC_BEN / CF_DESTINATARIO", [](const OpiPayee& p) { return p.party.taxCode; },
     Presence::Optional},
};

// Reached only when the IBAN is not empty, by the condition on its row in kPayee; a BIC without an
// IBAN is therefore not written.
const Table<OpiPayee> kTransfer = {
    {"iban", "H IBAN (IBAN_BEN) / IBAN of LIQUIDAZIONI.xml", [](const OpiPayee& p) { return p.iban; }},
    {"bic", "none in the host's files", [](const OpiPayee& p) { return p.bic; }, Presence::Optional},
};

// A payee with its position in the order.
struct NumberedPayee {
    // Refers to the payee without copying it, so the order must outlive this object.
    const OpiPayee& payee;
    size_t number;  // from 1
};

// Turns a table over T into a group for kPayee, passing on the payee without its number. The
// lambda keeps a reference to the table, which must therefore last as long as kPayee does; a local
// table would leave it dangling.
template <class T>
std::function<void(pugi::xml_node, const NumberedPayee&, const Words&)> OfPayee(const Table<T>& table) {
    return [&table](pugi::xml_node node, const NumberedPayee& p, const Words& words) {
        Write(node, table, p.payee, words);
    };
}

// Classifications (codice_cgu / codice_cge with their SIOPE data) have no
// source in the host's files and stay out; so do the optional blocks of
// dates, delegates, withholdings and provisional entries.
const Table<NumberedPayee> kPayee = {
    {"progressivo_%p", "C from 1", [](const NumberedPayee& p) { return std::to_string(p.number); }},
    {"importo_%p", "H IMPORTO / Importo of LIQUIDAZIONI.xml, in cents", [](const NumberedPayee& p) {
         return OpiAmount(p.payee.cents);
     }},
    {"%t", "S TipoPagamento<MOD_PAGAM> / TipoRiscossione, else from the account", [](const NumberedPayee& p) {
         return p.payee.type;
     }},
    {"bollo", "S", {}, Presence::Required, Only::Both, OfPayee(kStamp)},
    {"%p", "H", {}, Presence::Required, Only::Both, OfPayee(kParty)},
    {"sepa_credit_transfer", "H", {}, Presence::Optional, Only::Mandati, OfPayee(kTransfer),
     [](const NumberedPayee& p) { return !p.payee.iban.empty(); }},
    {"causale", "H CIG, CUP, CAUSALE, DETTAGLIO_CAUSALE / OPERAZIONE", [](const NumberedPayee& p) {
         return p.payee.reason;
     }},
};

// Both commitment rows read the same field, and Only lets one of them through: a mandato writes it
// as numero_impegno, a reversale as numero_accertamento.
const Table<OpiMiurBlock> kMiur = {
    {"aggregato", "S", [](const OpiMiurBlock& m) { return m.aggregate; }},
    {"descrizione_aggregato", "S", [](const OpiMiurBlock& m) { return m.aggregateName; }},
    {"voce", "S", [](const OpiMiurBlock& m) { return m.item; }},
    {"descrizione_voce", "S", [](const OpiMiurBlock& m) { return m.itemName; }},
    {"sottovoce", "S", [](const OpiMiurBlock& m) { return m.subItem; }, Presence::Optional, Only::Reversali},
    {"descrizione_sottovoce", "S", [](const OpiMiurBlock& m) { return m.subItemName; }, Presence::Optional,
     Only::Reversali},
    {"anno_provenienza", "H ES_PROVENIENZA", [](const OpiMiurBlock& m) { return m.originYear; }},
    {"numero_impegno", "none in the host's files", [](const OpiMiurBlock& m) { return m.commitment; },
     Presence::Required, Only::Mandati},
    {"numero_accertamento", "none in the host's files", [](const OpiMiurBlock& m) { return m.commitment; },
     Presence::Required, Only::Reversali},
};

// The MIUR group dereferences the optional block without a test of its own; it relies on Write
// asking has_value first.
const Table<OpiOrder> kOrder = {
    {"tipo_operazione", "C the host hands over new orders only", [](const OpiOrder&) { return std::string("INSERIMENTO"); }},
    {"numero_%o", "H COD_MOV", [](const OpiOrder& o) { return std::to_string(o.number); }},
    {"data_%o", "H DATA_EMISSIONE", [](const OpiOrder& o) { return o.date; }},
    {"importo_%o", "H IMPORTO, in cents", [](const OpiOrder& o) { return OpiAmount(o.cents); }},
    {"informazioni_%p", "H MANDATI.xml / REVERSALI.xml, LIQUIDAZIONI.xml", {}, Presence::Required, Only::Both,
     [](pugi::xml_node node, const OpiOrder& o, const Words& words) {
         // The row's own node serves the first payee; the others follow it.
         for (size_t i = 0; i < o.payees.size(); ++i) {
             pugi::xml_node payee = i == 0 ? node : node.parent().insert_child_after(node.name(), node);
             // Moves on to the newest node. With three payees this gives 1, 2, 3; inserting after
             // the first node each time would give 1, 3, 2.
             if (i > 0) node = payee;
             Write(payee, kPayee, NumberedPayee{o.payees[i], i + 1}, words);
         }
     }},
    {"dati_a_disposizione_ente_%o_MIUR", "S school tables", {}, Presence::Optional, Only::Both,
     [](pugi::xml_node node, const OpiOrder& o, const Words& words) { Write(node, kMiur, *o.miur, words); },
     [](const OpiOrder& o) { return o.miur.has_value(); }},
};

void WriteOrder(pugi::xml_node parent, const OpiOrder& order) {
    const Words words = WordsOf(order.kind);
    Write(parent.append_child(std::string(words.order).c_str()), kOrder, order, words);
}

// Builds what surrounds the orders. They are appended to the root later and so come after
// esercizio.
pugi::xml_document Frame(const OpiHeader& header, int year) {
    pugi::xml_document document;
    // As the document has a declaration node, pugixml's save does not add its default one, which
    // names no encoding.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child("flusso_ordinativi");
    Write(root.append_child("testata_flusso"), kHeader, header, Words{});
    root.append_child("esercizio").text().set(std::to_string(year).c_str());
    return document;
}

// The indent and the format flags must match those in OpiOrderBytes, or the sizes of frame and
// orders would no longer add up to the size of the flow.
std::string Text(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace

// Works on the magnitude and puts the sign in front, so that amounts under one unit keep it: -5
// gives whole part 0, decimals "05" and so "-0.05".
std::string OpiAmount(int64_t cents) {
    const bool negative = cents < 0;
    // Negated as unsigned, since negating the lowest int64_t as a signed value would overflow.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    std::string decimals = std::to_string(magnitude % 100);
    if (decimals.size() < 2) decimals.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + decimals;
}

std::string OpiFlowXml(const OpiHeader& header, int year, const std::vector<const OpiOrder*>& orders) {
    pugi::xml_document document = Frame(header, year);
    pugi::xml_node root = document.child("flusso_ordinativi");
    for (const OpiOrder* order : orders) WriteOrder(root, *order);
    return Text(document);
}

// Goes through the same WriteOrder as the flow, so the bytes counted are those the flow will hold.
// Printing the first child, instead of saving the document, keeps a declaration out of the count.
size_t OpiOrderBytes(const OpiOrder& order) {
    pugi::xml_document document;
    WriteOrder(document, order);
    std::ostringstream out;
    // At the depth of a flow's orders, as the flow indents them.
    document.first_child().print(out, "  ", pugi::format_default, pugi::encoding_utf8, 1);
    return out.str().size();
}

// The header and the year keep the root from being empty, so its closing tag is already counted
// and an order adds its own bytes and nothing else.
size_t OpiFrameBytes(const OpiHeader& header, int year) { return Text(Frame(header, year)).size(); }

}  // namespace bankexport
