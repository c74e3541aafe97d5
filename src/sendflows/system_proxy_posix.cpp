#include "sendflows/system_proxy.h"

namespace sendflows {

// No proxy variable of the environment either: a call reaches the service
// itself, or fails saying why.
std::optional<std::string> ProxyFor(const std::string&) { return std::nullopt; }

}  // namespace sendflows
