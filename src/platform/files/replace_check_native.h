#pragma once
// What CheckFileFreeToReplace asks of the system, one implementation per
// system (replace_check_posix.cpp, replace_check_windows.cpp).
#include <string>

namespace platform::replace_native {

inline constexpr int kReadOnly = -1;

// Why the file at `path` could not be replaced now: 0 (it could, or there is
// none), kReadOnly, or an errno value (EBUSY: another program holds it open).
int Obstacle(const std::string& path);

}  // namespace platform::replace_native
