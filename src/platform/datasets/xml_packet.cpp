#include "platform/datasets/xml_packet.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "platform/text/base64.h"
#include "platform/text/datetime.h"
#include "platform/text/encoding.h"
#include "platform/text/utf8.h"
#include "platform/errors.h"

namespace platform {

namespace {

// Nested tables inside nested tables: deeper than this is a broken or hostile
// file, not data.
constexpr int kMaxNestingDepth = 16;

// Being noreturn, it lets callers go on without a return: after a failed check, the code below may
// rely on what was checked.
[[noreturn]] void Fail(const std::string& name, const std::string& detail) {
    throw DatasetError("Il file \"" + name + "\" non è un pacchetto dati valido: " + detail);
}

bool SameName(const char* a, const char* b) { return SameTextAscii(a, b); }

// Element and attribute names are matched without regard to case: writers differ.
template <typename Visit>
void ForEachChildNamed(pugi::xml_node parent, const char* name, Visit visit) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && SameName(child.name(), name)) visit(child);
}

pugi::xml_attribute FindAttribute(pugi::xml_node node, const char* name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (SameName(a.name(), name)) return a;
    return {};
}

const char* AttributeValue(pugi::xml_node node, const char* name) { return FindAttribute(node, name).value(); }

// ---- Encoding -------------------------------------------------------------

// The encoding named by the XML declaration, lower case; "" when there is none.
std::string DeclaredEncoding(std::string_view bytes) {
    // The declaration has to be at the very start, so a byte order mark must be removed before
    // this is called.
    if (bytes.substr(0, 5) != "<?xml") return "";
    const size_t end = bytes.find("?>");
    if (end == std::string_view::npos) return "";
    std::string_view decl = bytes.substr(0, end);
    const size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return "";
    // Either kind of quote may open the value, and the same kind must close it:
    // encoding='ISO-8859-1' gives iso-8859-1.
    size_t pos = decl.find_first_of("\"'", at);
    if (pos == std::string_view::npos) return "";
    const char quote = decl[pos];
    const size_t close = decl.find(quote, pos + 1);
    if (close == std::string_view::npos) return "";
    return AsciiLower(decl.substr(pos + 1, close - pos - 1));
}

// Past the end the lambda returns 0x100, which no byte equals, so inputs of zero or one byte need
// no separate test. A zero byte beside the first "<" reveals UTF-16 without a byte order mark.
bool IsUtf16Or32(std::string_view b) {
    auto at = [&](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0x100u; };
    return (at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF) ||
           (at(0) == 0 && at(1) == '<') || (at(0) == '<' && at(1) == 0);
}

// Brings the packet to UTF-8 in `bytes`; false when pugixml must detect and
// convert it itself (UTF-16/32).
bool NormaliseToUtf8(std::string& bytes) {
    if (IsUtf16Or32(bytes)) return false;
    // Must come before DeclaredEncoding, which expects the declaration at offset 0.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    const std::string encoding = DeclaredEncoding(bytes);
    const bool declaredUtf8 = encoding.empty() || encoding == "utf-8" || encoding == "utf8";
    // One invalid sequence is enough to convert the whole packet, whatever encoding it declares.
    if (!IsValidUtf8(bytes)) {
        // A UTF-8 packet with stray bytes is read as Windows-1252, as are the
        // 8-bit encodings (Windows-1252 contains ISO-8859-1's printable set).
        bytes = Cp1252ToUtf8(bytes);
    } else if (!declaredUtf8 && encoding != "us-ascii" && encoding != "ascii") {
        // The bytes also happen to be valid UTF-8, but the declaration decides: under ISO-8859-1,
        // C3 A9 stands for two characters and not for one. Plain ASCII comes out unchanged.
        bytes = Cp1252ToUtf8(bytes);
    }
    return true;
}

// ---- Field definitions ----------------------------------------------------

struct TypeName {
    const char* name;
    FieldType type;
};
// Names are compared without regard to case. Two types have a second name, which ParseField
// remembers in packetType. Memo has no entry: it arrives as bin.hex and is recognised by its
// subtype.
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
    {"nested", FieldType::Nested},     {"ADT", FieldType::Adt},
};

// Reads the leading digits and ignores what follows, so "12abc" gives 12. A negative, overflowing
// or non-numeric text gives 0.
int ParseSmallInt(const char* text) {
    int value = 0;
    std::string_view s(text);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && value >= 0 ? value : 0;
}

// Returns a null node when nothing matches. pugixml lets a null node be walked like an empty one,
// so a missing FIELDS, PARAMS or ROWDATA element reads as having no content.
pugi::xml_node ChildNamed(pugi::xml_node parent, const char* name) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && SameName(child.name(), name)) return child;
    return {};
}

// Blanks and line breaks between the tags are not elements, so an element that holds nothing else
// counts as empty.
bool HasElementChild(pugi::xml_node parent) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return true;
    return false;
}

// The names under which a table's fields appear in the rows: the attrname of
// each FIELD ("Parent.Child" for the child of a structured field), and the
// same for the fields of each nested table.
struct XmlNames {
    // Runs parallel to the table's flat field list: attr[i] is the spelling of fields[i],
    // including the names of its parents.
    std::vector<std::string> attr;
    std::unordered_map<int, XmlNames> nested;  // by field index
};

void ParseFields(pugi::xml_node fieldsNode, const std::string& name, int depth, const std::string& prefix,
                 std::vector<FieldDef>& fields, XmlNames& names);
PacketProperty PropertyFromParamElement(pugi::xml_node param);
void ReadParams(pugi::xml_node node, std::vector<PacketProperty>& params, std::optional<PacketProperty>* changeLog);

// Adds one field to `fields` and its spelling to `names.attr`; for a structured field its
// descendants follow in both lists, which keeps the two in step. `depth` counts nested tables and
// structured fields together.
void ParseField(pugi::xml_node node, const std::string& name, int depth, const std::string& prefix,
                std::vector<FieldDef>& fields, XmlNames& names) {
    FieldDef def;
    std::string attrName;
    const char* typeText = nullptr;
    int width = 0;
    // The attributes are only collected here and interpreted after the loop, because they may come
    // in any order: WIDTH, for example, cannot be understood before the type is known.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* n = a.name();
        if (SameName(n, "attrname")) attrName = a.value();
        else if (SameName(n, "fieldname")) def.name = a.value();
        else if (SameName(n, "fieldtype")) typeText = a.value();
        else if (SameName(n, "WIDTH")) width = ParseSmallInt(a.value());
        else if (SameName(n, "DECIMALS")) def.decimals = ParseSmallInt(a.value());
        else if (SameName(n, "SUBTYPE")) def.blobSubtype = a.value();
        else if (SameName(n, "required")) def.required = SameName(a.value(), "true");
        else if (SameName(n, "readonly")) def.readOnly = SameName(a.value(), "true");
        else if (SameName(n, "hidden")) def.hidden = SameName(a.value(), "true");
        else if (SameName(n, "linkfield")) def.link = SameName(a.value(), "true");
    }
    ForEachChildNamed(node, "PARAM", [&](pugi::xml_node param) { def.otherProperties.push_back(PropertyFromParamElement(param)); });
    // `fieldname` is the real name; `attrname` its spelling in the rows.
    if (def.name.empty()) def.name = attrName;
    if (attrName.empty()) attrName = def.name;
    if (def.name.empty()) Fail(name, "un campo non ha nome (attrname)");
    if (typeText == nullptr) Fail(name, "il campo \"" + def.name + "\" non ha tipo (fieldtype)");
    bool known = false;
    for (const TypeName& t : kTypeNames) {
        if (SameName(typeText, t.name)) {
            def.type = t.type;
            // Keeps the alternative spelling, so WriteFieldDef writes this type name again and not
            // the usual one for the type.
            if (SameName(typeText, "fixedFMT") || SameName(typeText, "SQLdateTime")) def.packetType = t.name;
            known = true;
            break;
        }
    }
    if (!known) Fail(name, "il campo \"" + def.name + "\" ha un tipo sconosciuto \"" + EchoedValue(typeText) + "\"");
    switch (def.type) {
        case FieldType::Blob:
            // The subtype decides how the row values are read later: a Memo is stored as it is
            // written, a Blob is decoded from base64.
            if (SameName(def.blobSubtype.c_str(), "Text") || SameName(def.blobSubtype.c_str(), "WideText"))
                def.type = FieldType::Memo;
            def.size = width;
            break;
        case FieldType::WideString: def.size = width / 2; break;  // WIDTH counts bytes
        case FieldType::String:
        case FieldType::Bcd: def.size = width; break;
        default: break;
    }
    // The position is kept as an index because parsing children may enlarge `fields` and move its
    // elements; a reference to this field would not survive that.
    const int index = static_cast<int>(fields.size());
    names.attr.push_back(prefix + attrName);
    if (def.type == FieldType::Nested) {
        if (depth >= kMaxNestingDepth) Fail(name, "troppi livelli di tabelle annidate");
        XmlNames& nestedNames = names.nested[index];
        // The prefix starts empty again: the nested rows are a table of their own, and their
        // attributes do not carry this field's name.
        ParseFields(ChildNamed(node, "FIELDS"), name, depth + 1, "", def.nested, nestedNames);
        if (const FieldDef* twice = FindDuplicateName(def.nested))
            Fail(name, "il campo \"" + twice->name + "\" è definito due volte");
        // Without a place to put it, a nested table's change log is dropped; ReadRows then links
        // its modified rows by their order.
        ReadParams(ChildNamed(node, "PARAMS"), def.nestedParams, nullptr);
    }
    if (def.type != FieldType::Adt) {
        fields.push_back(std::move(def));
        return;
    }
    // A structured field: its children follow it in the table's fields.
    if (depth >= kMaxNestingDepth) Fail(name, "troppi livelli di campi strutturati");
    // The parent goes in before its children are parsed, as AdtParents and SubtreeEnd expect it
    // directly in front of them.
    fields.push_back(std::move(def));
    const size_t before = fields.size();
    ParseFields(ChildNamed(node, "FIELDS"), name, depth + 1, names.attr.back() + ".", fields, names);
    // For a structured field the size is the number of its direct children, counted from what was
    // really parsed.
    fields[index].size = 0;
    // Direct children only: a structured child counts once, with its own children after it.
    for (size_t i = before; i < fields.size(); ++i) {
        ++fields[index].size;
        // Moves to the last descendant, and ++i then reaches the next sibling. For A holding B
        // (with c) and d, at positions 0 to 3, B at 1 is counted, SubtreeEnd gives 3, i becomes 2
        // and then 3, where d brings A's size to 2.
        if (fields[i].type == FieldType::Adt) i = static_cast<size_t>(SubtreeEnd(fields, static_cast<int>(i))) - 1;
    }
}

void ParseFields(pugi::xml_node fieldsNode, const std::string& name, int depth, const std::string& prefix,
                 std::vector<FieldDef>& fields, XmlNames& names) {
    for (pugi::xml_node f = fieldsNode.first_child(); f; f = f.next_sibling()) {
        if (f.type() == pugi::node_element && SameName(f.name(), "FIELD")) ParseField(f, name, depth, prefix, fields, names);
    }
}

// ---- Values ----------------------------------------------------------------

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// from_chars accepts no leading plus sign, so it is removed first. The number must use up the
// whole text: "12x" fails, although `out` may already hold 12, so the result has to be checked.
bool ParseInt64(std::string_view s, int64_t& out) {
    s = TrimBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}

bool ParseDouble(std::string_view s, double& out) {
    s = TrimBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty()) return true;
    // Some writers put the regional decimal comma into the packet.
    if (s.find(',') == std::string_view::npos || s.size() > 64) return false;
    // Each comma becomes a point and the text must again be used up completely: "12,5" gives 12.5,
    // but "1.234,5" turns into "1.234.5" and is refused.
    std::string copy(s);
    for (char& c : copy)
        if (c == ',') c = '.';
    auto [p2, ec2] = std::from_chars(copy.data(), copy.data() + copy.size(), out);
    return ec2 == std::errc() && p2 == copy.data() + copy.size();
}

// Reads `count` digits at `pos`.
bool Digits(std::string_view s, size_t& pos, int count, int& out) {
    // The fixed count is what splits dates written without separators: 20240131 is read as 4, 2
    // and 2 digits. On success `pos` stands just behind the last digit.
    out = 0;
    for (int i = 0; i < count; ++i, ++pos) {
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') return false;
        out = out * 10 + (s[pos] - '0');
    }
    return true;
}

void SkipOne(std::string_view s, size_t& pos, const char* separators) {
    // strchr also finds the terminator of `separators`, so a NUL in the text would pass as a
    // separator without the last condition.
    if (pos < s.size() && std::strchr(separators, s[pos]) != nullptr && s[pos] != '\0') ++pos;
}

// "yyyymmdd" (also "yyyy-mm-dd").
bool ParseDate(std::string_view s, size_t& pos, int64_t& day) {
    // Leaves `pos` behind the day and does not require the text to end there, so that
    // ParseDateTimeValue can continue with the time.
    int y, m, d;
    if (!Digits(s, pos, 4, y)) return false;
    SkipOne(s, pos, "-");
    if (!Digits(s, pos, 2, m)) return false;
    SkipOne(s, pos, "-");
    if (!Digits(s, pos, 2, d)) return false;
    TDateTime value;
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
    // "08:30" ends here with zero seconds; anything further must begin with two digits of seconds.
    if (pos < s.size()) {
        SkipOne(s, pos, ":");
        if (!Digits(s, pos, 2, sec)) return false;
        SkipOne(s, pos, ".,");
        // The first digit counts hundreds of milliseconds, so a fraction of "5" is 500 ms and
        // "123" is 123 ms. After the third digit the scale is 0, so further digits are read but
        // add nothing.
        int scale = 100;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            milli += (s[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
    }
    if (h > 23 || n > 59 || sec > 59) return false;
    ms = ((h * 60 + n) * 60 + sec) * int64_t{1000} + milli;
    // Anything left over makes the value invalid, a trailing "Z" for instance.
    return pos == s.size();
}

// A time alone is put on day 0, so 06:00 becomes 0.25. A date without a time means midnight.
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
        // The time in a Date field is dropped only after it was parsed, so a malformed one still
        // makes the value invalid.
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

// ---- Parameters --------------------------------------------------------------

// How the binary form stores the parameters the component writes as
// attributes of PARAMS; any other is kept as text.
struct ParamType {
    const char* name;
    uint16_t size;
    uint16_t type;
};
// 0x82 combines kParamArray and kParamUnsigned. CHANGE_LOG is thus an array of 4-byte numbers, the
// element size OriginalsOf requires before it reads the triplets.
constexpr ParamType kParamTypes[] = {
    {"LCID", 4, 1},          {"AUTOINCVALUE", 4, 1},   {"DEFAULT_ORDER", 2, 0x82},
    {"PRIMARY_KEY", 2, 0x82}, {"CHANGE_LOG", 4, 0x82}, {"DATASET_DELTA", 4, 1},
};
// These flags lie above the six bits of the base type, so one number holds both: an array of
// unsigned numbers is 2 | 0x80.
constexpr uint16_t kParamArray = 0x80;
constexpr uint16_t kParamVarying = 0x40;
constexpr uint16_t kParamRoundtrip = 0x8000;
enum : uint16_t { kParamSigned = 1, kParamUnsigned = 2, kParamBoolean = 3, kParamFloat = 4, kParamText = 9, kParamBytes = 11 };

// Properties that attributes cannot carry with their type (those of fields,
// those flagged 0x8000, numbers the table above does not know) travel as
// elements, as the component writes them:
//   <PARAM Name="SERVER_CALC" Value="TRUE" Type="boolean" Roundtrip="True"/>
// Type is the value's type ("i4", "ui2", "boolean", "r8", "string"); without
// it the value is bytes in base64. Roundtrip stands for the 0x8000 flag.
struct ParamElementType {
    const char* name;
    uint16_t type;
    uint16_t size;
};
constexpr ParamElementType kParamElementTypes[] = {
    {"i1", kParamSigned, 1},   {"i2", kParamSigned, 2},   {"i4", kParamSigned, 4},    {"i8", kParamSigned, 8},
    {"ui1", kParamUnsigned, 1}, {"ui2", kParamUnsigned, 2}, {"ui4", kParamUnsigned, 4}, {"ui8", kParamUnsigned, 8},
    {"boolean", kParamBoolean, 2}, {"r8", kParamFloat, 8},
};

// True when `value` survives being stored in `size` bytes, signed or not.
bool FitsBytes(int64_t value, uint16_t size, bool isSigned) {
    if (size >= 8) return true;
    const int unused = 64 - 8 * size;
    const uint64_t bits = static_cast<uint64_t>(value);
    const int64_t back = isSigned ? static_cast<int64_t>(bits << unused) >> unused
                                  : static_cast<int64_t>((bits << unused) >> unused);
    return back == value;
}

// The numbers of `text`, separated by blanks, as the elements of a property
// of that size and type (one only when it is not an array); false when the
// text holds anything else or a number that does not fit.
bool NumbersFromText(std::string_view text, PacketProperty& p) {
    const bool isSigned = (p.type & 0x3F) == kParamSigned;
    std::string data;
    size_t pos = 0;
    bool any = false;
    while (true) {
        while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
        if (pos >= text.size()) break;
        size_t end = pos;
        while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ') ++end;
        int64_t value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + end, value);
        if (ec != std::errc() || ptr != text.data() + end) return false;
        if (any && !(p.type & kParamArray)) return false;
        if (!FitsBytes(value, p.size, isSigned)) return false;
        const uint64_t bits = static_cast<uint64_t>(value);
        for (uint16_t i = 0; i < p.size; ++i) data += static_cast<char>((bits >> (8 * i)) & 0xFF);
        any = true;
        pos = end;
    }
    if (!any && !(p.type & kParamArray)) return false;
    p.data = std::move(data);
    return true;
}

PacketProperty ParamFromText(const char* name, std::string_view text) {
    for (const ParamType& t : kParamTypes) {
        if (!SameName(name, t.name)) continue;
        PacketProperty p{t.name, t.size, t.type, {}};
        if (NumbersFromText(text, p)) return p;
        break;  // not numbers: kept as text
    }
    return TextProperty(name, text);
}

// A PARAM element's property; a value its Type does not describe is kept as text.
PacketProperty PropertyFromParamElement(pugi::xml_node param) {
    const std::string name = AttributeValue(param, "Name");
    const std::string_view value = AttributeValue(param, "Value");
    const std::string_view type = AttributeValue(param, "Type");
    const uint16_t flags = SameName(AttributeValue(param, "Roundtrip"), "True") ? kParamRoundtrip : 0;
    if (type.empty()) {
        std::string bytes;
        if (!TryBase64Decode(value, bytes)) bytes = value;
        return PacketProperty{name, static_cast<uint16_t>(bytes.size() > 65535 ? 4 : 2),
                              static_cast<uint16_t>(kParamBytes | kParamVarying | flags), std::move(bytes)};
    }
    for (const ParamElementType& t : kParamElementTypes) {
        if (!SameTextAscii(type, t.name)) continue;
        uint64_t bits = 0;
        int64_t integer = 0;
        double real = 0;
        bool ok = false;
        if (t.type == kParamBoolean) {
            ok = ParseBoolean(value, integer);
            bits = integer != 0 ? ~uint64_t{0} : 0;  // the component's true: every bit set
        } else if (t.type == kParamFloat) {
            ok = ParseDouble(value, real);
            std::memcpy(&bits, &real, sizeof bits);
        } else {
            ok = ParseInt64(value, integer) && FitsBytes(integer, t.size, t.type == kParamSigned);
            bits = static_cast<uint64_t>(integer);
        }
        if (!ok) break;
        PacketProperty p{name, t.size, static_cast<uint16_t>(t.type | flags), {}};
        for (uint16_t i = 0; i < t.size; ++i) p.data += static_cast<char>((bits >> (8 * i)) & 0xFF);
        return p;
    }
    return TextProperty(name, value, flags);
}

// The element type named by a PARAM element's Type; nullptr for another name.
const ParamElementType* ElementTypeNamed(std::string_view name) {
    for (const ParamElementType& t : kParamElementTypes)
        if (SameTextAscii(name, t.name)) return &t;
    return nullptr;
}

// The properties a PARAMS element holds, as attributes and as PARAM
// elements; the change log's go to `changeLog` when it is given, and are
// dropped otherwise. A PARAM element without a Value stands for the
// attribute of its name: that attribute takes the element's place among the
// elements, and its Type, when there is one, is the type of its numbers (an
// array of them: their size in the binary form). Attributes no element
// stands for come first, in their order.
void ReadParams(pugi::xml_node node, std::vector<PacketProperty>& params, std::optional<PacketProperty>* changeLog) {
    struct Attribute {
        pugi::xml_attribute attribute;
        bool placed = false;
    };
    std::vector<Attribute> attributes;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) attributes.push_back({a});
    std::vector<PacketProperty> placed;
    ForEachChildNamed(node, "PARAM", [&](pugi::xml_node param) {
        if (FindAttribute(param, "Value")) {
            placed.push_back(PropertyFromParamElement(param));
            return;
        }
        const char* name = AttributeValue(param, "Name");
        auto it = std::find_if(attributes.begin(), attributes.end(), [&](const Attribute& a) {
            return !a.placed && SameName(a.attribute.name(), name);
        });
        if (it == attributes.end()) {
            placed.push_back(PropertyFromParamElement(param));
            return;
        }
        it->placed = true;
        PacketProperty p = ParamFromText(it->attribute.name(), it->attribute.value());
        const ParamElementType* t = ElementTypeNamed(AttributeValue(param, "Type"));
        if (t != nullptr && (t->type == kParamSigned || t->type == kParamUnsigned)) {
            const uint16_t flags = SameName(AttributeValue(param, "Roundtrip"), "True") ? kParamRoundtrip : 0;
            PacketProperty typed{it->attribute.name(), t->size, static_cast<uint16_t>(t->type | kParamArray | flags), {}};
            if (NumbersFromText(it->attribute.value(), typed)) p = std::move(typed);
        }
        placed.push_back(std::move(p));
    });
    auto keep = [&](PacketProperty p) {
        if (changeLog != nullptr && SameTextAscii(p.name, "CHANGE_LOG")) *changeLog = std::move(p);
        else if (!DescribesChangeLog(p.name)) params.push_back(std::move(p));
    };
    for (const Attribute& a : attributes)
        if (!a.placed) keep(ParamFromText(a.attribute.name(), a.attribute.value()));
    for (PacketProperty& p : placed) keep(std::move(p));
}

// Row attributes mapped to fields: by attrname first, then by the field's
// full or own name (writers that spell the rows with the real names), all
// without regard to case.
class FieldLookup {
public:
    // emplace does not replace an existing entry, so the order of the three loops is the order of
    // precedence. The child City of Address is found as "Address.City", and as plain "City" too
    // unless another field has claimed that name before.
    FieldLookup(const std::vector<FieldDef>& fields, const XmlNames& names) {
        for (size_t i = 0; i < names.attr.size(); ++i) byName_.emplace(AsciiUpper(names.attr[i]), static_cast<int>(i));
        const std::vector<std::string> full = FullFieldNames(fields);
        for (size_t i = 0; i < fields.size(); ++i) byName_.emplace(AsciiUpper(full[i]), static_cast<int>(i));
        for (size_t i = 0; i < fields.size(); ++i) byName_.emplace(AsciiUpper(fields[i].name), static_cast<int>(i));
    }
    int Find(const char* name) const {
        auto it = byName_.find(AsciiUpper(name));
        return it == byName_.end() ? -1 : it->second;
    }

private:
    std::unordered_map<std::string, int> byName_;
};

struct RowReader {
    // Refers to the caller's string for error messages, so that string must outlive the reader.
    const std::string& name;

    // The row comes fresh from AddRow with all fields null, so returning without storing leaves a
    // null. A blank number, date or boolean is therefore null, whereas an empty text is stored as
    // an empty text.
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
                // SetText copies the bytes into the arena, so the view of the local string need
                // not last beyond this call. A value that is not base64 is stored as written.
                table.SetText(table.Row(row), f, TryBase64Decode(value, decoded) ? std::string_view(decoded) : value);
                return;
            }
            case FieldType::Nested:
            case FieldType::Adt:
                return;  // nested rows come as child elements; a structured field has no value
            case FieldType::Float:
            case FieldType::Bcd: {
                if (TrimBlanks(value).empty()) return;
                double d;
                // NaN and infinities are no amount: refused, whatever their spelling.
                ok = ParseDouble(value, d) && std::isfinite(d);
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
                // A number that parses but exceeds the field's type, such as 300 in a ui1 field,
                // is reported like any other invalid value and not shortened.
                ok = ParseInt64(value, i) && FitsIntegerType(def.type, i);
                if (ok) table.SetInt(table.Row(row), f, i);
                break;
            }
        }
        if (!ok) Fail(name, "valore \"" + EchoedValue(value) + "\" non valido per il campo \"" + def.name + "\"");
    }

    // Reads the element children of `parent` as rows of `table`. A packet
    // with a change log keeps its current view: a modified row carries what
    // changed, the rest comes from its original (named by the CHANGE_LOG
    // parameter, or else the original row just before it), following the
    // chain. In a modified row an empty nested element means "not changed"
    // too: the nested rows stay with the original.
    void ReadRows(pugi::xml_node parent, DatasetTable& table, const XmlNames& names, const PacketProperty* changeLog,
                  int depth) {
        size_t count = 0;
        for (pugi::xml_node r = parent.first_child(); r; r = r.next_sibling())
            if (r.type() == pugi::node_element) ++count;
        // Room for all rows is reserved in advance, because growing a large cell vector step by
        // step would copy it repeatedly. Each element counts as a row, whatever its name.
        table.ReserveRows(count);

        const FieldLookup lookup(table.fields, names);
        const int fieldCount = table.FieldCount();
        std::vector<uint8_t> states;
        // Whether such a field takes over its original's rows or becomes an empty table can be
        // decided only when all rows are read and linked.
        std::vector<std::pair<uint32_t, int>> emptyNested;  // in modified rows: (row, field)
        for (pugi::xml_node r = parent.first_child(); r; r = r.next_sibling()) {
            if (r.type() != pugi::node_element) continue;
            const uint32_t row = table.AddRow();
            int64_t state = 0;
            int guess = 0;
            for (pugi::xml_attribute a = r.first_attribute(); a; a = a.next_attribute()) {
                const char* attrName = a.name();
                int f;
                // Writers keep the field order: try the next field before hashing.
                if (guess < fieldCount && std::strcmp(attrName, names.attr[guess].c_str()) == 0) {
                    f = guess;
                } else {
                    f = lookup.Find(attrName);
                    if (f < 0) {
                        // Tested after the lookup, so a field that is really called RowState
                        // receives the value itself. The state has to be known before the children
                        // are read, since it changes the meaning of an empty nested element.
                        if (SameName(attrName, "RowState")) ParseInt64(a.value(), state);
                        continue;
                    }
                }
                // Continues from the field just found, so a row that omits some null fields needs
                // one lookup at the gap and then returns to the quick comparison.
                guess = f + 1;
                StoreValue(table, row, f, a.value());
            }
            for (pugi::xml_node child = r.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                const int f = lookup.Find(child.name());
                // Child elements that match no nested field are ignored, just like unknown
                // attributes.
                if (f < 0 || table.fields[f].type != FieldType::Nested) continue;
                if (depth >= kMaxNestingDepth) Fail(name, "troppi livelli di tabelle annidate");
                if ((state & kRowModified) && !HasElementChild(child)) {
                    emptyNested.emplace_back(row, f);
                    continue;
                }
                auto nested = std::make_unique<DatasetTable>(table.fields[f].nested);
                const auto nestedNames = names.nested.find(f);
                // The nested table completes and reduces its own rows before it is stored here. It
                // gets no change log, so its modified rows are linked to the nearest original
                // before them.
                ReadRows(child, *nested, nestedNames == names.nested.end() ? XmlNames{} : nestedNames->second, nullptr,
                         depth + 1);
                table.SetNested(table.Row(row), f, std::move(nested));
            }
            // Added once per row, so that states[row] belongs to the row with this storage index.
            states.push_back(static_cast<uint8_t>(state & 0xFF));
        }

        const uint32_t rows = table.RowCount();
        // Done after all rows are read, because the log may name a row that comes later than the
        // one it modifies.
        const std::vector<uint32_t> originals = OriginalsOf(changeLog, states);
        std::vector<uint32_t> kept;
        for (uint32_t row = 0; row < rows; ++row) {
            // Originals and deleted rows do not belong to the current view, but they stay in the
            // table for now: modified rows still take values from them.
            if (states[row] & (kRowOriginal | kRowDeleted)) continue;
            kept.push_back(row);
            if (!(states[row] & kRowModified)) continue;
            for (int f = 0; f < fieldCount; ++f) {
                // A null in a modified row means that the field did not change, so its value has
                // to be looked up.
                if (!table.IsNull(table.Row(row), f)) continue;
                // OriginalsOf counts rows from 1, so row + 1 is this row's entry, and `source - 1`
                // is the storage index of the row it names.
                uint32_t source = originals[row + 1];
                // A value absent from a modified original is its own original's; a loop ends here.
                for (uint32_t steps = 0; source != 0 && steps < rows; ++steps) {
                    // Stops at the first value found, or at a row that is not itself modified,
                    // whose null is its real value. If row 3 modifies row 2 and row 2 modifies row
                    // 1, a field missing in both is taken from row 1.
                    if (!table.IsNull(table.Row(source - 1), f) || !(states[source - 1] & kRowModified)) break;
                    source = originals[source];
                }
                // The value is copied within the same table; a nested table is duplicated, so the
                // two rows do not share it. If the chain ended at 0, the field stays null.
                if (source != 0) table.CopyCell(table.Row(row), f, table, table.Row(source - 1));
            }
        }
        // Without an original to take them from, an empty element holds no rows.
        for (const auto& [row, f] : emptyNested)
            if (table.IsNull(table.Row(row), f))
                table.SetNested(table.Row(row), f, std::make_unique<DatasetTable>(table.fields[f].nested));
        if (kept.size() != rows) {
            // Copies just the current rows, so the texts and nested tables of the dropped ones are
            // released together with the old storage when `current` goes out of scope.
            auto current = table.Copy(kept);
            table.fields.swap(current->fields);
            // Cells, texts and nested tables must change places together, because the cells point
            // into the arena and index the nested list. The copy has the same fields, so kinds and
            // stride remain valid.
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
                // The cast matters where char is signed: the bytes of a multi-byte character would
                // be negative and pass for control characters. A line break is written as &#10;,
                // which survives reading, while a raw one inside an attribute would become a
                // blank.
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

void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
    // The name is written without escaping, so it has to be a valid XML name already.
    out += ' ';
    out += name;
    out += "=\"";
    // The packet must stay UTF-8 throughout: a value holding other bytes
    // (set from an 8-bit source) is taken as Windows-1252.
    if (IsValidUtf8(value)) AppendEscaped(out, value);
    else AppendEscaped(out, Cp1252ToUtf8(value));
    out += '"';
}

// Field names become attribute and element names of the rows.
bool IsXmlName(std::string_view name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Bytes from 0x80 up count as letters without a closer look, so names with accented
        // letters stay as they are. Digits, "-" and "." are allowed except in first place.
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && (i == 0 || !other)) return false;
    }
    return true;
}

// The XML spellings of a table's field names: `own` for the FIELD's attrname,
// `row` for the attribute of the rows ("Parent.Child" for the child of a
// structured field). A name XML cannot carry is spelt with letters, digits and
// "_" in their place ("Length (cm)" becomes "Length__cm_", as the component
// spells it), made unique; the real name then travels in `fieldname`.
struct XmlSpellings {
    std::vector<std::string> own;
    std::vector<std::string> row;
};

XmlSpellings SpellingsOf(const std::vector<FieldDef>& fields) {
    const std::vector<int> parents = AdtParents(fields);
    XmlSpellings n;
    std::unordered_map<std::string, int> taken;
    // Names that need no other spelling keep theirs: they are taken first.
    auto keepsItsName = [&](size_t i) { return parents[i] < 0 && IsXmlName(fields[i].name); };
    // Claiming the unchanged names first makes the altered ones give way: with the fields "a b"
    // and "a_b", the second keeps its name and the first becomes "a_b_2", although it comes
    // earlier in the list.
    for (size_t i = 0; i < fields.size(); ++i)
        if (keepsItsName(i)) taken.emplace(AsciiUpper(fields[i].name), 0);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (keepsItsName(i)) {
            n.own.push_back(fields[i].name);
            n.row.push_back(fields[i].name);
            continue;
        }
        std::string own = fields[i].name;
        if (!IsXmlName(own)) {
            // Once a name has to be changed, "-" and "." are replaced too: "2nd-half" becomes
            // "2nd_half" and then gets "_" in front, because it starts with a digit. Bytes from
            // 0x80 up are kept, so UTF-8 characters are not torn apart.
            for (char& c : own) {
                const unsigned char u = static_cast<unsigned char>(c);
                const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u >= 0x80;
                if (!keep) c = '_';
            }
            if (own.empty() || (own[0] >= '0' && own[0] <= '9')) own.insert(0, "_");
        }
        // The parent comes earlier in the list, so its full spelling is already in n.row.
        const std::string prefix = parents[i] < 0 ? "" : n.row[parents[i]] + ".";
        std::string candidate = own;
        // Uniqueness is tested on the full spelling and without case, so children of different
        // structured fields may have the same name. The suffixes begin at 2 and are added to the
        // original spelling, not to the previous attempt.
        for (int k = 2; !taken.emplace(AsciiUpper(prefix + candidate), 0).second; ++k) candidate = own + "_" + std::to_string(k);
        n.own.push_back(candidate);
        n.row.push_back(prefix + candidate);
    }
    return n;
}

void WriteFieldDefs(const std::vector<FieldDef>& fields, int begin, int end, const XmlSpellings& names,
                    std::string& out);

// The Type and Value of a property's PARAM element; false for a kind the
// element cannot carry (arrays, Unicode texts).
bool ParamElementText(const PacketProperty& p, std::string& type, std::string& value) {
    // The Roundtrip flag is taken out before comparing, as it travels in an attribute of its own.
    const uint16_t kind = p.type & ~kParamRoundtrip;
    type.clear();
    // The empty type tells the caller to leave out the Type attribute, which
    // PropertyFromParamElement reads as base64 bytes.
    if (kind == (kParamBytes | kParamVarying)) {
        value = Base64Encode(p.data);
        return true;
    }
    if (kind == (kParamText | kParamVarying)) {
        type = "string";
        return PropertyValueText(p, value);
    }
    for (const ParamElementType& t : kParamElementTypes) {
        // Booleans of any size are "boolean".
        if (kind == t.type && (p.size == t.size || kind == kParamBoolean)) {
            type = t.name;
            return PropertyValueText(p, value);
        }
    }
    return false;
}

void WriteParamElement(const PacketProperty& p, const std::string& type, const std::string& value, std::string& out) {
    out += "<PARAM";
    AppendAttribute(out, "Name", p.name);
    AppendAttribute(out, "Value", value);
    if (!type.empty()) AppendAttribute(out, "Type", type);
    if (p.type & kParamRoundtrip) AppendAttribute(out, "Roundtrip", "True");
    out += "/>";
}

// Properties as PARAM elements.
void WriteParamElements(const std::vector<const PacketProperty*>& props, std::string& out) {
    std::string type, value;
    for (const PacketProperty* p : props)
        if (ParamElementText(*p, type, value)) WriteParamElement(*p, type, value, out);
}

// The element type of an array of integers ("ui2", "i4"...); nullptr for any
// other property.
const ParamElementType* IntegerArrayType(const PacketProperty& p) {
    const uint16_t kind = p.type & ~(kParamRoundtrip | kParamArray);
    if (!(p.type & kParamArray) || (kind != kParamSigned && kind != kParamUnsigned)) return nullptr;
    for (const ParamElementType& t : kParamElementTypes)
        if (t.type == kind && t.size == p.size) return &t;
    return nullptr;
}

// True when the reader gives an attribute's text back the property's own
// type and size without being told them: a text, or a number the reader
// knows the type of by its name.
bool TypeFollowsFromName(const PacketProperty& p) {
    if (p.type == (kParamText | kParamVarying)) return true;
    for (const ParamType& t : kParamTypes)
        if (SameTextAscii(p.name, t.name)) return p.type == t.type && p.size == t.size;
    return false;
}

// True for a parameter an attribute of PARAMS carries: one whose type follows
// from its name, or an array of integers of any size.
bool IsAttributeParam(const PacketProperty& p) {
    return IsXmlName(p.name) && (TypeFollowsFromName(p) || IntegerArrayType(p) != nullptr);
}

// Parameters as attributes of PARAMS where they can be, the others as PARAM
// elements. From the first parameter that is an element, or an attribute
// whose type the reader cannot tell from its name, every attribute also has a
// PARAM element without a Value in its place (with its Type where needed), so
// that the reader gives back the parameters in their order and types.
void WriteParams(const std::vector<PacketProperty>& params, std::string& out) {
    out += "<PARAMS";
    std::string text;
    std::string elements;
    bool inOrder = true;
    for (const PacketProperty& p : params) {
        std::string type, value;
        if (IsAttributeParam(p) && PropertyValueText(p, text)) {
            AppendAttribute(out, p.name, text);
            inOrder = inOrder && TypeFollowsFromName(p);
            if (inOrder) continue;
            elements += "<PARAM";
            AppendAttribute(elements, "Name", p.name);
            if (!TypeFollowsFromName(p)) {
                AppendAttribute(elements, "Type", IntegerArrayType(p)->name);
                if (p.type & kParamRoundtrip) AppendAttribute(elements, "Roundtrip", "True");
            }
            elements += "/>";
        } else if (!IsAttributeParam(p) && ParamElementText(p, type, value)) {
            inOrder = false;
            WriteParamElement(p, type, value, elements);
        }
    }
    if (elements.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    out += elements;
    out += "</PARAMS>";
}

void WriteFieldDef(const std::vector<FieldDef>& fields, int i, const XmlSpellings& names, std::string& out) {
    const FieldDef& def = fields[i];
    // XML has no way to write a NUL character: the name would come back cut.
    if (def.name.find('\0') != std::string::npos) {
        std::string shown = def.name;
        std::replace(shown.begin(), shown.end(), '\0', '?');
        throw DatasetError("Il nome del campo \"" + EchoedValue(shown) +
                           "\" contiene un carattere nullo, che un pacchetto XML non può contenere");
    }
    out += "<FIELD";
    // Written only when the spelling differs; without it the reader takes attrname as the real
    // name.
    if (names.own[i] != def.name) AppendAttribute(out, "fieldname", def.name);
    AppendAttribute(out, "attrname", names.own[i]);
    AppendAttribute(out, "fieldtype", def.packetType.empty() ? FieldTypeName(def.type) : def.packetType.c_str());
    if (def.required) AppendAttribute(out, "required", "true");
    if (def.readOnly) AppendAttribute(out, "readonly", "true");
    if (def.hidden) AppendAttribute(out, "hidden", "true");
    if (def.link) AppendAttribute(out, "linkfield", "true");
    std::string subtype = def.blobSubtype;
    // Memo and Blob are both written as bin.hex, so a Memo needs its subtype: without "Text" it
    // would be read back as a Blob and its values decoded as base64.
    if (subtype.empty() && def.type == FieldType::Memo) subtype = "Text";
    if (subtype.empty() && def.type == FieldType::Blob) subtype = "Binary";
    if (!subtype.empty() && def.type != FieldType::Nested && def.type != FieldType::Adt)
        AppendAttribute(out, "SUBTYPE", subtype);
    if (def.type == FieldType::Bcd) AppendAttribute(out, "DECIMALS", std::to_string(def.decimals));
    // Stays 0 for the types that have no width. For a structured field the size is the number of
    // its children, which must not appear as WIDTH.
    int width = 0;
    switch (def.type) {
        case FieldType::String:
        case FieldType::Bcd:
        case FieldType::Memo:
        case FieldType::Blob: width = def.size; break;
        case FieldType::WideString: width = def.size * 2; break;  // WIDTH counts bytes
        default: break;
    }
    if (width > 0) AppendAttribute(out, "WIDTH", std::to_string(width));
    // The kept properties as PARAM elements; the whole name travels as the name.
    std::vector<const PacketProperty*> props;
    for (const PacketProperty& p : def.otherProperties)
        if (!IsFieldNameProperty(p)) props.push_back(&p);
    if (props.empty() && def.type != FieldType::Nested && def.type != FieldType::Adt) {
        out += "/>";
        return;
    }
    out += '>';
    WriteParamElements(props, out);
    if (def.type == FieldType::Nested) {
        // A nested table has a field list of its own, and so its own spellings, computed from that
        // list alone as WriteRows does for its rows.
        WriteFieldDefs(def.nested, 0, static_cast<int>(def.nested.size()), SpellingsOf(def.nested), out);
        WriteParams(def.nestedParams, out);
    } else if (def.type == FieldType::Adt) {
        // The children of a structured field lie in the same list directly behind it, so they use
        // the same spellings and the range up to the end of its subtree.
        WriteFieldDefs(fields, i + 1, SubtreeEnd(fields, i), names, out);
    }
    out += "</FIELD>";
}

void WriteFieldDefs(const std::vector<FieldDef>& fields, int begin, int end, const XmlSpellings& names,
                    std::string& out) {
    out += "<FIELDS>";
    // Steps over each field's descendants, as WriteFieldDef has already written them inside their
    // parent.
    for (int i = begin; i < end; i = SubtreeEnd(fields, i)) WriteFieldDef(fields, i, names, out);
    out += "</FIELDS>";
}

void AppendNumber(std::string& out, double value) {
    // to_chars without a precision gives the shortest text that reads back as the same double,
    // with a decimal point whatever the locale.
    char buffer[64];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ptr);
}

void AppendDateTimeText(std::string& out, FieldType type, double value) {
    const DayAndTime parts = SplitDateTime(value);
    char buffer[48];
    // A Time field has no date part and a Date field no time part. For a DateTime, 1.25 gives day
    // 1 and 21600000 ms, written as 18991231T06:00:00000.
    if (type != FieldType::Time) {
        int y, m, d;
        DecodeDate(static_cast<double>(parts.day), y, m, d);
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", y, m, d);
        out += buffer;
        if (type == FieldType::Date) return;
        out += 'T';
    }
    const int64_t ms = parts.ms;
    // The milliseconds follow the seconds without a separator; ParseTime relies on two-digit
    // seconds to tell them apart.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d%03d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
    out += buffer;
}

void WriteRows(const DatasetTable& table, const std::vector<uint32_t>* rows, const std::string& rowTag,
               std::string& out) {
    // Without a list all rows are written in storage order, which is how nested tables are
    // written. With a list, its storage indexes decide which rows appear and in what order.
    const XmlSpellings names = SpellingsOf(table.fields);
    const uint32_t count = rows ? static_cast<uint32_t>(rows->size()) : table.RowCount();
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t* row = table.Row(rows ? (*rows)[i] : i);
        out += '<';
        out += rowTag;
        bool hasChildren = false;
        for (int f = 0; f < table.FieldCount(); ++f) {
            // A null field gets no attribute at all, while an empty text is written as an empty
            // attribute; this keeps the two apart when the packet is read again.
            if (table.IsNull(row, f)) continue;
            const FieldDef& def = table.fields[f];
            const std::string& attr = names.row[f];
            switch (def.type) {
                // Here `continue` goes on with the next field, not with the switch. Nested rows
                // are child elements, so they have to wait until the start tag is closed.
                case FieldType::Nested: hasChildren = true; continue;
                case FieldType::Adt: continue;
                case FieldType::String:
                case FieldType::WideString:
                case FieldType::Memo:
                    AppendAttribute(out, attr, DatasetTable::Text(row, f));
                    continue;
                case FieldType::Blob:
                    AppendAttribute(out, attr, Base64Encode(DatasetTable::Text(row, f)));
                    continue;
                default: break;
            }
            // Numbers, dates and booleans contain nothing that needs escaping, so they are
            // appended directly and not through AppendAttribute.
            out += ' ';
            out += attr;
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
            for (int f = 0; f < table.FieldCount(); ++f) {
                if (table.fields[f].type != FieldType::Nested || table.IsNull(row, f)) continue;
                out += '<';
                out += names.row[f];
                out += '>';
                // Row tags of nested tables carry the field's name, while ReadRows accepts any
                // element as a row. An empty nested table still gets its element, so it is read
                // back as a table without rows and not as null.
                WriteRows(table.Nested(row, f), nullptr, "ROW" + names.row[f], out);
                out += "</";
                out += names.row[f];
                out += '>';
            }
            out += "</";
            out += rowTag;
            out += '>';
        }
        // Nested rows have a longer tag, so line breaks follow the rows of the outer table only
        // and not the rows inside them.
        if (rowTag == "ROW") out += '\n';
    }
}

}  // namespace

unsigned XmlPacketParseOptions() {
    // Only elements and attributes matter; entity and character references
    // are decoded, line breaks inside attributes become blanks as XML says.
    return pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol;
}

std::unique_ptr<DatasetTable> ReadXmlPacket(std::string& bytes, const std::string& name) {
    pugi::xml_document doc;
    const unsigned options = XmlPacketParseOptions();
    pugi::xml_parse_result result;
    // In the UTF-8 case pugixml parses inside `bytes` and overwrites it, so the caller must not
    // use its contents afterwards. The table copies its values, so it depends neither on the
    // document nor on `bytes`.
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
    std::vector<FieldDef> fields;
    XmlNames names;
    ParseFields(ChildNamed(metadata, "FIELDS"), name, 0, "", fields, names);
    // Checked before any row is read, because FieldLookup would give the values of both fields to
    // the first one. Nested field lists get the same check in ParseField.
    if (const FieldDef* twice = FindDuplicateName(fields))
        Fail(name, "il campo \"" + twice->name + "\" è definito due volte");
    // The constructor fixes the row layout from the field list, which is moved away here; from now
    // on the fields are those of the table.
    auto table = std::make_unique<DatasetTable>(std::move(fields));
    std::optional<PacketProperty> changeLog;
    // Has to come before the rows, since the change log found here tells ReadRows which original
    // each modified row belongs to.
    ReadParams(ChildNamed(metadata, "PARAMS"), table->params, &changeLog);
    RowReader reader{name};
    // A packet without ROWDATA passes a null node and gives a table with fields but no rows.
    reader.ReadRows(ChildNamed(packet, "ROWDATA"), *table, names, changeLog ? &*changeLog : nullptr, 0);
    return table;
}

void WriteXmlPacket(const DatasetTable& table, const std::vector<uint32_t>& rows, std::string& out) {
    // The packet is added to whatever `out` already holds.
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    out += "<DATAPACKET Version=\"2.0\"><METADATA>";
    WriteFieldDefs(table.fields, 0, table.FieldCount(), SpellingsOf(table.fields), out);
    WriteParams(table.params, out);
    out += "</METADATA><ROWDATA>\n";
    // `rows` holds storage indexes in the order to be written. No row state is written, so each
    // row is read back as a current one.
    WriteRows(table, &rows, "ROW", out);
    out += "</ROWDATA></DATAPACKET>\n";
}

}  // namespace platform
