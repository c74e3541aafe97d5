#pragma once
// The storage behind a Dataset: field definitions and rows of packed 8-byte
// cells, text kept in an arena. A 100 MB packet must fit in a few times its
// size, so a cell is never a std::string: integers and booleans are int64,
// floats and dates doubles, texts and blobs a pointer to a length-prefixed
// copy in the arena, nested tables an index into `nested`. Each row ends with
// a bitmap of its null fields.
//
// Rows are addressed by their storage index, which never changes; the order
// in which they appear belongs to the Dataset (rows deleted there simply stay
// unused here).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datasets/dataset.h"

namespace platform {

// Append-only text storage with stable addresses. Add() returns a record that
// holds a 32-bit length followed by the bytes.
class TextArena {
public:
    const char* Add(std::string_view text);
    static std::string_view View(const char* record) {
        uint32_t length;
        std::memcpy(&length, record, sizeof length);
        return {record + sizeof length, length};
    }
    void Clear();

private:
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* free_ = nullptr;
    size_t left_ = 0;
    size_t nextChunkSize_ = 256;
};

enum class CellKind { Integer, Double, Text, Nested };

// True when an integer fits the storage of an integer field type (Int64 and
// non-integer types: always).
bool FitsIntegerType(FieldType type, int64_t value);

// The first field whose name (ignoring case) an earlier field already has;
// nullptr when the names are unique. A child of a structured field counts
// under its full name ("Parent.Child").
const FieldDef* FindDuplicateName(const std::vector<FieldDef>& fields);

// Per field, the index of the structured (Adt) field it belongs to, -1 for a
// field of the table itself. Throws DatasetError when an Adt field claims
// more children than follow it.
std::vector<int> AdtParents(const std::vector<FieldDef>& fields);
// The index just past a field and, for a structured field, all its descendants.
int SubtreeEnd(const std::vector<FieldDef>& fields, int index);
// Per field, its full name: "Parent.Child" for the child of an Adt field.
std::vector<std::string> FullFieldNames(const std::vector<FieldDef>& fields);

// True when two field lists have the same names (ignoring case) and types,
// nested tables included: rows of one can be stored under the other.
bool SameLayout(const std::vector<FieldDef>& a, const std::vector<FieldDef>& b);
CellKind CellKindOf(FieldType type);

// The field property of the binary form that holds a field's whole name
// (its descriptor holds at most 31 bytes of it). The name travels as the
// field's name everywhere else.
constexpr const char* kFieldNameProperty = "FIELDNAME";
bool IsFieldNameProperty(const PacketProperty& property);

// A text property as the component stores one: in the code page,
// NUL-terminated, after a 2-byte length (4 bytes for a longer one); `flags`
// adds to its type (0x8000).
PacketProperty TextProperty(std::string name, std::string_view text, uint16_t flags = 0);

// Parameters that describe a packet's change log (CHANGE_LOG, DATASET_DELTA):
// a loaded packet holds its current view only, so they are read, not kept.
bool DescribesChangeLog(std::string_view name);

// Row states of a packet saved with its change log: the binary record's
// status byte, the XML row's RowState.
enum RowStateBits : uint8_t { kRowOriginal = 1, kRowDeleted = 2, kRowInserted = 4, kRowModified = 8 };

// For each row, counted from 1, the row it modifies (0 for none): as the
// change log's triplets (record, original, state) say, or, without a log, for
// a modified row the superseded row nearest before it. `states` holds every
// row's state.
std::vector<uint32_t> OriginalsOf(const PacketProperty* changeLog, const std::vector<uint8_t>& states);


struct DatasetTable {
    std::vector<FieldDef> fields;
    std::vector<PacketProperty> params;  // the packet's parameters, change log excepted
    std::vector<CellKind> kinds;  // per field
    int nullWords = 1;
    int stride = 1;  // cells per row: one per field, then the null bitmap
    std::vector<uint64_t> cells;
    TextArena text;
    std::vector<std::unique_ptr<DatasetTable>> nested;

    DatasetTable() = default;
    explicit DatasetTable(std::vector<FieldDef> defs) { SetFields(std::move(defs)); }

    void SetFields(std::vector<FieldDef> defs);
    int FieldCount() const { return static_cast<int>(fields.size()); }
    uint32_t RowCount() const { return static_cast<uint32_t>(cells.size() / stride); }
    void ReserveRows(size_t rows) { cells.reserve(rows * stride); }
    // Adds a row with every field null and returns its index.
    uint32_t AddRow();
    void Clear();  // removes every row, keeps the fields

    uint64_t* Row(uint32_t row) { return cells.data() + static_cast<size_t>(row) * stride; }
    const uint64_t* Row(uint32_t row) const { return cells.data() + static_cast<size_t>(row) * stride; }

    // Cell access on a row buffer (a stored row or an edit copy of one).
    bool IsNull(const uint64_t* row, int field) const {
        return (row[fields.size() + field / 64] >> (field % 64)) & 1u;
    }
    void SetNull(uint64_t* row, int field) const { row[fields.size() + field / 64] |= uint64_t{1} << (field % 64); }
    void ClearRowToNull(uint64_t* row) const;

    static int64_t Int(const uint64_t* row, int field) { return static_cast<int64_t>(row[field]); }
    static double Double(const uint64_t* row, int field) {
        double value;
        std::memcpy(&value, &row[field], sizeof value);
        return value;
    }
    static std::string_view Text(const uint64_t* row, int field) {
        return TextArena::View(reinterpret_cast<const char*>(static_cast<uintptr_t>(row[field])));
    }
    const DatasetTable& Nested(const uint64_t* row, int field) const { return *nested[row[field]]; }

    void SetInt(uint64_t* row, int field, int64_t value) const {
        row[field] = static_cast<uint64_t>(value);
        MarkNotNull(row, field);
    }
    void SetDouble(uint64_t* row, int field, double value) const {
        std::memcpy(&row[field], &value, sizeof value);
        MarkNotNull(row, field);
    }
    void SetText(uint64_t* row, int field, std::string_view value) {
        row[field] = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text.Add(value)));
        MarkNotNull(row, field);
    }
    void SetNested(uint64_t* row, int field, std::unique_ptr<DatasetTable> table) {
        row[field] = nested.size();
        nested.push_back(std::move(table));
        MarkNotNull(row, field);
    }
    // Copies one field of a row of `source` (same field layout) into `row`.
    void CopyCell(uint64_t* row, int field, const DatasetTable& source, const uint64_t* sourceRow);

    // A deep copy holding the given rows of this table, in that order.
    std::unique_ptr<DatasetTable> Copy(const std::vector<uint32_t>& rows) const;
    std::unique_ptr<DatasetTable> CopyAll() const;

private:
    void MarkNotNull(uint64_t* row, int field) const {
        row[fields.size() + field / 64] &= ~(uint64_t{1} << (field % 64));
    }
};

// TDateTime <-> the platform's time stamp (day number counted from 1/1/0001
// as day 1, milliseconds of the day). A TDateTime before 30/12/1899 keeps its
// time of day as a positive fraction (-1.25 is 29/12/1899 06:00).
constexpr int64_t kDateDelta = 693594;  // day number of 30/12/1899
constexpr int64_t kMsPerDay = 86400000;
struct DayAndTime {
    int64_t day;  // whole days of the TDateTime (0 = 30/12/1899)
    int64_t ms;   // milliseconds since midnight
};
DayAndTime SplitDateTime(double value);
// Dates from 1/1/0001 to 31/12/9999, as day numbers counted from 1/1/0001 as day 1.
constexpr int64_t kFirstDay = 1;
constexpr int64_t kLastDay = 3652059;
// True for a TDateTime inside that range (the platform's own limits).
bool IsDateTimeInRange(double value);
double JoinDateTime(int64_t day, int64_t ms);

// Cuts UTF-8 text to at most `maxChars` characters (0: no limit).
std::string_view CutToChars(std::string_view text, int maxChars);
// Cuts UTF-8 text to at most `maxUnits` UTF-16 units (0: no limit), never
// inside a character: the size of a Unicode string field counts those.
std::string_view CutToUtf16Units(std::string_view text, int maxUnits);
// The size of a text field's value cut as the field's type counts it.
std::string_view CutToFieldSize(FieldType type, std::string_view text, int size);

}  // namespace platform
