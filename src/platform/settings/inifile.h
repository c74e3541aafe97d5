#pragma once
// Windows-style INI files ("[Section]", "Key=Value"), as the platform's
// TIniFile reads and writes them: section and key names without regard to
// case; WriteString rewrites the file at once (atomic replacement) as the
// platform did.
// The file is read and written in Windows-1252; values are UTF-8 in memory.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How the file's bytes are read and written. The host's INI files are
// Windows-1252; configuration files of this platform (the registry stand-in)
// are UTF-8.
enum class IniEncoding { Windows1252, Utf8 };

class IniFile {
public:
    // Reads the file when it exists; a missing file reads as empty. A file that
    // exists but cannot be read throws FileError.
    explicit IniFile(std::string path, IniEncoding encoding = IniEncoding::Windows1252);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    // Sets the value (creating the section and the key when missing) and
    // rewrites the file at once. Line breaks in the value become blanks: they
    // would otherwise split it into lines of their own.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Rewrites the file from memory; throws FileError.
    void UpdateFile() const;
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
