/*
 * Loads an order file on first use and answers id lookups from an index of record numbers. Data,
 * Columns and ListedRecords all pass through the loaded_ check.
 */
#include "bankexport/host_orders.h"

#include <algorithm>
#include <utility>

namespace bankexport {

HostOrders::HostOrders(std::string fileName, OrderKind kind) : fileName_(std::move(fileName)), kind_(kind) {}

platform::Dataset& HostOrders::Data() {
    if (!loaded_) Load();
    return data_;
}

const OrderColumns& HostOrders::Columns() {
    Data();
    return *columns_;
}

void HostOrders::Load() {
    // Dropped before data_ is replaced, since the columns are bound to that dataset.
    columns_.reset();
    data_ = platform::Dataset::LoadFromFile(fileName_);
    columns_.emplace(data_, kind_);
    const platform::Field id = columns_->id;
    recordsById_.clear();
    recordsById_.reserve(static_cast<size_t>(data_.RecordCount()));
    for (data_.First(); !data_.Eof(); data_.Next()) {
        recordsById_[id.AsString()].push_back(data_.RecNo());
    }
    data_.First();
    // Set last, so a load that throws is tried again at the next use.
    loaded_ = true;
}

std::vector<int> HostOrders::ListedRecords(const IdList& ids) {
    Data();
    std::vector<int> records;
    for (const std::string& id : ids.Ids()) {
        const auto found = recordsById_.find(id);
        if (found != recordsById_.end()) records.insert(records.end(), found->second.begin(), found->second.end());
    }
    // An id listed twice still takes its records once, as a scan of the file would.
    std::sort(records.begin(), records.end());
    // unique removes only neighbours, hence the sort: 2, 5, 4, 2 becomes 2, 4, 5.
    records.erase(std::unique(records.begin(), records.end()), records.end());
    return records;
}

}  // namespace bankexport
