// BancaRoma layout (mode "5").
#include "bankexport/layouts.h"
#include "platform/errors.h"

namespace bankexport {
namespace {
// The [[noreturn]] mark lets WriteBancaRoma, which must return a WriteOutcome, end on this call
// without a return statement.
[[noreturn]] void NotYetAvailable() { throw platform::AppError("non ancora disponibile"); }
}  // namespace

WriteOutcome WriteBancaRoma(ListContext&) { NotYetAvailable(); }
std::vector<LayoutShape> BancaRomaLayoutShapes() { return {}; }

}  // namespace bankexport
