#include "bankexport/window_entry.h"
#include "platform/win32/window_unavailable.h"

namespace bankexport {

int RunWindow(int&, char**, const std::string&, const SessionPaths&) {
    return platform::win32::ReportWindowUnavailable("bankexport_MIUR");
}

}  // namespace bankexport
