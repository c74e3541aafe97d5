#pragma once
// Path functions of the archive unit that the exporters call directly.
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace shared {

// Appends the platform separator when the text is not empty and does not end with one.
inline std::string AddTrailingBackslash(std::string_view path) { return platform::AddTrailingSeparator(path); }

// A new empty file with the prefix "zzz" in the temporary folder; its path.
std::string CreateTempFile();
// `name` prefixed with `base` (with separator) unless it is already absolute.
std::string AbsoluteName(std::string_view base, std::string_view name);

}  // namespace shared
