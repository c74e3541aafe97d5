/*
 * Answers code questions about a movement or record id from the in-memory LookupTables, which the
 * exporter fills before it plans a list. Nothing here loads or changes data.
 */
#include "bankexport/code_lookups.h"

#include "platform/text/numtext.h"

namespace bankexport {

std::string LookupPaymentMethod(const LookupTables& tables, int64_t paymentMethodId) {
    return tables.paymentMethods.Text(paymentMethodId);
}

std::string LookupStampDuty(const LookupTables& tables, int64_t stampId) {
    return tables.stampDuties.Text(stampId);
}

std::string LookupReasonCode(const LookupTables& tables, int64_t reasonId) {
    return tables.reasonCodes.Text(reasonId);
}

int OriginYear(const LookupTables& tables, int64_t movementId, int64_t orderType) {
    const CodeTable& table = (orderType == 2 || orderType == 4) ? tables.originYears : tables.originYearsAnn;
    const std::string year = table.Text(movementId);
    // The empty text is caught first, so StrToInt only sees text that is there.
    return year.empty() ? 0 : platform::StrToInt(year);
}

std::pair<std::string, std::string> ClassificationCodes(const LookupTables& tables, OrderKind kind,
                                                        int64_t movementId) {
    const CodeTable& table = kind == OrderKind::Mandato ? tables.mandatoDetails : tables.reversaleDetails;
    const std::vector<std::string>* codes = table.Find(movementId);
    // The pair follows the column order given when the table was built; a record with fewer than
    // two codes also gives the empty pair.
    if (codes == nullptr || codes->size() < 2) return {};
    return {(*codes)[0], (*codes)[1]};
}

}  // namespace bankexport
