#include "miurexport/final_accounts.h"

#include "platform/errors.h"

namespace miurexport {

Outcome EsportaConsuntivo(ExportState&, const FinalAccountsPage&, platform::Ui&) {
    throw platform::AppError("non ancora disponibile");
}

void CreaPacchettoConsuntivo(const ExportState&, platform::Ui&) { throw platform::AppError("non ancora disponibile"); }

}  // namespace miurexport
