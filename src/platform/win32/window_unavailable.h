#pragma once
// What a program says on Windows when started for a window it does not have
// there yet; batch mode does the same work. Returns the exit status the host
// expects of a window run (0).
#include <string>

namespace platform::win32 {

int ReportWindowUnavailable(const std::string& title);

}  // namespace platform::win32
