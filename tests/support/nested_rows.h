#pragma once
// Reading the rows of a nested table in tests.
#include <string>
#include <string_view>
#include <vector>

#include "platform/datasets/dataset.h"

namespace test_support {

// The text of one field in every row of the nested table a field holds, in order.
inline std::vector<std::string> NestedColumn(const platform::Field& nestedField, std::string_view column) {
    platform::Dataset rows = nestedField.AsDataset();
    std::vector<std::string> texts;
    for (rows.First(); !rows.Eof(); rows.Next()) texts.push_back(rows.FieldByName(column).AsString());
    return texts;
}

}  // namespace test_support
