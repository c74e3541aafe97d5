#pragma once
// The datasets of one run of the exporter, owned by the driver and handed to
// the writers: the lists, the host's code and detail tables (raw and indexed),
// the order files, the settlements of modes "12"/"13" and the two staging
// datasets of the ministry-standard writers.
#include "bankexport/host_orders.h"
#include "bankexport/lookup_tables.h"
#include "platform/datasets/dataset.h"

namespace bankexport {

struct BankData {
    platform::Dataset distinte;  // csDistinte: DISTINTE.xml, positioned on the list being written

    // Code and detail tables as loaded (empty when the mode does not load them),
    // for writers that need more than the indexed lookups.
    platform::Dataset bolli;                // csBolli: BOLLI.xml
    platform::Dataset modPagam;             // csModPagam: MOD_PAGAM.xml
    platform::Dataset causali;              // csCausali: CAUSALI.xml
    platform::Dataset anniProvenienza;      // csAnniProvenienza: ES_PROVENIENZA.xml
    platform::Dataset anniProvenienzaAnn;   // csAnniProvenienza_Ann: ES_PROVENIENZA_ANN.xml
    platform::Dataset dettaglioMandati;     // csDettaglioMandati: DETTAGLIO_MANDATO.xml
    platform::Dataset dettaglioReversali;   // csDettaglioReversali: DETTAGLIO_REVERSALE.xml
    platform::Dataset liquidazioni;         // csLiquidazioni: LIQUIDAZIONI.xml (modes "12", "13")

    // The same tables indexed for the lookups of code_lookups.h.
    LookupTables tables;

    // The order files, loaded once per run on first use.
    HostOrders mandati{"MANDATI.xml", OrderKind::Mandato};
    HostOrders reversali{"REVERSALI.xml", OrderKind::Reversale};

    // Staging of the ministry-standard writers (csMandati_MIUR, csReversali_MIUR).
    platform::Dataset stagedMandati;
    platform::Dataset stagedReversali;
};

}  // namespace bankexport
