// Unicredit layout (mode "3").
#include "bankexport/layouts.h"
#include "platform/errors.h"

namespace bankexport {
namespace {
// WriteUnicredit has a WriteOutcome to return but stops at this call; [[noreturn]] tells the
// compiler that is intended.
[[noreturn]] void NotYetAvailable() { throw platform::AppError("non ancora disponibile"); }
}  // namespace

WriteOutcome WriteUnicredit(ListContext&) { NotYetAvailable(); }
std::vector<LayoutShape> UnicreditLayoutShapes() { return {}; }

}  // namespace bankexport
