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

class IniFile {
public:
    explicit IniFile(std::string path);  // reads the file when it exists

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Rewrites the file from memory; throws FileError.
    void UpdateFile() const;
    const std::string& Path() const { return path_; }

private:
    struct Entry { std::string key, value; };
    struct Section { std::string name; std::vector<Entry> entries; };
    std::string path_;
    std::vector<Section> sections_;
};

}  // namespace platform
