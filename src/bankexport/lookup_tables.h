#pragma once
// The host's translation and detail tables of a run, indexed once so that the
// writers' lookups are hash lookups instead of scans repeated for every order.
// Each index keeps the first record of a key (the record a forward scan would
// stop at) or, for KeyIndex, every record of a key in file order.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/datasets/dataset.h"

namespace bankexport {

// Record numbers (1-based, file order) of a dataset by an integer key field
// (its AsInteger: a null key counts as 0).
class KeyIndex {
public:
    KeyIndex() = default;
    KeyIndex(platform::Dataset& dataset, std::string_view keyField);

    // Every record with the key, in file order; empty when none.
    const std::vector<int>& Records(int64_t key) const;
    // The first record with the key; 0 when none.
    int FirstRecord(int64_t key) const;

private:
    std::unordered_map<int64_t, std::vector<int>> records_;
};

// Texts of some fields of the first record of each key.
class CodeTable {
public:
    CodeTable() = default;
    CodeTable(platform::Dataset& dataset, std::string_view keyField,
              const std::vector<std::string_view>& valueFields);

    // The values of the first record with the key; nullptr when none.
    const std::vector<std::string>* Find(int64_t key) const;
    // The first value of the first record with the key; "" when none.
    std::string Text(int64_t key) const;

private:
    std::unordered_map<int64_t, std::vector<std::string>> values_;
};

// The tables the run loads (which ones depends on the bank mode; a table that
// was not loaded is empty, so its lookups give "").
struct LookupTables {
    CodeTable stampDuties;        // BOLLI.xml: ID_BOLLO -> COD_BOLLO_ALTER
    CodeTable paymentMethods;     // MOD_PAGAM.xml: ID_MPG -> COD_MPG_ALTER
    CodeTable reasonCodes;        // CAUSALI.xml: ID_CPR -> COD_CPR_ALTER
    CodeTable originYears;        // ES_PROVENIENZA.xml: ID_MOVIMENTO -> ES_PROVENIENZA
    CodeTable originYearsAnn;     // ES_PROVENIENZA_ANN.xml: ID_MOVIMENTO -> ES_PROVENIENZA
    CodeTable mandatoDetails;     // DETTAGLIO_MANDATO.xml: ID_MOVIMENTO -> COD_TIPO, COD_CONTO
    CodeTable reversaleDetails;   // DETTAGLIO_REVERSALE.xml: ID_MOVIMENTO -> COD_AGGREGATO, COD_VOCE
};

}  // namespace bankexport
