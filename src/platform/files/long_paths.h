#pragma once
// Windows refuses a name of MAX_PATH (260) characters or more (a folder from
// 248 on, room for an 8.3 name) unless it carries the "\\?\" prefix, which
// also switches off the system's own clean-up of the name: the name must then
// be absolute, with backslashes only and no "." or ".." left. Pure text
// (checked by the tests on every system); wide_paths.h applies it.
#include <string>
#include <string_view>

namespace platform {

// From this length on a name gets the prefix.
inline constexpr size_t kLongPathLength = 248;

// `path` as the wide file API takes it whole: unchanged when shorter than
// kLongPathLength (resolved against `currentDir` when relative) or already
// prefixed; otherwise made absolute against `currentDir`, cleaned and
// prefixed, "\\?\C:\..." for a drive path and "\\?\UNC\server\share\..." for
// "\\server\share\...". A final separator stays.
std::wstring LongPathForm(std::wstring_view path, std::wstring_view currentDir);

// The reverse, for names shown to the user and composed further:
// "\\?\C:\a" -> "C:\a", "\\?\UNC\server\share" -> "\\server\share".
std::wstring WithoutLongPathPrefix(std::wstring_view path);

}  // namespace platform
