#pragma once
// Path functions of the archive unit that the exporters call directly.
#include <string>
#include <string_view>

#include "platform/files/paths.h"

namespace shared {

// Appends the platform separator when the text is not empty and does not end with one.
inline std::string AddTrailingBackslash(std::string_view path) { return platform::AddTrailingSeparator(path); }

// A new empty file with the prefix "zzz" in the temporary folder (the
// program's folder when the system names none); its path. Throws FileError.
std::string CreateTempFile();
// `name` prefixed with `base` and a separator (nothing when `base` is empty),
// unless it starts at the root ("/", or "\" as written on Windows) or
// carries a drive ("C:\..."): those are returned unchanged.
std::string AbsoluteName(std::string_view base, std::string_view name);

}  // namespace shared
