#pragma once
// Base64 (RFC 4648, with padding): blob values inside XML packets, sealed passwords.
#include <string>
#include <string_view>

namespace platform {

std::string Base64Encode(std::string_view bytes);
// Blanks and line breaks between the symbols are skipped. False for any other
// character outside the alphabet, or a length that is not whole.
bool TryBase64Decode(std::string_view text, std::string& out);

}  // namespace platform
