#pragma once
// OPI flows (flusso_ordinativi, flow schema 1.7.1): the XML in which a body
// sends its payment orders (mandati) and collection orders (reversali) to the
// treasurer bank through SIOPE+. What a flow holds is the model below, filled
// by the mode's writer (opi.cpp) from the host's files and the school's
// settings and checked against the writer's rules (opi_rules.h); this file
// only turns it into XML, element by element in the schema's order
// (opi_flow.cpp holds the tables, each element with where its value comes
// from).
//
// Amounts are integer cents: every host amount is rounded to cents once, and
// sums are sums of cents, so that an order's amount is exactly the sum of its
// payees' (a cut to two decimals, as the text layouts make, would break it).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bankexport/order_kind.h"

namespace bankexport {

// The flow schema's version, said once: it names nothing in the XML (the
// schemas have no namespace), only the notes and the messages.
inline constexpr std::string_view kOpiSchemaVersion = "1.7.1";

struct OpiHeader {
    std::string abi;                // codice_ABI_BT
    std::string flowId;             // identificativo_flusso
    std::string createdAt;          // data_ora_creazione_flusso, "yyyy-mm-ddThh:nn:ss"
    std::string bodyCode;           // codice_ente: the IPA code
    std::string bodyName;           // descrizione_ente
    std::string siopeCode;          // codice_istat_ente
    std::string bodyTaxCode;        // codice_fiscale_ente
    std::string bodyIntermediary;   // codice_tramite_ente
    std::string bankIntermediary;   // codice_tramite_BT
    std::string bodyCodeAtBank;     // codice_ente_BT
};

// The beneficiary of a mandato or the payer of a reversale.
struct OpiParty {
    std::string name, address, postalCode, town, province, vatNumber, taxCode;
};

struct OpiPayee {
    int64_t cents = 0;
    std::string type;           // tipo_pagamento / tipo_riscossione
    std::string stamp;          // assoggettamento_bollo
    std::string stampExemption; // causale_esenzione_bollo ("" left out)
    OpiParty party;
    std::string iban;           // mandati: sepa_credit_transfer/iban ("" left out)
    std::string bic;            // with the IBAN ("" left out)
    std::string reason;         // causale
};

// dati_a_disposizione_ente_mandato_MIUR / _reversale_MIUR: written only
// whole, every element given.
struct OpiMiurBlock {
    std::string aggregate, aggregateName, item, itemName;
    std::string subItem, subItemName;  // reversali only, both or neither
    std::string originYear;
    std::string commitment;            // numero_impegno / numero_accertamento, six digits
};

struct OpiOrder {
    OrderKind kind = OrderKind::Mandato;
    int64_t number = 0;       // numero_mandato / numero_reversale
    std::string date;         // "yyyy-mm-dd"
    int64_t cents = 0;        // importo_mandato / importo_reversale
    std::vector<OpiPayee> payees;  // progressivo from 1, in this order
    std::optional<OpiMiurBlock> miur;
};

// Cents as the schema's decimal: 122000 gives "1220.00", 5 gives "0.05".
std::string OpiAmount(int64_t cents);

// The whole flow, UTF-8 with its declaration, indented; the orders in the
// order given (none: an invalid flow, the caller's fault).
std::string OpiFlowXml(const OpiHeader& header, int year, const std::vector<const OpiOrder*>& orders);

// The bytes one order takes inside a flow; a flow's size is its frame
// (OpiFlowXml without orders) plus the sizes of its orders.
size_t OpiOrderBytes(const OpiOrder& order);
size_t OpiFrameBytes(const OpiHeader& header, int year);

}  // namespace bankexport
