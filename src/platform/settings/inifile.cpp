#include "platform/settings/inifile.h"

#include <cerrno>
#include <utility>

#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"
#include "platform/files/textfile.h"

namespace platform {
namespace {

// The value as the platform's profile functions return it: blanks around
// removed, and one pair of enclosing quotes (double or single) dropped.
std::string ValueAsRead(std::string_view raw) {
    // Trimming comes before the quotes are dropped, so blanks inside the quotes survive: [ "a b "
    // ] without the brackets gives a b with its final blank. A lone quote is shorter than two
    // characters and stays.
    std::string value = Trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

bool IsBlankLine(const std::string& line) { return Trim(line).empty(); }

bool IsComment(const std::string& line) {
    const std::string trimmed = Trim(line);
    return !trimmed.empty() && trimmed.front() == ';';
}

}  // namespace

std::string UnreadableSettingsText(const std::string& path, const std::string& reason) {
    return "Impossibile leggere il file delle impostazioni \"" + path + "\": " + reason;
}

IniFile::IniFile(std::string path, IniEncoding encoding) : path_(std::move(path)), encoding_(encoding) {
    sections_.push_back(Section{});
    if (!FileExists(path_)) return;
    const DecodedText decoded = DecodeTextFile(ReadFileBytes(path_), encoding_);
    if (!decoded.fault.empty()) throw IniTextError(UnreadableSettingsText(path_, decoded.fault));
    for (const std::string& line : SplitLines(decoded.text)) {
        const std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            const size_t close = trimmed.find(']');
            Section section;
            section.name = Trim(std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos : close - 1));
            section.entries.push_back(Entry{line, false, {}, {}});
            sections_.push_back(std::move(section));
            continue;
        }
        Entry entry{line, false, {}, {}};
        const size_t eq = line.find('=');
        if (!trimmed.empty() && trimmed.front() != ';' && eq != std::string::npos) {
            entry.isValue = true;
            entry.key = Trim(std::string_view(line).substr(0, eq));
            entry.value = ValueAsRead(std::string_view(line).substr(eq + 1));
        }
        sections_.back().entries.push_back(std::move(entry));
    }
    // Text without a single section is no settings file: read as one it would
    // say nothing, and the program would go on with its built-in values.
    if (sections_.size() > 1) return;
    const std::vector<Entry>& lines = sections_.front().entries;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!IsBlankLine(lines[i].raw) && !IsComment(lines[i].raw))
            throw IniTextError(UnreadableSettingsText(
                path_, "nessuna sezione \"[...]\" (la riga " + std::to_string(i + 1) + " non è un commento)"));
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    // Starts at 1 to pass over the nameless first section. When a name occurs twice the first
    // section wins, and keys of the second are not found.
    for (size_t i = 1; i < sections_.size(); ++i)
        if (SameTextAscii(sections_[i].name, name)) return &sections_[i];
    return nullptr;
}

const IniFile::Entry* IniFile::FindValue(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) return nullptr;
    for (const Entry& entry : found->entries)
        if (entry.isValue && SameTextAscii(entry.key, key)) return &entry;
    return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    const Entry* entry = FindValue(section, key);
    return entry != nullptr ? entry->value : std::string(fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
    const Entry* entry = FindValue(section, key);
    return entry != nullptr ? StrToIntDef(entry->value, fallback) : fallback;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindValue(section, key) != nullptr;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // On a refusal the file and the values in memory both stay as they were.
    IniFile changed = *this;
    changed.SetString(section, key, value);
    changed.UpdateFile();
    *this = std::move(changed);
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    std::string cleanValue(value);
    for (char& c : cleanValue)
        if (c == '\r' || c == '\n') c = ' ';
    const std::string trimmedKey = Trim(key);

    Section* target = const_cast<Section*>(FindSection(section));
    if (target == nullptr) {
        // A new section goes at the end, set off from the previous one by a blank line.
        Section& last = sections_.back();
        if (!last.entries.empty() && !IsBlankLine(last.entries.back().raw)) last.entries.push_back(Entry{"", false, {}, {}});
        Section created;
        created.name = Trim(section);
        created.entries.push_back(Entry{"[" + created.name + "]", false, {}, {}});
        sections_.push_back(std::move(created));
        target = &sections_.back();
    }
    for (Entry& entry : target->entries) {
        if (entry.isValue && SameTextAscii(entry.key, trimmedKey)) {
            entry.raw = entry.key + "=" + cleanValue;
            entry.value = ValueAsRead(cleanValue);
            return;
        }
    }
    // A new key goes after the section's last line that is not blank.
    size_t at = target->entries.size();
    while (at > 1 && IsBlankLine(target->entries[at - 1].raw)) --at;
    Entry entry{trimmedKey + "=" + cleanValue, true, trimmedKey, ValueAsRead(cleanValue)};
    target->entries.insert(target->entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

std::string IniFile::FileBytes() const {
    std::string text;
    for (const Section& section : sections_) {
        for (const Entry& entry : section.entries) {
            // A "?" in place of a letter would be a value lost without a word.
            if (encoding_ == IniEncoding::Windows1252 && !FitsCp1252(entry.raw))
                throw IniTextError("Impossibile salvare il file \"" + path_ + "\": la riga \"" + EchoedValue(entry.raw) +
                                   "\" contiene caratteri che la codifica Windows-1252 non ha");
            text += entry.raw + "\r\n";
        }
    }
    return encoding_ == IniEncoding::Windows1252 ? Utf8ToCp1252(text) : text;
}

void IniFile::UpdateFile() const { ReplaceFileAtomically(path_, FileBytes()); }

}  // namespace platform
