#pragma once
// The working folder of a start from the shortcut. The host starts the
// exporter in the folder where it leaves its data files; a shortcut has no
// such folder, so --cartella-lavoro asks for it once with the folder browser,
// keeps it in Banca.ini and enters it on every later start.
#include <optional>
#include <string>

#include "platform/ui/ui.h"

namespace bankexport {

// The command-line flag of the shortcut (the folder itself is CartellaLavoro
// in the mode's section of Banca.ini, see BankExporter::SavedWorkingFolder).
inline constexpr const char* kShortcutFlag = "cartella-lavoro";

// What the folder browser says it wants (its title: short enough for the caption).
inline constexpr const char* kChooseWorkingFolderText =
    "Scegliere la cartella di lavoro del programma di contabilità, con DISTINTE.xml, MANDATI.xml...";

// Throws AppError when the flag is given where it does not apply: in batch
// mode (which works in the current folder) or in a mode that does not
// remember a folder.
void CheckShortcutStart(bool batch, const std::string& mode);

// True when the folder holds the host's lists (DISTINTE.xml).
bool HoldsLists(const std::string& folder);

// The message for a folder without DISTINTE.xml.
std::string NotWorkingFolderText(const std::string& folder);

// The folder browser until the user picks a folder that holds the lists
// (each other folder is refused with its message); nullopt when cancelled.
std::optional<std::string> AskWorkingFolder(platform::Ui& ui);

// The folder as the window's label shows it: a long path keeps its start and
// its end (the folder's own name) around "...".
std::string ShortFolderText(const std::string& folder, size_t maxCharacters);

}  // namespace bankexport
