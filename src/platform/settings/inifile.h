#pragma once
// Windows-style INI files ("[Section]", "Key=Value"), as the platform's
// TIniFile reads and writes them: section and key names without regard to
// case; WriteString rewrites the file at once (atomic replacement) as the
// platform did.
// Values are UTF-8 in memory. A file saved with a byte-order mark (UTF-8,
// UTF-16 LE or BE, as Windows editors offer) is read in the encoding the mark
// names; without one in the file's own encoding. The file is always written
// in its own encoding, without a mark, lines ending in CR LF: the host's
// programs read nothing else.
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/text/encoding.h"

namespace platform {

// The file's own encoding. The host's INI files are Windows-1252;
// configuration files of this platform (the registry stand-in) are UTF-8.
using IniEncoding = TextEncoding;

// A file whose bytes are not text of its encoding, or that holds text but not
// one section; or a value its encoding cannot carry. The text names the file.
class IniTextError : public AppError {
public:
    using AppError::AppError;
};

// "Impossibile leggere il file delle impostazioni "<path>": <reason>", the
// text of every settings file that holds nothing a program can read.
std::string UnreadableSettingsText(const std::string& path, const std::string& reason);

class IniFile {
public:
    // Reads the file when it exists; a missing file reads as empty, and so
    // does one of blank lines and comments only. A file that exists but cannot
    // be read throws FileError; one that is not text, or whose text stands
    // outside any section (no "[Section]" line at all), IniTextError.
    explicit IniFile(std::string path, IniEncoding encoding = IniEncoding::Windows1252);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    // Sets the value (creating the section and the key when missing) and
    // rewrites the file at once. Line breaks in the value become blanks: they
    // would otherwise split it into lines of their own. Throws as UpdateFile,
    // leaving the file and the values read as they were.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // WriteString without the rewrite: UpdateFile (or the next WriteString)
    // writes it.
    void SetString(std::string_view section, std::string_view key, std::string_view value);
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Rewrites the file from memory; throws FileError, or IniTextError when a
    // line holds a character the file's encoding lacks (the file then stays
    // as it was).
    void UpdateFile() const;
    // The bytes UpdateFile writes; throws IniTextError as it does.
    std::string FileBytes() const;
    const std::string& Path() const { return path_; }

private:
    // Every line of the file is kept as it was (comments, blank lines, spacing)
    // so that rewriting after WriteString changes only the value written.
    struct Entry {
        std::string raw;         // the line as read or as written
        bool isValue = false;    // a "key=value" line
        std::string key, value;  // of a value line: trimmed key, value as ReadString gives it
    };
    struct Section {
        std::string name;  // "" for the lines before the first section
        std::vector<Entry> entries;
    };
    const Section* FindSection(std::string_view name) const;
    const Entry* FindValue(std::string_view section, std::string_view key) const;

    std::string path_;
    IniEncoding encoding_;
    std::vector<Section> sections_;
};

}  // namespace platform
