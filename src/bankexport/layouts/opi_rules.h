#pragma once
// The rules an OPI flow must obey beyond what its schema checks, each named
// by its number in the writer's notes (R1 to R16), checked on the model of
// opi_flow.h before anything is written. Every problem names its rule and
// says, in Italian, what is wrong; an empty list means the orders may be
// written.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bankexport/layouts/opi_flow.h"

namespace bankexport {

struct OpiProblem {
    std::string rule;     // "R10"; "" for data the flow needs and the host or the settings lack
    std::string field;    // the host's field or setting
    std::string value;
    std::string message;  // in Italian
    std::string Text() const { return rule.empty() ? message : rule + ": " + message; }
};

// R5: an amount rounded to cents once, half away from zero, from its shortest
// decimal text (0.285 is 29 cents, though 0.285 * 100 is 28.4999...); nullopt
// when it is not finite or has more digits than a flow's amount holds.
std::optional<int64_t> RoundToCents(double amount);

// The sizes a flow keeps to (R15): public senders split at 200 KB; one order
// at most 180 KB. A flow's orders fill what the signatures leave (R16: two of
// them).
inline constexpr size_t kOpiFlowLimitBytes = 200 * 1000;
inline constexpr size_t kOpiSignaturesReserveBytes = 20 * 1000;
inline constexpr size_t kOpiOrderLimitBytes = 180 * 1000;

// The forms of the header's codes (R8), "" when sound.
std::string SiopeCodeProblem(std::string_view code);       // codice_istat_ente: 9 to 15 digits
std::string IntermediaryProblem(std::string_view code);    // "A2A-" and 8 digits
std::string IpaCodeProblem(std::string_view code);         // 6 capital letters or digits
std::string FlowIdProblem(std::string_view id);            // [A-Za-z0-9#_-.], 1 to 70

// The values a school may set for tipo_pagamento and tipo_riscossione, and for
// assoggettamento_bollo of a mandato; schools may not use the payment types of
// R14, which the lists leave out.
const std::vector<std::string_view>& OpiPaymentTypes();
const std::vector<std::string_view>& OpiCollectionTypes();
const std::vector<std::string_view>& OpiStampTypes();
// The reversale's form of a mandato's stamp type: the beneficiary of a
// payment is the payer (versante) of a collection.
std::string ReversaleStampType(std::string_view mandatoStamp);

// R8 on the header and the year.
std::vector<OpiProblem> HeaderProblems(const OpiHeader& header, int year);
// R1, R5, R6 (numbers), R10, R11, R12, R14 on one order.
std::vector<OpiProblem> OrderProblems(const OpiOrder& order);
// R6: the numbers of one kind that occur more than once in the orders.
std::vector<int64_t> RepeatedNumbers(const std::vector<OpiOrder>& orders, OrderKind kind);

}  // namespace bankexport
