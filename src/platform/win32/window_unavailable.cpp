/*
 * Shows a warning box in Italian that points the user to the --batch option, then returns 0; the
 * accented letter is spelled out as its UTF-8 bytes.
 */
#include "platform/win32/window_unavailable.h"

#include "platform/win32/message_box.h"

namespace platform::win32 {

int ReportWindowUnavailable(const std::string& title) {
    ShowMessageBox(title,
                   "La finestra di " + title +
                       " non \xC3\xA8 ancora disponibile in questa versione per Windows.\n"
                       "Lo stesso lavoro si esegue dal prompt dei comandi con l'opzione --batch (" +
                       title + " --help ne descrive l'uso).",
                   BoxIcon::Warning);
    return 0;
}

}  // namespace platform::win32
