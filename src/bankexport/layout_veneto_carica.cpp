// Veneto Banca and CARICA layouts (modes "12", "13").
#include "bankexport/layouts.h"
#include "platform/errors.h"

namespace bankexport {
namespace {
// Shared by the Prepare and Write functions of both banks; [[noreturn]] lets the two that promise
// a WriteOutcome do without a return statement.
[[noreturn]] void NotYetAvailable() { throw platform::AppError("non ancora disponibile"); }
}  // namespace

void PrepareVenetoBanca(ListContext&) { NotYetAvailable(); }
WriteOutcome WriteVenetoBanca(ListContext&) { NotYetAvailable(); }
void PrepareCarica(ListContext&) { NotYetAvailable(); }
WriteOutcome WriteCarica(ListContext&) { NotYetAvailable(); }
std::vector<LayoutShape> VenetoCaricaLayoutShapes() { return {}; }

}  // namespace bankexport
