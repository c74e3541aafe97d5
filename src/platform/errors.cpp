/*
 * Turns failures into the texts a user reads. An errno value becomes an Italian reason, and
 * FileErrorFor joins that reason to the action and the quoted path while keeping the number in the
 * FileError. An input value is cut to a readable length before a message repeats it.
 */
#include "platform/errors.h"

#include <cerrno>

#include "platform/text/utf8.h"

namespace platform {

std::string SystemErrorText(int error) {
    switch (error) {
        case ENOENT: return "file o cartella inesistente";
        case EACCES:
        case EPERM: return "accesso negato";
        case ENOSPC: return "spazio su disco esaurito";
#ifdef EDQUOT  // not a Windows error
        case EDQUOT: return "quota disco superata";
#endif
        case EFBIG: return "dimensione massima dei file superata";
        case EROFS: return "file system di sola lettura";
        case EISDIR: return "il percorso indica una cartella";
        case ENOTDIR: return "una parte del percorso non è una cartella";
        case EEXIST: return "il file esiste già";
        case ENAMETOOLONG: return "nome troppo lungo";
        case EMFILE:
        case ENFILE: return "troppi file aperti";
        case EIO: return "errore di lettura o scrittura sul dispositivo";
        case EXDEV: return "spostamento tra dispositivi diversi non consentito";
        case EBUSY: return "file in uso da un altro programma";
        case EFAULT: return "indirizzo non valido";
        case ELOOP: return "troppi collegamenti simbolici";
        // An unlisted value keeps its number in the text, so 22 gives "errore di sistema 22".
        default: return "errore di sistema " + std::to_string(error);
    }
}

std::string EchoedValue(std::string_view value) {
    constexpr size_t kShownChars = 60;
    // Cut where a character starts, so that none is ever cut in two.
    const size_t cut = Utf8CharOffset(value, kShownChars);
    // No text lies past the cut, so the value is repeated without a note. A value of 75 characters
    // gives its first 60 and "... (75 caratteri)", counted in characters, not bytes.
    if (cut == value.size()) return std::string(value);
    return std::string(value.substr(0, cut)) + "... (" + std::to_string(CountUtf8Chars(value)) + " caratteri)";
}

FileError FileErrorFor(const std::string& action, const std::string& path, int error) {
    return FileError(action + " \"" + path + "\": " + SystemErrorText(error), error);
}

}  // namespace platform
