#pragma once
// The staging of the ministry-standard writers and of Veneto Banca / CARICA:
// the orders of the list are copied from MANDATI.xml and REVERSALI.xml into
// csMandati_MIUR and csReversali_MIUR, whose fields have the sizes of the
// ministry's record (a longer text is cut by the dataset), and the writers
// then turn the staged records into lines.
#include <optional>
#include <vector>

#include "bankexport/order_writer.h"
#include "platform/datasets/dataset.h"

namespace bankexport {

// What a mode stages beyond the fields every mode fills.
struct StagingOptions {
    bool bankCoordinates = false;         // STATO, CININT, CIN, IBAN, ESTERA, inpdap
    bool mandatoCig = false;              // Codice_CIG from CIG
    bool mandatoCup = false;              // Codice_CUP from CUP
    bool mandatoDurc = false;             // Codice_DURC from DURC
    bool reversaleCup = false;            // Codice_CUP of the reversali from CUP
    bool settlementKeys = false;          // ID_BOLLO from BOLLO, ID_MANDATO
    bool paymentMethodFromOrder = false;  // Mod_Pagamento from MOD_PAGAMENTO instead of "01"/"02"
};

// The fields of csMandati_MIUR and csReversali_MIUR, in their order.
std::vector<platform::FieldDef> StagedMandatoDefs();
std::vector<platform::FieldDef> StagedReversaleDefs();

// Handles on the fields both staging datasets share.
struct StagedOrderFields {
    explicit StagedOrderFields(platform::Dataset& staged);

    platform::Field tipoRecord, tipoFile, identificativo, abiIst, codMecc, esFinanziario, progressivo,
        esProvenienza, data, codAgg, codVoce, importoNetto, causale, ragSociale, dataNascita, comuneNascita,
        provinciaNascita, sessoBen, indirizzoBen, comuneBen, capBen, siglaProvBen, codFiscPivaBen, codiceCup;
};

struct StagedMandatoFields : StagedOrderFields {
    explicit StagedMandatoFields(platform::Dataset& staged);

    platform::Field dataValuta, importoBollo, quietanzante, modPagamento, numContoBen, abiBen, cabBen, stato,
        cinint, cin, iban, estera, inpdap, idBollo, idMandato, codiceCig, codiceDurc;
};

using StagedReversaleFields = StagedOrderFields;

// Fills context.data.stagedMandati and stagedReversali with the list's orders
// (in the order of the host's files; an id of the list missing from them is
// left out) and sets the mandati and reversali totals.
void StageListOrders(ListContext& context, const StagingOptions& options);

}  // namespace bankexport
