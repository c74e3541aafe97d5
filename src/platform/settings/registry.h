#pragma once
// The registry: on Windows the real one; on Linux an INI-style stand-in file.
//
// Stand-in format: a section per key, named "<ROOT>\<key path>" without a
// trailing backslash, holding name=value lines, e.g.
//   [HKEY_LOCAL_MACHINE\SOFTWARE\KormaVale]
//   MainDir=/opt/kormavale/
// Location: the file named by the KORMAVALE_REGISTRY environment variable when
// set (tests), otherwise /etc/kormavale/registry.ini.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string RegistryStandInPath();

// Read-only access; a missing file, key or value gives nullopt.
std::optional<std::string> ReadRegistryString(std::string_view root, std::string_view keyPath,
                                              std::string_view valueName);

}  // namespace platform
