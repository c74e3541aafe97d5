#pragma once
// The archive component's own texts. They keep the wording (and spelling) the
// component has always shown, so users and support recognise them; the texts
// added for errors of the archive engine are Italian like the programs.
#include <string>
#include <string_view>

namespace shared::zipmsg {

inline constexpr std::string_view kDriveNotAccessible = "Unable to access the selected drive!";
inline constexpr std::string_view kUnableToCreate = "Unable to create \n\"%s\"";
inline constexpr std::string_view kNotAValidZip = "\"%s\"\nis not a valid Zip file.";
inline constexpr std::string_view kCentralHeaderError = "Error reading CentralFileHeader.";
inline constexpr std::string_view kNoArchiveOpen =
    "A Zip file must be openned or created before\nAdding, Deleting or Extracting files.";
inline constexpr std::string_view kNoFilesSelected = "No files have been selected.";
inline constexpr std::string_view kMultiDisk =
    "Cannot Add, Delete or Extract from a multiple disk Zip file...\n"
    "Merge this Zip file onto the hard disk before retrying.";
inline constexpr std::string_view kExtractDirMissing =
    "Unable to extract files to:\n\"%s\"\nThis folder does not exist.";
inline constexpr std::string_view kProgressFirstText = "wait ...";

// Failures reported by the archive engine (libzip); the second %s is its reason.
inline constexpr std::string_view kCannotOpenArchive = "Impossibile aprire l'archivio \"%s\":\n%s";
inline constexpr std::string_view kCannotWriteArchive = "Impossibile aggiornare l'archivio \"%s\":\n%s";
inline constexpr std::string_view kFileToAddMissing =
    "Impossibile aggiungere all'archivio il file \"%s\":\nil file non esiste.";
inline constexpr std::string_view kCannotAddFile = "Impossibile aggiungere all'archivio il file \"%s\":\n%s";
inline constexpr std::string_view kCannotExtractMember = "Impossibile estrarre \"%s\":\n%s";
inline constexpr std::string_view kMemberTooLarge =
    "Impossibile estrarre \"%s\":\nil file supera la dimensione massima ammessa (%s): l'archivio non \xC3\xA8 valido.";
inline constexpr std::string_view kCannotReadArchive = "Impossibile leggere l'archivio \"%s\":\n%s";

// Replaces each "%s" of `pattern` in turn with the next argument.
inline std::string Format(std::string_view pattern, std::string_view first, std::string_view second = {}) {
    std::string out;
    const std::string_view args[] = {first, second};
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next < 2) {
            out += args[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace shared::zipmsg
