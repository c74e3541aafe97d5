/*
 * Builds the text shown for a libzip failure: an Italian reason, then libzip's own message in
 * brackets. Both overloads end in the one taking a zip_error_t, which prefers the system's reason
 * when HasSystemReason accepts the errno and otherwise falls back on LibzipReason.
 */
#include "shared/zip_errors.h"

#include <cerrno>

#include "platform/errors.h"
#include "platform/files/file_system.h"

namespace shared {
namespace {

// The library's own reason, when the system's does not say more.
const char* LibzipReason(int zipCode) {
    switch (zipCode) {
        case ZIP_ER_NOENT: return "file non trovato";
        case ZIP_ER_EXISTS: return "il file esiste gi\xC3\xA0";
        case ZIP_ER_OPEN: return "impossibile aprire il file";
        case ZIP_ER_TMPOPEN: return "impossibile creare il file temporaneo";
        case ZIP_ER_READ: return "errore di lettura";
        case ZIP_ER_WRITE: return "errore di scrittura";
        case ZIP_ER_SEEK:
        case ZIP_ER_TELL: return "errore di posizionamento nel file";
        case ZIP_ER_CLOSE: return "errore di chiusura del file";
        case ZIP_ER_RENAME: return "impossibile rinominare il file temporaneo";
        case ZIP_ER_REMOVE: return "impossibile eliminare il file";
        case ZIP_ER_MEMORY: return "memoria insufficiente";
        case ZIP_ER_NOZIP: return "il file non \xC3\xA8 un archivio zip";
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_ZLIB:
        case ZIP_ER_EOF:
        // The space after \xA8 also ends the hex escape; a "d" directly behind it would be read as
        // another hex digit.
        case ZIP_ER_COMPRESSED_DATA: return "l'archivio \xC3\xA8 danneggiato";
        case ZIP_ER_COMPNOTSUPP: return "metodo di compressione non supportato";
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD: return "archivio cifrato non supportato";
        case ZIP_ER_RDONLY: return "archivio di sola lettura";
        case ZIP_ER_CANCELLED: return "operazione annullata";
        case ZIP_ER_INUSE: return "archivio in uso";
        // Codes without a text of their own still get a usable reason, never a null pointer.
        default: return "errore dell'archivio";
    }
}

// Codes whose system error is the real reason; the Italian text of the
// common ones (disk full, permission denied, file not found) comes from the
// platform's table, the others keep the library's reason.
bool HasSystemReason(int systemCode) {
    switch (systemCode) {
        case ENOSPC:
#ifdef EDQUOT  // not a Windows error
        case EDQUOT:
#endif
        case EACCES:
        case EPERM:
        case ENOENT:
        case EROFS:
        case EFAULT:
        case EFBIG:
        case EIO:
        case EISDIR:
        case ENOTDIR:
        case EBUSY:
        case ENAMETOOLONG: return true;
        // Also the answer for 0, which ZipErrorText passes when the failure has no system error.
        default: return false;
    }
}

}  // namespace

// For callers holding bare codes instead of an error object. systemCode counts only for zip codes
// that libzip pairs with an errno.
std::string ZipErrorText(int zipCode, int systemCode) {
    zip_error_t error;
    zip_error_init_with_code(&error, zipCode);
    if (zip_error_system_type(&error) == ZIP_ET_SYS) {
        zip_error_fini(&error);
        zip_error_init(&error);
        // Initialising from the code alone picks up the current errno, which may have changed
        // since the failure, so the caller's value is put in its place.
        zip_error_set(&error, zipCode, systemCode);
    }
    std::string text = ZipErrorText(&error);
    // Released only after the text has been copied into a std::string, because libzip's message
    // belongs to the error object.
    zip_error_fini(&error);
    return text;
}

std::string ZipErrorText(zip_error_t* error) {
    const int zipCode = zip_error_code_zip(error);
    // For other error types the second number is not an errno (zlib has its own codes), so it is
    // replaced by 0. A CRC failure thus gets the damaged-archive reason.
    const int systemCode =
        zip_error_system_type(error) == ZIP_ET_SYS ? platform::ErrnoOfLibraryError(zip_error_code_system(error)) : 0;
    const std::string reason = HasSystemReason(systemCode) ? platform::SystemErrorText(systemCode) : LibzipReason(zipCode);
    return reason + " (" + zip_error_strerror(error) + ")";
}

}  // namespace shared
