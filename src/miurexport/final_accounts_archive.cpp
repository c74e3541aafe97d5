/*
 * Turns a cancel reported by the zip into an exception, so the caller stops before putting the new
 * archive in place.
 */
#include "miurexport/final_accounts_archive.h"

#include "platform/errors.h"

namespace miurexport {

void ThrowIfArchiveCancelled(const shared::TZip& zip, const std::string& target) {
    if (zip.Cancelled())
        throw platform::AppError("Operazione annullata dall'utente: l'archivio \"" + target +
                                 "\" non \xC3\xA8 stato creato n\xC3\xA9 modificato.");
}

}  // namespace miurexport
