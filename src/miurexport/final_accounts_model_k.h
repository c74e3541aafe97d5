#pragma once
// "c_modk.txt": the balance sheet of Model K in the final-accounts package,
// twenty-two lines, always all of them and always in the same order.
#include <string>
#include <string_view>
#include <vector>

namespace miurexport {

// One record per balance-sheet line: the record lead, side ("A"/"P"), line
// code, opening value and change during the year as amounts. `modelKText` is
// the Model K document (ROOT_MODELLO_K); its values are read with the user's
// own decimal separator. A document that does not parse, a missing element or
// attribute, or a value that is not a number throws.
std::vector<std::string> ModelKRecords(const std::string& lead, std::string_view modelKText);

}  // namespace miurexport
