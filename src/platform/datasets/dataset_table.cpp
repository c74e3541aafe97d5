/*
 * Provides the in-memory storage beneath a dataset and the helpers that work on its field lists
 * and values. SetFields fixes the row layout, AddRow appends an all-null row in that layout, and
 * CopyCell moves values between tables, texts going through the arena and nested tables copied
 * whole. The field-list helpers read structured fields from a flat list in which children follow
 * their parent, and AdtParents is the walk that the naming and duplicate checks rest on. The
 * remaining functions turn packet properties and change logs into usable values, split and join
 * TDateTime values, and cut text to a field's size.
 */
#include "platform/datasets/dataset_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <unordered_set>

#include "platform/text/encoding.h"
#include "platform/text/utf8.h"
#include "platform/errors.h"

namespace platform {

namespace {
constexpr size_t kMaxChunkSize = size_t{1} << 20;
constexpr size_t kMaxAdtDepth = 16;
}

// Stores a four-byte length followed by the bytes, without a terminator, and returns the address
// of the length. Chunks are not resized once made, so that address holds until Clear. An empty
// text still takes four bytes.
const char* TextArena::Add(std::string_view text) {
    if (text.size() > UINT32_MAX) throw DatasetError("Testo troppo lungo per un campo");
    const size_t needed = sizeof(uint32_t) + text.size();
    if (needed > left_) {
        // Small tables (nested ones, one per row) start small; big ones soon
        // reach 1 MB chunks. A text longer than a chunk gets its own.
        size_t size = std::max(needed, nextChunkSize_);
        // What was left of the previous chunk is given up; only the newest chunk is filled.
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        free_ = chunks_.back().get();
        left_ = size;
        nextChunkSize_ = std::min(nextChunkSize_ * 2, kMaxChunkSize);
    }
    char* record = free_;
    const uint32_t length = static_cast<uint32_t>(text.size());
    // Records are packed without padding: a 5-byte text takes 9 bytes, so the next length may sit
    // at an unaligned address and has to be copied rather than accessed as an integer.
    std::memcpy(record, &length, sizeof length);
    if (!text.empty()) std::memcpy(record + sizeof length, text.data(), text.size());
    free_ += needed;
    left_ -= needed;
    return record;
}

// Frees the chunks, so every address Add returned before is invalid afterwards.
void TextArena::Clear() {
    chunks_.clear();
    free_ = nullptr;
    left_ = 0;
    nextChunkSize_ = 256;
}

// Chooses which storage a cell uses. Booleans fall to Integer, and so do structured fields, which
// hold no value but keep their cell so that field and cell indexes agree.
CellKind CellKindOf(FieldType type) {
    switch (type) {
        case FieldType::String:
        case FieldType::WideString:
        case FieldType::Memo:
        case FieldType::Blob:
            return CellKind::Text;
        case FieldType::Float:
        case FieldType::Bcd:
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return CellKind::Double;
        case FieldType::Nested:
            return CellKind::Nested;
        default:
            return CellKind::Integer;
    }
}

// The mapping cannot be reversed: Memo and Blob share a name, and the variants "fixedFMT" and
// "SQLdateTime" are told apart only by FieldDef::packetType.
const char* FieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::String: return "string";
        case FieldType::WideString: return "string.uni";
        case FieldType::Int8: return "i1";
        case FieldType::Int16: return "i2";
        case FieldType::Int32: return "i4";
        case FieldType::Int64: return "i8";
        case FieldType::UInt8: return "ui1";
        case FieldType::UInt16: return "ui2";
        case FieldType::UInt32: return "ui4";
        case FieldType::Float: return "r8";
        case FieldType::Bcd: return "fixed";
        case FieldType::Boolean: return "boolean";
        case FieldType::Date: return "date";
        case FieldType::Time: return "time";
        case FieldType::DateTime: return "dateTime";
        case FieldType::Memo:
        case FieldType::Blob: return "bin.hex";
        case FieldType::Nested: return "nested";
        case FieldType::Adt: return "ADT";
    }
    return "string";
}

// The low six bits of the type select the kind, the flags the shape. The result counts only when
// true is returned.
bool PropertyValueText(const PacketProperty& p, std::string& out) {
    constexpr uint16_t kVarying = 0x40, kArray = 0x80;
    constexpr uint16_t kSigned = 1, kUnsigned = 2, kBoolean = 3, kFloat = 4, kText = 9, kWideText = 10;
    const uint16_t base = p.type & 0x3F;
    out.clear();
    if (p.type & kVarying) {
        if (base != kText && base != kWideText) return false;
        std::string_view text = p.data;
        // The stored bytes may include a terminator, as those made by TextProperty do; the text
        // ends at the first zero byte, or at the end when there is none.
        text = text.substr(0, text.find('\0'));
        out = base == kText ? Cp1252ToUtf8(text) : std::string(text);
        return base == kText;
    }
    if (base == kFloat && !(p.type & kArray) && p.size == 8 && p.data.size() == 8) {
        double value;
        std::memcpy(&value, p.data.data(), sizeof value);
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        out.assign(buffer, end);
        return ec == std::errc();
    }
    const bool integer = (base == kSigned || base == kUnsigned || base == kBoolean) &&
                         (p.size == 1 || p.size == 2 || p.size == 4 || p.size == 8);
    if (!integer) return false;
    // An array drops an incomplete last element: 10 bytes of size 4 give 2 elements. A single
    // value must have exactly its declared size. An empty array is valid and gives an empty text.
    const size_t count = (p.type & kArray) ? p.data.size() / p.size : (p.data.size() == p.size ? 1 : 0);
    if (count == 0 && !(p.type & kArray)) return false;
    for (size_t i = 0; i < count; ++i) {
        uint64_t u = 0;
        // Little-endian bytes are gathered from the highest down: 2C 01 gives 0x012C, 300.
        for (size_t b = p.size; b-- > 0;) u = (u << 8) | static_cast<unsigned char>(p.data[i * p.size + b]);
        // Extends the sign to 64 bits: FE FF reads as 0xFFFE, its bit 15 is set, and filling the
        // upper 48 bits gives -2. Size 8 is left out because a shift by 64 is undefined.
        if (base == kSigned && p.size < 8 && ((u >> (p.size * 8 - 1)) & 1)) u |= ~uint64_t{0} << (p.size * 8);
        if (!out.empty()) out += ' ';
        if (base == kBoolean) out += u != 0 ? "TRUE" : "FALSE";
        else out += base == kSigned ? std::to_string(static_cast<int64_t>(u)) : std::to_string(u);
    }
    return true;
}

// Int64 and Boolean take the default branch, where any value passes.
bool FitsIntegerType(FieldType type, int64_t value) {
    switch (type) {
        case FieldType::Int8: return value >= INT8_MIN && value <= INT8_MAX;
        case FieldType::Int16: return value >= INT16_MIN && value <= INT16_MAX;
        case FieldType::Int32: return value >= INT32_MIN && value <= INT32_MAX;
        case FieldType::UInt8: return value >= 0 && value <= UINT8_MAX;
        case FieldType::UInt16: return value >= 0 && value <= UINT16_MAX;
        case FieldType::UInt32: return value >= 0 && value <= UINT32_MAX;
        default: return true;
    }
}

// Gives each field the index of its structured parent, or -1 at the top level. For A (2 children),
// B, C (1 child), D the result is -1, 0, 0, 2: C uses up A's second place before D is counted
// against C. Throws when the list ends before a declared count is met.
std::vector<int> AdtParents(const std::vector<FieldDef>& fields) {
    std::vector<int> parents(fields.size(), -1);
    // Open structured fields with the number of children each still expects.
    std::vector<std::pair<int, int>> open;
    for (size_t i = 0; i < fields.size(); ++i) {
        while (!open.empty() && open.back().second == 0) open.pop_back();
        if (!open.empty()) {
            parents[i] = open.back().first;
            --open.back().second;
        }
        // A structured field without children is not opened, so the next field belongs to the
        // enclosing level.
        if (fields[i].type == FieldType::Adt && fields[i].size > 0) {
            // Deeper than this is a broken or hostile file, not data.
            if (open.size() >= kMaxAdtDepth) throw DatasetError("Troppi livelli di campi strutturati");
            open.emplace_back(static_cast<int>(i), fields[i].size);
        }
    }
    while (!open.empty() && open.back().second == 0) open.pop_back();
    if (!open.empty())
        throw DatasetError("Il campo strutturato \"" + fields[open.back().first].name +
                           "\" dichiara più campi di quelli che lo seguono");
    return parents;
}

// Index just past a field and all its descendants; for a plain field, the next index. In A (2
// children), B, C (1 child), D, index 0 gives 4. Unlike AdtParents, a list that is too short does
// not throw here; the result stops at its end.
int SubtreeEnd(const std::vector<FieldDef>& fields, int index) {
    const int count = static_cast<int>(fields.size());
    int end = index + 1;
    if (index < 0 || index >= count || fields[index].type != FieldType::Adt) return end;
    for (int child = 0; child < fields[index].size && end < count; ++child) end = SubtreeEnd(fields, end);
    return std::min(end, count);
}

std::vector<std::string> FullFieldNames(const std::vector<FieldDef>& fields) {
    const std::vector<int> parents = AdtParents(fields);
    std::vector<std::string> names;
    names.reserve(fields.size());
    // A parent stands before its children, so its full name is already built when a child needs
    // it.
    for (size_t i = 0; i < fields.size(); ++i)
        names.push_back(parents[i] < 0 ? fields[i].name : names[parents[i]] + "." + fields[i].name);
    return names;
}

// Compares full names without regard to ASCII case: "A.X" and "B.X" may coexist, "Total" and
// "TOTAL" may not. Returns the later of the two, pointing into the caller's list, or null. Fields
// of nested tables are not examined.
const FieldDef* FindDuplicateName(const std::vector<FieldDef>& fields) {
    std::unordered_set<std::string> seen;
    const std::vector<std::string> names = FullFieldNames(fields);
    for (size_t i = 0; i < fields.size(); ++i)
        if (!seen.insert(AsciiUpper(names[i])).second) return &fields[i];
    return nullptr;
}

// Order, type and name must agree, also inside nested tables; sizes, decimals and flags may
// differ.
bool SameLayout(const std::vector<FieldDef>& a, const std::vector<FieldDef>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || !SameTextAscii(a[i].name, b[i].name)) return false;
        if (a[i].type == FieldType::Nested && !SameLayout(a[i].nested, b[i].nested)) return false;
    }
    return true;
}

bool IsFieldNameProperty(const PacketProperty& property) { return SameTextAscii(property.name, kFieldNameProperty); }

PacketProperty TextProperty(std::string name, std::string_view text, uint16_t flags) {
    constexpr uint16_t kTextVarying = 9 | 0x40;
    std::string data = Utf8ToCp1252(text);
    data += '\0';
    // The terminator counts towards the length: 65535 bytes of text become 65536 and need the
    // four-byte prefix.
    return PacketProperty{std::move(name), static_cast<uint16_t>(data.size() > UINT16_MAX ? 4 : 2),
                          static_cast<uint16_t>(kTextVarying | flags), std::move(data)};
}

bool DescribesChangeLog(std::string_view name) {
    return SameTextAscii(name, "CHANGE_LOG") || SameTextAscii(name, "DATASET_DELTA");
}

// Maps each record to the record holding its original values. Numbers are 1-based and 0 means
// none, hence the extra element at the front.
std::vector<uint32_t> OriginalsOf(const PacketProperty* changeLog, const std::vector<uint8_t>& states) {
    const uint32_t rows = static_cast<uint32_t>(states.size());
    std::vector<uint32_t> originals(rows + 1, 0);
    if (changeLog == nullptr) {
        uint32_t lastOriginal = 0;
        for (uint32_t row = 0; row < rows; ++row) {
            // Without a log, a modified row belongs to the nearest original row before it. This
            // test comes before the next one so that a row carrying both flags does not become its
            // own original.
            if (states[row] & kRowModified) originals[row + 1] = lastOriginal;
            if (states[row] & kRowOriginal) lastOriginal = row + 1;
        }
        return originals;
    }
    if (changeLog->size != 4) return originals;
    auto element = [&](size_t i) {
        uint32_t value = 0;
        for (size_t b = 4; b-- > 0;) value = (value << 8) | static_cast<unsigned char>(changeLog->data[i * 4 + b]);
        return value;
    };
    const size_t count = changeLog->data.size() / 4;
    // Entries are groups of three numbers, of which the first two are used here; an incomplete
    // last group is ignored.
    for (size_t i = 0; i + 2 < count; i += 3) {
        const uint32_t record = element(i), original = element(i + 1);
        // Numbers come from the packet, so they are checked before serving as an index. If a
        // record appears twice, the later entry wins.
        if (record >= 1 && record <= rows && original <= rows && original != record) originals[record] = original;
    }
    return originals;
}

// Replaces the layout and drops all rows. A row is one cell per field followed by its null bits,
// 64 to a word: 65 fields need 2 null words and a stride of 67. At least one null word is kept, so
// the stride is not zero even without fields.
void DatasetTable::SetFields(std::vector<FieldDef> defs) {
    fields = std::move(defs);
    kinds.clear();
    for (const FieldDef& def : fields) kinds.push_back(CellKindOf(def.type));
    nullWords = std::max<int>(1, (FieldCount() + 63) / 64);
    stride = FieldCount() + nullWords;
    Clear();
}

uint32_t DatasetTable::AddRow() {
    if (RowCount() >= INT32_MAX) throw DatasetError("Troppi record in un dataset");
    const uint32_t row = RowCount();
    // Growing may move the cells, so row pointers taken earlier must be fetched again.
    cells.resize(cells.size() + stride);
    ClearRowToNull(Row(row));
    return row;
}

// Drops the rows with their texts and nested tables; fields and parameters stay.
void DatasetTable::Clear() {
    cells.clear();
    cells.shrink_to_fit();
    text.Clear();
    nested.clear();
}

// A set bit means null. The unused bits of the last word are set too.
void DatasetTable::ClearRowToNull(uint64_t* row) const {
    std::fill(row, row + FieldCount(), 0);
    std::fill(row + FieldCount(), row + stride, ~uint64_t{0});
}

// The kind comes from this table, so the source must hold the same kind of field at the same
// index. Text and nested tables are duplicated, leaving the copy independent of the source.
void DatasetTable::CopyCell(uint64_t* row, int field, const DatasetTable& source, const uint64_t* sourceRow) {
    if (source.IsNull(sourceRow, field)) {
        SetNull(row, field);
        return;
    }
    switch (kinds[field]) {
        case CellKind::Integer: SetInt(row, field, Int(sourceRow, field)); break;
        case CellKind::Double: SetDouble(row, field, Double(sourceRow, field)); break;
        case CellKind::Text: SetText(row, field, Text(sourceRow, field)); break;
        case CellKind::Nested: SetNested(row, field, source.Nested(sourceRow, field).CopyAll()); break;
    }
}

// Takes 0-based row numbers in the order given; a repeated number gives a repeated row. Numbers
// are not checked against the row count.
std::unique_ptr<DatasetTable> DatasetTable::Copy(const std::vector<uint32_t>& rows) const {
    auto copy = std::make_unique<DatasetTable>(fields);
    copy->params = params;
    copy->ReserveRows(rows.size());
    for (uint32_t sourceRow : rows) {
        const uint32_t row = copy->AddRow();
        for (int f = 0; f < FieldCount(); ++f) copy->CopyCell(copy->Row(row), f, *this, Row(sourceRow));
    }
    return copy;
}

std::unique_ptr<DatasetTable> DatasetTable::CopyAll() const {
    std::vector<uint32_t> rows(RowCount());
    std::iota(rows.begin(), rows.end(), 0u);
    return Copy(rows);
}

DayAndTime SplitDateTime(double value) {
    // Filtered first, since converting such a value to an integer could be undefined; it counts as
    // day 0, midnight.
    if (!std::isfinite(value) || std::fabs(value) > 1e10) return {0, 0};
    int64_t day = static_cast<int64_t>(std::trunc(value));
    // The fraction is a time of day whatever the sign: -1.25 is day -1 at 06:00, not 18:00.
    int64_t ms = std::llround(std::fabs(value - static_cast<double>(day)) * kMsPerDay);
    // Rounding can reach a full day: 1.9999999999 gives 86400000 ms, which becomes day 2 at
    // midnight.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += value < 0 ? -1 : 1;
    }
    return {day, ms};
}

// The upper bound is exclusive so that every time on the last day passes. NaN fails both
// comparisons and is rejected.
bool IsDateTimeInRange(double value) {
    return value >= static_cast<double>(kFirstDay - kDateDelta) && value < static_cast<double>(kLastDay + 1 - kDateDelta);
}

double JoinDateTime(int64_t day, int64_t ms) {
    const double time = static_cast<double>(ms) / kMsPerDay;
    // Before day 0 the time is subtracted, matching SplitDateTime: day -1 at 06:00 gives -1.25.
    return day < 0 ? static_cast<double>(day) - time : static_cast<double>(day) + time;
}

std::string_view CutToChars(std::string_view text, int maxChars) {
    // A size of zero or less means no limit. A character takes at least one byte, so a text with
    // no more bytes than the limit needs no counting.
    if (maxChars <= 0 || text.size() <= static_cast<size_t>(maxChars)) return text;
    return text.substr(0, Utf8CharOffset(text, static_cast<size_t>(maxChars)));
}

}  // namespace platform

namespace platform {

std::string_view CutToUtf16Units(std::string_view text, int maxUnits) {
    if (maxUnits <= 0 || text.size() <= static_cast<size_t>(maxUnits)) return text;
    int units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsUtf8Continuation(c)) continue;
        const int needed = c >= 0xF0 ? 2 : 1;  // four-byte characters take a surrogate pair
        // Stops before the character that would not fit, so neither a UTF-8 sequence nor a
        // surrogate pair is split: with a limit of 3, two four-byte characters are cut to one.
        if (units + needed > maxUnits) return text.substr(0, i);
        units += needed;
    }
    return text;
}

// A four-byte character fits a String of size 1 but not a WideString of size 1, where it needs two
// units.
std::string_view CutToFieldSize(FieldType type, std::string_view text, int size) {
    return type == FieldType::WideString ? CutToUtf16Units(text, size) : CutToChars(text, size);
}

}  // namespace platform
