#pragma once
// Expected field texts of the ministry-standard and Veneto Banca / CARICA
// records: runs of spaces or zeros and texts padded on the right.
#include <cstddef>
#include <string>

namespace bank_test {

inline std::string Sp(size_t n) { return std::string(n, ' '); }
inline std::string Zeros(size_t n) { return std::string(n, '0'); }
// A text padded on the right with spaces to `width` characters (bytes).
inline std::string Left(const std::string& text, size_t width) { return text + Sp(width - text.size()); }

}  // namespace bank_test
