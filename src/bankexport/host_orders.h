#pragma once
// The host's order files, MANDATI.xml and REVERSALI.xml. The host does not
// change them during a run, so each is loaded once (on first use) and indexed
// by the text of its id field; every list then finds its orders through the
// index instead of scanning the whole file again. The columns the layouts
// read are bound once, as the file is loaded (order_columns.h).
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bankexport/order_columns.h"
#include "bankexport/order_kind.h"
#include "bankexport/run_values.h"
#include "platform/datasets/dataset.h"

namespace bankexport {

class HostOrders {
public:
    HostOrders(std::string fileName, OrderKind kind);

    const std::string& FileName() const { return fileName_; }
    // The whole file (loaded from the current folder on first use).
    platform::Dataset& Data();
    // Its columns (the file loaded on first use).
    const OrderColumns& Columns();
    bool Loaded() const { return loaded_; }

    // Record numbers (1-based, file order) of the records whose id, as text,
    // is in the list: the records a scan of the file in order would take.
    std::vector<int> ListedRecords(const IdList& ids);

    // Moves Data() to each listed record, in file order, and calls visit(Data()).
    template <class Visit>
    void ForEachListed(const IdList& ids, Visit&& visit) {
        platform::Dataset& data = Data();
        for (int recNo : ListedRecords(ids)) {
            data.SetRecNo(recNo);
            visit(data);
        }
    }

private:
    void Load();

    std::string fileName_;
    OrderKind kind_;
    bool loaded_ = false;
    platform::Dataset data_;
    std::optional<OrderColumns> columns_;
    std::unordered_map<std::string, std::vector<int>> recordsById_;
};

}  // namespace bankexport
