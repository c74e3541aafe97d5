// SanPaolo layout (mode "6").
#include "bankexport/layouts.h"
#include "platform/errors.h"

namespace bankexport {
namespace {
// Marked [[noreturn]] because WriteSanPaolo promises a WriteOutcome but ends on this call, with no
// value to return.
[[noreturn]] void NotYetAvailable() { throw platform::AppError("non ancora disponibile"); }
}  // namespace

WriteOutcome WriteSanPaolo(ListContext&) { NotYetAvailable(); }
std::vector<LayoutShape> SanPaoloLayoutShapes() { return {}; }

}  // namespace bankexport
