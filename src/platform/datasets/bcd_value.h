#pragma once
// BCD values as data packets store them: precision (the digits stored), sign
// and places, then up to 64 digits two per byte.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr int kBcdMaxDigits = 64;
constexpr int kBcdDefaultWidth = 32;

// The bytes a BCD of `width` digits takes.
inline int BcdSizeForWidth(int width) { return 2 + (width + 1) / 2; }

// The decimal value of a BCD; false when a digit is not a decimal digit or
// the precision exceeds the digits stored.
bool BcdToDouble(std::string_view b, double& out);

// The BCD of `value`: `width` digits, right-aligned, the last `places` of
// them after the point, in `slot` bytes (a BCD of `size` bytes; a wider slot
// is filled as the component fills it). nullopt when the value does not fit.
std::optional<std::string> DoubleToBcd(double value, int width, int places, int size, int slot);

}  // namespace platform
