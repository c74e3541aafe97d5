#pragma once
// The host's code and detail tables as the layouts ask them: the bank's
// codes of payment methods, stamp duties and reasons, the year of origin and
// the classification codes of a movement.
#include <cstdint>
#include <string>
#include <utility>

#include "bankexport/lookup_tables.h"
#include "bankexport/order_kind.h"

namespace bankexport {

// The bank's alternate code of a payment method (COD_MPG_ALTER), a stamp duty
// (COD_BOLLO_ALTER) or a reason (COD_CPR_ALTER); "" when the id is not in the
// table. An id that occurs twice gives the first record's code.
std::string LookupPaymentMethod(const LookupTables& tables, int64_t paymentMethodId);
std::string LookupStampDuty(const LookupTables& tables, int64_t stampId);
std::string LookupReasonCode(const LookupTables& tables, int64_t reasonId);

// The year of origin of a movement: order types 2 and 4 are looked up in
// ES_PROVENIENZA.xml, every other type in ES_PROVENIENZA_ANN.xml; 0 when the
// movement is not there.
int OriginYear(const LookupTables& tables, int64_t movementId, int64_t orderType);

// COD_TIPO / COD_CONTO of the mandato's detail record, or COD_AGGREGATO /
// COD_VOCE of the reversale's. Empty codes when the movement has no detail
// record, so nothing of another order's codes can leak into this one.
std::pair<std::string, std::string> ClassificationCodes(const LookupTables& tables, OrderKind kind,
                                                        int64_t movementId);

}  // namespace bankexport
