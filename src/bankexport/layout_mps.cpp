// MPS layout (mode "4").
#include "bankexport/layouts.h"
#include "platform/errors.h"

namespace bankexport {
namespace {
// Because of [[noreturn]], WriteMps can promise a WriteOutcome and still have no return statement
// after this call.
[[noreturn]] void NotYetAvailable() { throw platform::AppError("non ancora disponibile"); }
}  // namespace

WriteOutcome WriteMps(ListContext&) { NotYetAvailable(); }
std::vector<LayoutShape> MpsLayoutShapes() { return {}; }

}  // namespace bankexport
