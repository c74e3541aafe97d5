/*
 * Turns DATAPACKET XML into a DatasetTable and back. Reading goes in one direction: the bytes are
 * brought to UTF-8, pugixml parses them, ParseFields builds the field definitions from METADATA,
 * and RowReader then fills the rows from ROWDATA against those definitions. Writing appends text
 * straight to the caller's string, definitions first and rows after, without building a document
 * tree. Nested tables make both directions recursive: a field can hold its own field list, and a
 * cell a whole table. Base64 carries the binary fields through the XML attributes.
 */
#include "platform/xml_packet.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/datetime.h"
#include "platform/encoding.h"
#include "platform/errors.h"

namespace platform {

namespace {

// Nested tables inside nested tables: deeper than this is a broken or hostile
// file, not data.
constexpr int kMaxNestingDepth = 16;

// Callers carry on as if the bad case were ruled out, so this must not return: ParseField, for
// one, uses `typeText` right after testing it for null.
[[noreturn]] void Fail(const std::string& name, const std::string& detail) {
    throw DatasetError("Il file \"" + name + "\" non è un pacchetto dati valido: " + detail);
}

bool SameName(const char* a, const char* b) { return SameTextAscii(a, b); }

// ---- Encoding -------------------------------------------------------------

// The encoding named by the XML declaration, lower case; "" when there is none.
std::string DeclaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, 5) != "<?xml") return "";
    // The search stays inside the declaration, so the word "encoding" further down in the data is
    // not taken for it.
    const size_t end = bytes.find("?>");
    if (end == std::string_view::npos) return "";
    std::string_view decl = bytes.substr(0, end);
    const size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return "";
    size_t pos = decl.find_first_of("\"'", at);
    if (pos == std::string_view::npos) return "";
    // The value ends at the same kind of quote that opened it: encoding='ISO-8859-1' gives
    // "iso-8859-1".
    const char quote = decl[pos];
    const size_t close = decl.find(quote, pos + 1);
    if (close == std::string_view::npos) return "";
    return AsciiLower(decl.substr(pos + 1, close - pos - 1));
}

bool IsUtf16Or32(std::string_view b) {
    // Past the end this yields 0x100, a value no byte can have, so input of zero or one byte needs
    // no separate length test.
    auto at = [&](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0x100u; };
    // Either a byte order mark in one of the two byte orders, or a '<' stored as two bytes, one of
    // them zero.
    return (at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF) ||
           (at(0) == 0 && at(1) == '<') || (at(0) == '<' && at(1) == 0);
}

// Brings the packet to UTF-8 in `bytes`; false when pugixml must detect and
// convert it itself (UTF-16/32).
bool NormaliseToUtf8(std::string& bytes) {
    if (IsUtf16Or32(bytes)) return false;
    // The mark has to go before DeclaredEncoding runs, because that function expects "<?xml" at
    // the very first byte.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    const std::string encoding = DeclaredEncoding(bytes);
    const bool declaredUtf8 = encoding.empty() || encoding == "utf-8" || encoding == "utf8";
    if (!IsValidUtf8(bytes)) {
        // A UTF-8 packet with stray bytes is read as Windows-1252, as are the
        // 8-bit encodings (Windows-1252 contains ISO-8859-1's printable set).
        bytes = Cp1252ToUtf8(bytes);
    } else if (!declaredUtf8 && encoding != "us-ascii" && encoding != "ascii") {
        // Valid UTF-8 is not proof enough when another encoding is declared: the bytes C3 A8 are
        // one letter in UTF-8 but two characters in Windows-1252. Plain ASCII content comes out
        // the same either way.
        bytes = Cp1252ToUtf8(bytes);
    }
    // The declaration in `bytes` may still name the old encoding, so the parser has to be told
    // UTF-8 explicitly.
    return true;
}

// ---- Field definitions ----------------------------------------------------

struct TypeName {
    const char* name;
    FieldType type;
};
// Maps the type names of a packet to field types. Several names may lead to one type, as "fixed"
// and "fixedFMT" do, so the spelling read from a packet is not kept in the FieldDef.
constexpr TypeName kTypeNames[] = {
    {"string", FieldType::String},     {"string.uni", FieldType::WideString},
    {"i1", FieldType::Int8},           {"i2", FieldType::Int16},
    {"i4", FieldType::Int32},          {"i8", FieldType::Int64},
    {"ui1", FieldType::UInt8},         {"ui2", FieldType::UInt16},
    {"ui4", FieldType::UInt32},        {"r8", FieldType::Float},
    {"fixed", FieldType::Bcd},         {"fixedFMT", FieldType::Bcd},
    {"boolean", FieldType::Boolean},   {"date", FieldType::Date},
    {"time", FieldType::Time},         {"dateTime", FieldType::DateTime},
    {"SQLdateTime", FieldType::DateTime}, {"bin.hex", FieldType::Blob},
    {"nested", FieldType::Nested},
};

// Lenient on purpose of size and decimals only: "12abc" gives 12, while "abc", "-3", an empty text
// or a number too large for int gives 0.
int ParseSmallInt(const char* text) {
    int value = 0;
    std::string_view s(text);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && value >= 0 ? value : 0;
}

// Returns the first matching element, or an empty node. pugixml lets an empty node be walked as if
// it had no children, which is why a missing FIELDS or ROWDATA simply reads as no fields or no
// rows.
pugi::xml_node ChildNamed(pugi::xml_node parent, const char* name) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && SameName(child.name(), name)) return child;
    return {};
}

std::vector<FieldDef> ParseFields(pugi::xml_node fieldsNode, const std::string& name, int depth);

// Collects the attributes first and judges them afterwards, since they may come in any order; a
// SUBTYPE can stand before the fieldtype it refines.
FieldDef ParseField(pugi::xml_node node, const std::string& name, int depth) {
    FieldDef def;
    const char* typeText = nullptr;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        if (SameName(n, "attrname")) def.name = a.value();
        else if (SameName(n, "fieldtype")) typeText = a.value();
        else if (SameName(n, "WIDTH")) def.size = ParseSmallInt(a.value());
        else if (SameName(n, "DECIMALS")) def.decimals = ParseSmallInt(a.value());
        else if (SameName(n, "SUBTYPE")) def.blobSubtype = a.value();
        else if (SameName(n, "required")) def.required = SameName(a.value(), "true");
    }
    if (def.name.empty()) Fail(name, "un campo non ha nome (attrname)");
    if (typeText == nullptr) Fail(name, "il campo \"" + def.name + "\" non ha tipo (fieldtype)");
    bool known = false;
    for (const TypeName& t : kTypeNames) {
        if (SameName(typeText, t.name)) {
            def.type = t.type;
            known = true;
            break;
        }
    }
    if (!known) Fail(name, "il campo \"" + def.name + "\" ha un tipo sconosciuto \"" + typeText + "\"");
    // Text blobs become Memo here, and this decides how their values are read later: StoreValue
    // stores a Memo as it stands but tries Base64 on a Blob. `blobSubtype` keeps the original
    // word, which WriteFieldDefs writes back.
    if (def.type == FieldType::Blob &&
        (SameName(def.blobSubtype.c_str(), "Text") || SameName(def.blobSubtype.c_str(), "WideText")))
        def.type = FieldType::Memo;
    if (def.type == FieldType::Nested) {
        // Top-level fields have depth 0, so a nested field is accepted at depths 0 to 15 and
        // refused at 16. This bounds the recursion between ParseField and ParseFields.
        if (depth >= kMaxNestingDepth) Fail(name, "troppi livelli di tabelle annidate");
        def.nested = ParseFields(ChildNamed(node, "FIELDS"), name, depth + 1);
    }
    return def;
}

std::vector<FieldDef> ParseFields(pugi::xml_node fieldsNode, const std::string& name, int depth) {
    std::vector<FieldDef> fields;
    for (pugi::xml_node f = fieldsNode.first_child(); f; f = f.next_sibling()) {
        if (f.type() == pugi::node_element && SameName(f.name(), "FIELD"))
            fields.push_back(ParseField(f, name, depth));
    }
    // Field names serve as attribute names in the rows and as keys in FieldLookup, so two equal
    // names could not be told apart.
    if (const FieldDef* twice = FindDuplicateName(fields))
        Fail(name, "il campo \"" + twice->name + "\" è definito due volte");
    return fields;
}

// ---- Values ----------------------------------------------------------------

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

bool ParseInt64(std::string_view s, int64_t& out) {
    s = TrimBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must use up the whole text: "12x" stops at the x and is refused. An empty text is
    // refused too.
    return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}

// Tries the text as written, then once more with commas turned into points. "1,5" gives 1.5, but
// "1.234,5" becomes "1.234.5", which does not parse to its end and is refused.
bool ParseDouble(std::string_view s, double& out) {
    s = TrimBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty()) return true;
    // Some writers put the regional decimal comma into the packet.
    if (s.find(',') == std::string_view::npos || s.size() > 64) return false;
    std::string copy(s);
    for (char& c : copy)
        if (c == ',') c = '.';
    auto [p2, ec2] = std::from_chars(copy.data(), copy.data() + copy.size(), out);
    return ec2 == std::errc() && p2 == copy.data() + copy.size();
}

// Reads `count` digits at `pos`.
bool Digits(std::string_view s, size_t& pos, int count, int& out) {
    out = 0;
    for (int i = 0; i < count; ++i, ++pos) {
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') return false;
        out = out * 10 + (s[pos] - '0');
    }
    return true;
}

void SkipOne(std::string_view s, size_t& pos, const char* separators) {
    // strchr also finds the terminating zero of `separators`, hence the extra test: a zero byte in
    // the value must not pass as a separator.
    if (pos < s.size() && std::strchr(separators, s[pos]) != nullptr && s[pos] != '\0') ++pos;
}

// "yyyymmdd" (also "yyyy-mm-dd").
bool ParseDate(std::string_view s, size_t& pos, int64_t& day) {
    int y, m, d;
    if (!Digits(s, pos, 4, y)) return false;
    SkipOne(s, pos, "-");
    if (!Digits(s, pos, 2, m)) return false;
    SkipOne(s, pos, "-");
    if (!Digits(s, pos, 2, d)) return false;
    TDateTime value;
    // The digits alone do not make a date; TryEncodeDate has the last word on year, month and day.
    if (!TryEncodeDate(y, m, d, value)) return false;
    day = static_cast<int64_t>(value);
    return true;
}

// "hh:nn:ssfff" (seconds and milliseconds optional, also "hh:nn:ss.fff").
bool ParseTime(std::string_view s, size_t& pos, int64_t& ms) {
    int h, n, sec = 0, milli = 0;
    if (!Digits(s, pos, 2, h)) return false;
    SkipOne(s, pos, ":");
    if (!Digits(s, pos, 2, n)) return false;
    // The text may end after the minutes. Once anything follows them, two digits of seconds are
    // required, so "14:05:" is refused.
    if (pos < s.size()) {
        SkipOne(s, pos, ":");
        if (!Digits(s, pos, 2, sec)) return false;
        SkipOne(s, pos, ".,");
        // Digits are weighted 100, 10, 1, so ".5" means 500 ms. From the fourth digit on `scale`
        // is 0: the digit is accepted but adds nothing.
        int scale = 100;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            milli += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
    }
    if (h > 23 || n > 59 || sec > 59) return false;
    // "14:05:09250" gives ((14 * 60 + 5) * 60 + 9) * 1000 + 250 = 50709250. The 64-bit factor
    // makes the last product and the sum 64-bit.
    ms = ((h * 60 + n) * 60 + sec) * int64_t{1000} + milli;
    // Text left over after the time makes the whole value invalid.
    return pos == s.size();
}

// Reads a value according to its field type: a Time has no date and keeps day 0, the other two
// types must start with a date. A date without a time means midnight.
bool ParseDateTimeValue(FieldType type, std::string_view s, double& out) {
    s = TrimBlanks(s);
    size_t pos = 0;
    int64_t day = 0, ms = 0;
    if (type == FieldType::Time) {
        if (!ParseTime(s, pos, ms)) return false;
    } else {
        if (!ParseDate(s, pos, day)) return false;
        if (pos < s.size()) {
            if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ') return false;
            ++pos;
            if (!ParseTime(s, pos, ms)) return false;
        }
        // A time behind a Date value is still checked by ParseTime, then discarded.
        if (type == FieldType::Date) ms = 0;
    }
    out = JoinDateTime(day, ms);
    return true;
}

bool ParseBoolean(std::string_view s, int64_t& out) {
    s = TrimBlanks(s);
    if (SameTextAscii(s, "TRUE") || s == "1") out = 1;
    else if (SameTextAscii(s, "FALSE") || s == "0") out = 0;
    else return false;
    return true;
}

// Field names of a table, looked up without regard to case.
class FieldLookup {
public:
    // The stored index is the position in `fields`, so the lookup is valid only while that vector
    // keeps its order. emplace keeps the first of two names that differ only in case.
    explicit FieldLookup(const std::vector<FieldDef>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) byName_.emplace(AsciiUpper(fields[i].name), static_cast<int>(i));
    }
    int Find(const char* name) const {
        auto it = byName_.find(AsciiUpper(name));
        return it == byName_.end() ? -1 : it->second;
    }

private:
    std::unordered_map<std::string, int> byName_;
};

// Bits of the RowState attribute, tested by masking in ReadRows. A row with none of them, or
// without the attribute, is kept as it is.
enum RowState { kOriginal = 1, kDeleted = 2, kModified = 8 };

// Carries the packet's name through the recursion for error messages. It holds only a reference,
// so the string must outlive the reader.
struct RowReader {
    const std::string& name;

    // Converts one attribute to the type of field `f`. For numbers, dates and booleans a blank
    // text stores nothing, whereas for text fields even an empty text is stored. A value that
    // cannot be converted ends the whole read through Fail.
    void StoreValue(DatasetTable& table, uint32_t row, int f, const char* text) {
        const FieldDef& def = table.fields[f];
        std::string_view value(text);
        bool ok = true;
        switch (def.type) {
            case FieldType::String:
            case FieldType::WideString:
            case FieldType::Memo:
                table.SetText(table.Row(row), f, value);
                return;
            case FieldType::Blob: {
                std::string decoded;
                // A value that is not proper Base64 is kept as its raw text instead of being
                // refused.
                table.SetText(table.Row(row), f, TryBase64Decode(value, decoded) ? std::string_view(decoded) : value);
                return;
            }
            case FieldType::Nested:
                return;  // rows come as child elements
            case FieldType::Float:
            case FieldType::Bcd: {
                if (TrimBlanks(value).empty()) return;
                double d;
                ok = ParseDouble(value, d);
                if (ok) table.SetDouble(table.Row(row), f, d);
                break;
            }
            case FieldType::Date:
            case FieldType::Time:
            case FieldType::DateTime: {
                if (TrimBlanks(value).empty()) return;
                double d;
                ok = ParseDateTimeValue(def.type, value, d);
                if (ok) table.SetDouble(table.Row(row), f, d);
                break;
            }
            case FieldType::Boolean: {
                if (TrimBlanks(value).empty()) return;
                int64_t b;
                ok = ParseBoolean(value, b);
                if (ok) table.SetInt(table.Row(row), f, b);
                break;
            }
            default: {
                if (TrimBlanks(value).empty()) return;
                int64_t i;
                // Being a whole number is not enough: it must also pass FitsIntegerType for the
                // field's own type, or it is reported as invalid.
                ok = ParseInt64(value, i) && FitsIntegerType(def.type, i);
                if (ok) table.SetInt(table.Row(row), f, i);
                break;
            }
        }
        if (!ok) {
            std::string shown(value.substr(0, 60));
            Fail(name, "valore \"" + shown + "\" non valido per il campo \"" + def.name + "\"");
        }
    }

    // Reads the element children of `parent` as rows of `table`.
    void ReadRows(pugi::xml_node parent, DatasetTable& table, int depth) {
        size_t count = 0;
        // Counted beforehand so that room is reserved once. The count includes rows that are
        // dropped at the end.
        for (pugi::xml_node r = parent.first_child(); r; r = r.next_sibling())
            if (r.type() == pugi::node_element) ++count;
        table.ReserveRows(count);

        const FieldLookup lookup(table.fields);
        const int fieldCount = table.FieldCount();
        // Rows that count as current, by index. Dropped rows stay in the table until the loop is
        // over, because a later modified row may still need to copy from one.
        std::vector<uint32_t> kept;
        bool dropped = false;
        int64_t lastOriginal = -1;
        for (pugi::xml_node r = parent.first_child(); r; r = r.next_sibling()) {
            if (r.type() != pugi::node_element) continue;
            const uint32_t row = table.AddRow();
            int64_t state = 0;
            int guess = 0;
            for (pugi::xml_attribute a = r.first_attribute(); a; a = a.next_attribute()) {
                const char* attrName = a.name();
                int f;
                // Writers keep the field order: try the next field before hashing.
                if (guess < fieldCount && std::strcmp(attrName, table.fields[guess].name.c_str()) == 0) {
                    f = guess;
                } else {
                    // A field of the table takes precedence: RowState is read as the row's state
                    // only if no field has that name. Other unknown attributes are ignored.
                    f = lookup.Find(attrName);
                    if (f < 0) {
                        if (SameName(attrName, "RowState")) ParseInt64(a.value(), state);
                        continue;
                    }
                }
                // Resume after the field just found, also when it was hashed. With fields A, B, C
                // and a row giving only A and C, C misses the guess B, is looked up, and the next
                // guess is past the end.
                guess = f + 1;
                StoreValue(table, row, f, a.value());
            }
            for (pugi::xml_node child = r.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                const int f = lookup.Find(child.name());
                // Only elements named after a nested field hold a table; others are skipped,
                // whatever they contain.
                if (f < 0 || table.fields[f].type != FieldType::Nested) continue;
                if (depth >= kMaxNestingDepth) Fail(name, "troppi livelli di tabelle annidate");
                auto nested = std::make_unique<DatasetTable>(table.fields[f].nested);
                // The nested table is filled completely before the row takes ownership of it. Its
                // own RowState values are resolved inside this call.
                ReadRows(child, *nested, depth + 1);
                table.SetNested(table.Row(row), f, std::move(nested));
            }
            if (state & (kOriginal | kDeleted)) {
                dropped = true;
                // Only originals are remembered as a source for copying; a row that is merely
                // deleted leaves `lastOriginal` as it was.
                if (state & kOriginal) lastOriginal = row;
                continue;
            }
            if ((state & kModified) && lastOriginal >= 0) {
                // A modified row carries the fields that changed; the others
                // are those of the original just before it.
                const uint32_t original = static_cast<uint32_t>(lastOriginal);
                // Example: an original (state 1) with A=5, B=7 followed by a modified row (state
                // 8) with B=9 leaves a single row with A=5, B=9.
                for (int f = 0; f < fieldCount; ++f)
                    if (table.IsNull(table.Row(row), f) && !table.IsNull(table.Row(original), f))
                        table.CopyCell(table.Row(row), f, table, table.Row(original));
            }
            kept.push_back(row);
        }
        if (dropped) {
            // Copy builds a table of the kept rows alone. Swapping its contents in keeps the
            // caller's `table` object, and the old rows are freed with `current`.
            auto current = table.Copy(kept);
            table.fields.swap(current->fields);
            table.cells.swap(current->cells);
            std::swap(table.text, current->text);
            table.nested.swap(current->nested);
        }
    }
};

// ---- Writing ---------------------------------------------------------------

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                // Control characters are written as numeric references, a line feed as "&#10;". A
                // literal line break in an attribute would come back as a blank when the packet is
                // parsed.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "&#%d;", c);
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
}

// Escapes the value but not the name, so the name must already be fit for XML. WriteFieldDefs
// checks the field names before any row is written.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    // The packet must stay UTF-8 throughout: a value holding other bytes
    // (set from an 8-bit source) is taken as Windows-1252.
    if (IsValidUtf8(value)) AppendEscaped(out, value);
    else AppendEscaped(out, Cp1252ToUtf8(value));
    out += '"';
}

// Field names become attribute and element names of the rows: a name XML
// cannot carry is refused rather than written into a packet no one can read.
bool IsXmlName(std::string_view name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // Checked byte by byte: bytes from 0x80 up, the parts of non-ASCII UTF-8 letters, count as
        // letters. "a2" passes, while "2a" fails on its first character and "a b" on the blank.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && (i == 0 || !other)) return false;
    }
    return true;
}

// Appends the FIELDS element and calls itself for nested fields, so names at each level are
// checked. A refused name throws when `out` already holds the beginning of the packet.
void WriteFieldDefs(const std::vector<FieldDef>& fields, std::string& out) {
    out += "<FIELDS>";
    for (const FieldDef& def : fields) {
        if (!IsXmlName(def.name))
            throw DatasetError("Il campo \"" + def.name + "\" ha un nome che non si può scrivere in un pacchetto XML");
        out += "<FIELD";
        AppendAttribute(out, "attrname", def.name);
        AppendAttribute(out, "fieldtype", FieldTypeName(def.type));
        if (def.required) AppendAttribute(out, "required", "true");
        if ((def.type == FieldType::String || def.type == FieldType::WideString || def.type == FieldType::Bcd) &&
            def.size > 0)
            AppendAttribute(out, "WIDTH", std::to_string(def.size));
        // Unlike WIDTH, which is left out when it is 0, DECIMALS is written for each Bcd field.
        if (def.type == FieldType::Bcd) AppendAttribute(out, "DECIMALS", std::to_string(def.decimals));
        if (def.type == FieldType::Memo || def.type == FieldType::Blob) {
            std::string subtype = def.blobSubtype;
            // A Memo needs a SUBTYPE that says text, or ParseField would read it back as a Blob
            // and try to decode its values.
            if (subtype.empty()) subtype = def.type == FieldType::Memo ? "Text" : "Binary";
            AppendAttribute(out, "SUBTYPE", subtype);
        }
        if (def.type == FieldType::Nested) {
            out += '>';
            WriteFieldDefs(def.nested, out);
            out += "<PARAMS/></FIELD>";
        } else {
            out += "/>";
        }
    }
    out += "</FIELDS>";
}

void AppendNumber(std::string& out, double value) {
    char buffer[64];
    // to_chars without a precision gives the shortest text that reads back as the same double,
    // with a point as separator whatever the locale.
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ptr);
}

// Writes the forms that ParseDate and ParseTime read: a date as yyyymmdd, a time as hh:nn:ssfff,
// and both joined by 'T'.
void AppendDateTimeText(std::string& out, FieldType type, double value) {
    const DayAndTime parts = SplitDateTime(value);
    char buffer[48];
    if (type != FieldType::Time) {
        int y, m, d;
        DecodeDate(static_cast<double>(parts.day), y, m, d);
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", y, m, d);
        out += buffer;
        if (type == FieldType::Date) return;
        out += 'T';
    }
    const int64_t ms = parts.ms;
    // There is no separator before the milliseconds: 50709250 becomes "14:05:09250". Their three
    // digits need the leading zeros, since 5 ms written as "5" would be read as 500.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d%03d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    out += buffer;
}

// With `rows` it writes those rows in the given order; with null, as for nested tables, it writes
// the whole table. Each index must be a valid row of `table`.
void WriteRows(const DatasetTable& table, const std::vector<uint32_t>* rows, const std::string& rowTag,
               std::string& out) {
    const uint32_t count = rows ? static_cast<uint32_t>(rows->size()) : table.RowCount();
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t* row = table.Row(rows ? (*rows)[i] : i);
        out += '<';
        out += rowTag;
        bool hasChildren = false;
        for (int f = 0; f < table.FieldCount(); ++f) {
            // A null cell gets no attribute at all, which sets it apart from an empty text,
            // written as "".
            if (table.IsNull(row, f)) continue;
            const FieldDef& def = table.fields[f];
            switch (def.type) {
                // The `continue` statements in this switch belong to the field loop: these types
                // are finished here and skip the number formatting below.
                case FieldType::Nested: hasChildren = true; continue;
                case FieldType::String:
                case FieldType::WideString:
                case FieldType::Memo:
                    AppendAttribute(out, def.name, DatasetTable::Text(row, f));
                    continue;
                case FieldType::Blob:
                    AppendAttribute(out, def.name, Base64Encode(DatasetTable::Text(row, f)));
                    continue;
                default: break;
            }
            out += ' ';
            out += def.name;
            out += "=\"";
            switch (def.type) {
                case FieldType::Float:
                case FieldType::Bcd: AppendNumber(out, DatasetTable::Double(row, f)); break;
                case FieldType::Date:
                case FieldType::Time:
                case FieldType::DateTime: AppendDateTimeText(out, def.type, DatasetTable::Double(row, f)); break;
                case FieldType::Boolean: out += DatasetTable::Int(row, f) ? "TRUE" : "FALSE"; break;
                default: out += std::to_string(DatasetTable::Int(row, f)); break;
            }
            out += '"';
        }
        if (!hasChildren) {
            out += "/>";
        } else {
            out += '>';
            // A second pass is needed because attributes belong in the start tag, so child
            // elements can follow only after it is closed.
            for (int f = 0; f < table.FieldCount(); ++f) {
                if (table.fields[f].type != FieldType::Nested || table.IsNull(row, f)) continue;
                out += '<';
                out += table.fields[f].name;
                out += '>';
                // The row tag is "ROW" plus the field name. ReadRows does not look at the tags of
                // rows, so the name matters only to other readers.
                WriteRows(table.Nested(row, f), nullptr, "ROW" + table.fields[f].name, out);
                out += "</";
                out += table.fields[f].name;
                out += '>';
            }
            out += "</";
            out += rowTag;
            out += '>';
        }
        // Nested row tags are longer than "ROW", so line breaks come only between the outer rows.
        if (rowTag == "ROW") out += '\n';
    }
}

}  // namespace

unsigned XmlPacketParseOptions() {
    // Only elements and attributes matter; entity and character references
    // are decoded, line breaks inside attributes become blanks as XML says.
    return pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol;
}

// `bytes` is working space: it may be converted and is then parsed in place, so the caller cannot
// count on its contents afterwards. Failures are thrown, so a returned table has been read to the
// end.
std::unique_ptr<DatasetTable> ReadXmlPacket(std::string& bytes, const std::string& name) {
    pugi::xml_document doc;
    const unsigned options = XmlPacketParseOptions();
    pugi::xml_parse_result result;
    if (NormaliseToUtf8(bytes))
        result = doc.load_buffer_inplace(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
    else
        result = doc.load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_auto);
    if (!result) {
        Fail(name, std::string("XML non corretto (") + result.description() + ", posizione " +
                       std::to_string(result.offset) + ")");
    }
    pugi::xml_node packet = doc.document_element();
    if (!packet || !SameName(packet.name(), "DATAPACKET")) Fail(name, "manca l'elemento DATAPACKET");
    pugi::xml_node metadata = ChildNamed(packet, "METADATA");
    if (!metadata) Fail(name, "manca l'elemento METADATA");
    // Fields come before rows, since ReadRows needs the types to convert the values.
    auto table = std::make_unique<DatasetTable>(ParseFields(ChildNamed(metadata, "FIELDS"), name, 0));
    RowReader reader{name};
    reader.ReadRows(ChildNamed(packet, "ROWDATA"), *table, 0);
    return table;
}

// Appends to `out` without clearing it. Only the rows listed in `rows` are written, while the
// field definitions are written in full.
void WriteXmlPacket(const DatasetTable& table, const std::vector<uint32_t>& rows, std::string& out) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    out += "<DATAPACKET Version=\"2.0\"><METADATA>";
    WriteFieldDefs(table.fields, out);
    out += "<PARAMS/></METADATA><ROWDATA>\n";
    WriteRows(table, &rows, "ROW", out);
    out += "</ROWDATA></DATAPACKET>\n";
}

// ---- Base64 ------------------------------------------------------------------

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of the alphabet above: 'A' is 0, 'a' is 26, '0' is 52. The result -1 marks a character
// outside the alphabet, including '='.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Each group of three bytes, even an incomplete one, takes four characters: 4 bytes need (4 +
    // 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as `i + 2 < size` because `size - 2` would wrap around for inputs shorter than two
    // bytes. "Man" is 0x4D616E, split into 19, 22, 5, 46, which gives "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64Alphabet[v >> 18];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += kBase64Alphabet[(v >> 6) & 63];
        out += kBase64Alphabet[v & 63];
    }
    // One or two bytes remain. They are padded with zero bits and the missing characters become
    // '=': "M" gives "TQ==", "Ma" gives "TWE=".
    if (i < bytes.size()) {
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kBase64Alphabet[v >> 18];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// On failure `out` may hold the bytes decoded so far, so it must be used only when the result is
// true. Blanks and line breaks are skipped, and an empty text decodes to no bytes.
bool TryBase64Decode(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t buffer = 0;
    int bits = 0;
    size_t symbols = 0, padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        const int v = Base64Value(c);
        // After the first '=' only more '=' or blanks may follow.
        if (v < 0 || padding > 0) return false;
        ++symbols;
        // Old bits are shifted out at the top, which does no harm: at most 12 bits are pending,
        // and the mask below picks just the next byte.
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // "TWE=" has 4 symbols and yields 2 bytes, its 2 spare bits being ignored. "TWE" fails for
    // having 3 symbols, "T===" for its three '='.
    return symbols % 4 == 0 && padding <= 2;
}

}  // namespace platform
