// Ministry standard treasury layout (modes "1", "8", "9", "10", "11", "14").
#include "bankexport/layouts.h"
#include "platform/errors.h"

namespace bankexport {
namespace {
// Each Prepare and Write function below ends here with an AppError. [[noreturn]] matters for the
// Write ones: they promise a WriteOutcome and have no return statement.
[[noreturn]] void NotYetAvailable() { throw platform::AppError("non ancora disponibile"); }
}  // namespace

void PrepareMiurStandard(ListContext&) { NotYetAvailable(); }
WriteOutcome WriteMiurStandard(ListContext&) { NotYetAvailable(); }
void PrepareVerona(ListContext&) { NotYetAvailable(); }
WriteOutcome WriteVerona(ListContext&) { NotYetAvailable(); }
void PrepareMarca(ListContext&) { NotYetAvailable(); }
WriteOutcome WriteMarca(ListContext&) { NotYetAvailable(); }
void PrepareBccEuganea(ListContext&) { NotYetAvailable(); }
WriteOutcome WriteBccEuganea(ListContext&) { NotYetAvailable(); }
void PrepareBccTerraOtranto(ListContext&) { NotYetAvailable(); }
WriteOutcome WriteBccTerraOtranto(ListContext&) { NotYetAvailable(); }
void PrepareMiurIbanTracc(ListContext&) { NotYetAvailable(); }
WriteOutcome WriteMiurIbanTracc(ListContext&) { NotYetAvailable(); }
// Unlike the functions above, this one does not throw: code that gathers record shapes gets an
// empty list and can go on.
std::vector<LayoutShape> MiurLayoutShapes() { return {}; }

}  // namespace bankexport
