/*
 * Converts between doubles and packed decimal bytes: the digit count, a byte with the sign in its
 * top bit and the places in its low six, then two digits per byte, high half first. Both
 * directions go through decimal text and report failure in their return value. With 6 digits and 2
 * places, 12.34 becomes 06 02 00 12 34.
 */
#include "platform/datasets/bcd_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

bool BcdToDouble(std::string_view b, double& out) {
    const int precision = static_cast<unsigned char>(b[0]);
    const int signPlaces = static_cast<unsigned char>(b[1]);
    const int places = signPlaces & 0x3F;
    if (precision > static_cast<int>(b.size() - 2) * 2 || places > std::max(precision, 0)) return false;
    std::string digits;
    for (int i = 0; i < precision; ++i) {
        const unsigned char byte = static_cast<unsigned char>(b[2 + i / 2]);
        const int digit = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
        if (digit > 9) return false;
        digits += static_cast<char>('0' + digit);
    }
    if (digits.empty()) digits = "0";
    // With as many places as digits the point comes first: 05 with 2 places parses as .05.
    digits.insert(digits.size() - std::min<size_t>(places, digits.size()), ".");
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    // A zero with the sign bit set reads as 0, not -0.
    out = (signPlaces & 0x80) && value != 0 ? -value : value;
    return true;
}

std::optional<std::string> DoubleToBcd(double value, int width, int places, int size, int slot) {
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, places);
    std::string digits;
    if (ec == std::errc())
        for (char* p = buffer; p != end; ++p)
            if (*p >= '0' && *p <= '9') digits += *p;
    // Leading zeros do not use up `width`: 0.05 with 2 places needs one digit.
    const size_t first = digits.find_first_not_of('0');
    const size_t significant = first == std::string::npos ? 0 : digits.size() - first;
    if (ec != std::errc() || significant > static_cast<size_t>(width)) return std::nullopt;
    // `width` digits, right-aligned: the last `places` of them after the point.
    digits = std::string(static_cast<size_t>(width) - significant, '0') + digits.substr(digits.size() - significant);
    std::string bcd(static_cast<size_t>(slot), '\0');
    bcd[0] = static_cast<char>(width);
    // A negative value that rounds to zero is stored unsigned, such as -0.001 with 2 places.
    bcd[1] = static_cast<char>(places | (value < 0 && significant > 0 ? 0x80 : 0));
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[i] - '0';
        bcd[2 + i / 2] = static_cast<char>(bcd[2 + i / 2] | (i % 2 == 0 ? d << 4 : d));
    }
    // A wider slot is filled as the component fills it: precision and places, then zeros.
    if (slot > size + 1) {
        // These follow the value directly: bytes 12 and 13 when `size` is 12.
        bcd[size] = static_cast<char>(width);
        bcd[size + 1] = static_cast<char>(places);
    }
    return bcd;
}

}  // namespace platform
