#include "miurexport/driver.h"
#include "miurexport/window_entry.h"
#include "platform/win32/window_unavailable.h"

namespace miurexport {

int RunWindow(int&, char**, Mode) { return platform::win32::ReportWindowUnavailable(kApplicationTitle); }

}  // namespace miurexport
