#pragma once
// The registry, read-only: on Windows the real one; on Linux an INI-style
// stand-in file.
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

// A string value (on Windows REG_SZ, or REG_EXPAND_SZ with its variables
// expanded), UTF-8. A missing or unreadable key or value, or one of another
// type, gives nullopt. On Linux a stand-in file that opens but is not text of
// an INI file throws IniTextError naming it (the stand-in's reading follows
// IniFile: UTF-8, or what its byte-order mark names). On Windows the 32-bit view of HKEY_LOCAL_MACHINE is
// read first, as the host is a 32-bit program that writes there, then the
// 64-bit view. `root` is "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", ... (or
// HKLM, HKCU, ...), without regard to case.
std::optional<std::string> ReadRegistryString(std::string_view root, std::string_view keyPath,
                                              std::string_view valueName);

// "\SOFTWARE\KormaVale\ " and "SOFTWARE\KormaVale" name the same key.
std::string TrimmedRegistryKeyPath(std::string_view keyPath);

// Linux only: the stand-in file.
std::string RegistryStandInPath();

}  // namespace platform
