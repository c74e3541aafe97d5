/*
 * Builds the wording of error messages. FileErrorFor joins an action, a quoted path and the text
 * SystemErrorText picks for an errno value, and stores that value in the exception so that callers
 * can still test it. EchoedValue stands apart: it shortens a value by counting UTF-8 characters,
 * not bytes.
 */
#include "platform/errors.h"

#include <cerrno>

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
        // A value without its own case shows its number, so the failure can still be identified.
        default: return "errore di sistema " + std::to_string(error);
    }
}

std::string EchoedValue(std::string_view value) {
    constexpr size_t kShownChars = 60;
    size_t chars = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        // Count lead bytes only, so that a character is never cut in two.
        if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
        // Reached at the lead byte of the 61st character, so the cut at i keeps 60 whole
        // characters; a value of exactly 60 never gets here and is returned whole.
        if (chars == kShownChars) {
            size_t total = chars;
            // Counting resumes at i itself: 61 characters give 60 + 1, shown as "(61 caratteri)".
            for (size_t j = i; j < value.size(); ++j) total += (static_cast<unsigned char>(value[j]) & 0xC0) != 0x80;
            return std::string(value.substr(0, i)) + "... (" + std::to_string(total) + " caratteri)";
        }
        ++chars;
    }
    return std::string(value);
}

FileError FileErrorFor(const std::string& action, const std::string& path, int error) {
    return FileError(action + " \"" + path + "\": " + SystemErrorText(error), error);
}

}  // namespace platform
