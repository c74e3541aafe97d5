#include "platform/errors.h"

#include <cerrno>

namespace platform {

std::string SystemErrorText(int error) {
    switch (error) {
        case ENOENT: return "file o cartella inesistente";
        case EACCES:
        case EPERM: return "accesso negato";
        case ENOSPC: return "spazio su disco esaurito";
        case EDQUOT: return "quota disco superata";
        case EROFS: return "file system di sola lettura";
        case EISDIR: return "il percorso indica una cartella";
        case ENOTDIR: return "una parte del percorso non è una cartella";
        case EEXIST: return "il file esiste già";
        case ENAMETOOLONG: return "nome troppo lungo";
        case EMFILE:
        case ENFILE: return "troppi file aperti";
        case EIO: return "errore di lettura o scrittura sul dispositivo";
        case EXDEV: return "spostamento tra dispositivi diversi non consentito";
        case EBUSY: return "risorsa occupata";
        case EFAULT: return "indirizzo non valido";
        case EFBIG: return "file troppo grande";
        case ELOOP: return "troppi collegamenti simbolici";
        default: return "errore di sistema " + std::to_string(error);
    }
}

FileError FileErrorFor(const std::string& action, const std::string& path, int error) {
    return FileError(action + " \"" + path + "\": " + SystemErrorText(error));
}

}  // namespace platform
