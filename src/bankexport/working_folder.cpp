/*
 * Checks that a start may use a remembered working folder, and asks for a folder until one holds
 * DISTINTE.xml or the choice is cancelled. It also shortens a path for display.
 */
#include "bankexport/working_folder.h"

#include "bankexport/bank_modes.h"
#include "platform/errors.h"
#include "platform/files/paths.h"
#include "platform/files/textfile.h"
#include "platform/text/utf8.h"

namespace bankexport {

void CheckShortcutStart(bool batch, const std::string& mode) {
    if (batch) {
        throw platform::AppError(std::string("--") + kShortcutFlag +
                                 " vale solo per la finestra: in modalità batch la cartella di lavoro è quella "
                                 "corrente.");
    }
    // An unknown mode gives null and is refused like a known mode that remembers no folder.
    const BankMode* bankMode = FindBankMode(mode);
    if (bankMode == nullptr || !bankMode->remembersWorkingFolder) {
        throw platform::AppError(std::string("--") + kShortcutFlag + " vale solo per la modalità \"15\".");
    }
}

bool HoldsLists(const std::string& folder) {
    return platform::FileExists(platform::AddTrailingSeparator(folder) + "DISTINTE.xml");
}

std::string NotWorkingFolderText(const std::string& folder) {
    return "Attenzione!\r\nLa cartella \"" + folder +
           "\" non contiene DISTINTE.xml: non è la cartella di lavoro del programma di contabilità. Scegliere la "
           "cartella in cui il programma lascia i file per la banca.";
}

std::optional<std::string> AskWorkingFolder(platform::Ui& ui) {
    for (;;) {
        std::optional<std::string> folder = ui.ChooseFolder(kChooseWorkingFolderText);
        // The cancel is tested first, so an empty optional is returned without being dereferenced.
        if (!folder || HoldsLists(*folder)) return folder;
        ui.Message(platform::MsgKind::Error, NotWorkingFolderText(*folder));
    }
}

std::string ShortFolderText(const std::string& folder, size_t maxCharacters) {
    const size_t count = platform::CountUtf8Chars(folder);
    if (count <= maxCharacters) return folder;
    // Lengths count characters, not bytes, so an accented letter is never cut in half. With a
    // limit of 40, head is 13 and tail 24, which with the three dots makes 40. The limit must be
    // at least 4, as the unsigned tail would wrap below that.
    const size_t head = maxCharacters / 3;
    const size_t tail = maxCharacters - head - 3;
    return std::string(platform::SliceUtf8(folder, 0, head)) + "..." +
           std::string(platform::SliceUtf8(folder, count - tail, tail));
}

}  // namespace bankexport
