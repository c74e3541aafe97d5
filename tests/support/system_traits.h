#pragma once
// What the system under the tests keeps or checks, where a test's expectation
// depends on it.
#include <optional>
#include <string>

namespace test_support {

// A file's permission bits where the system keeps them (POSIX); empty on
// Windows, where who may read a file is its folder's access list.
std::optional<unsigned> PermissionBits(const std::string& path);

// Whether the tests run under Wine rather than Windows itself. Wine's
// Schannel (8.0) checks no server certificate against the system's trusted
// roots, so what only Windows refuses there cannot be shown under Wine.
bool UnderWine();
inline constexpr char kWineTrustsAnyServer[] = "Wine's Schannel checks no certificate against the trusted roots";

}  // namespace test_support
