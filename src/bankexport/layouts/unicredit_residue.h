#pragma once
// Whether an order is paid on residues (its origin year differs from the
// financial year it is issued in), and the two digits of the origin year that
// the Unicredit, MPS and BancaRoma layouts write for it.
#include <cstdint>
#include <string>

#include "bankexport/code_lookups.h"

namespace bankexport {

struct Residue {
    int originYear = 0;
    bool onResidues = false;

    // Characters 2 and 3 of the origin year's decimal text: 2023 gives "02",
    // a year of fewer digits gives what there is ("" for 0).
    std::string YearDigits() const {
        const std::string text = std::to_string(originYear);
        return text.size() > 1 ? text.substr(1, 2) : std::string();
    }
};

inline Residue ResidueOf(const LookupTables& tables, int64_t orderId, int64_t orderType, int64_t financialYear) {
    Residue residue;
    residue.originYear = OriginYear(tables, orderId, orderType);
    residue.onResidues = residue.originYear != financialYear;
    return residue;
}

}  // namespace bankexport
