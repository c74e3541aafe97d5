/*
 * Builds hash indexes over datasets in one forward pass each, keyed by an integer field. KeyIndex
 * stores record numbers, so its users go back to the dataset for the values; CodeTable copies the
 * field texts and answers without it. Both constructors move the dataset's cursor and leave it on
 * the first record.
 */
#include "bankexport/lookup_tables.h"

namespace bankexport {
namespace {
// Shared empty result, so that Records can return a reference for an unknown key too.
const std::vector<int> kNoRecords;
}

KeyIndex::KeyIndex(platform::Dataset& dataset, std::string_view keyField) {
    if (dataset.FieldCount() == 0) return;  // a table the mode did not load
    const platform::Field key = dataset.FieldByName(keyField);
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        records_[key.AsInteger()].push_back(dataset.RecNo());
    }
    dataset.First();
}

const std::vector<int>& KeyIndex::Records(int64_t key) const {
    const auto found = records_.find(key);
    return found == records_.end() ? kNoRecords : found->second;
}

// 0 can mean "none" because record numbers start at 1.
int KeyIndex::FirstRecord(int64_t key) const {
    const std::vector<int>& records = Records(key);
    return records.empty() ? 0 : records.front();
}

CodeTable::CodeTable(platform::Dataset& dataset, std::string_view keyField,
                     const std::vector<std::string_view>& valueFields) {
    if (dataset.FieldCount() == 0) return;  // a table the mode did not load
    const platform::Field key = dataset.FieldByName(keyField);
    std::vector<platform::Field> fields;
    for (std::string_view name : valueFields) fields.push_back(dataset.FieldByName(name));
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        auto [slot, inserted] = values_.try_emplace(key.AsInteger());
        // try_emplace leaves an existing entry untouched, so a repeated key must be skipped here
        // or its texts would be appended to the first record's.
        if (!inserted) continue;  // the first record of a key wins
        for (const platform::Field& field : fields) slot->second.push_back(field.AsString());
    }
    dataset.First();
}

const std::vector<std::string>* CodeTable::Find(int64_t key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

std::string CodeTable::Text(int64_t key) const {
    const std::vector<std::string>* values = Find(key);
    return values == nullptr || values->empty() ? std::string() : values->front();
}

}  // namespace bankexport
