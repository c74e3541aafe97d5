#include "miurexport/flow_export.h"

#include "platform/errors.h"

namespace miurexport {

Outcome CostruisciTabelleFlussi(ExportState&, const FormChoices&, Mode, FlowTables&, platform::Ui&) {
    throw platform::AppError("non ancora disponibile");
}

Outcome ScriviPacchettiFlussi(ExportState&, const FormChoices&, Mode, const FlowTables&, platform::Ui&) {
    throw platform::AppError("non ancora disponibile");
}

}  // namespace miurexport
