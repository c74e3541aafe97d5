#pragma once
// Client datasets: one table of typed fields, loaded from the host's data
// packets (XML or binary form, from a file or from memory), navigated with a
// current record, edited, and saved in either form.
//
// Usage mirrors the host platform:
//   Dataset ds = Dataset::LoadFromFile("MANDATI.xml");
//   for (ds.First(); !ds.Eof(); ds.Next()) total += ds.FieldByName("IMPORTO").AsFloat();
//
// Values are typed; null is distinct from empty. Field names are matched
// without regard to case. Errors throw DatasetError naming the file (and the
// field where there is one).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/datetime.h"

namespace platform {

enum class FieldType {
    String,      // "string": code-page text, `size` = maximum characters
    WideString,  // "string.uni": `size` = maximum UTF-16 units (the packet's WIDTH counts bytes)
    Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32,
    Float,       // "r8"
    Bcd,         // "fixed"/"fixedFMT": kept as a double, `size` = precision, `decimals`
    Boolean,
    Date,        // TDateTime, whole days
    Time,        // TDateTime, fraction only
    DateTime,    // "dateTime"; "SQLdateTime" too (see FieldDef::packetType)
    Memo,        // "bin.hex" SUBTYPE Text/WideText: text
    Blob,        // "bin.hex" other subtypes: bytes
    Nested,      // a nested table
    Adt,         // a structured field: no value of its own; its `size` child
                 // fields follow it in the field list as ordinary fields
};

// A property of a field or of a packet kept as the binary form stores it, so
// that a rewritten file carries what the host wrote even where this system
// gives it no meaning (SERVER_CALC, ...).
struct PacketProperty {
    std::string name;
    uint16_t size = 0;  // element size; for a varying value, the length prefix's width
    uint16_t type = 0;  // binary field type with its flags (0x40 varying, 0x80 array)
    std::string data;   // the elements (without their count), the varying bytes or the fixed bytes
};

// A property's value as text: integers in decimal, booleans TRUE or FALSE,
// a double as its shortest text, the elements of an array separated by
// blanks, a text as it is. False for a kind text cannot carry.
bool PropertyValueText(const PacketProperty& property, std::string& out);

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;      // String/WideString: maximum characters (a longer text is cut);
                       // Bcd: precision; Memo/Blob: the packet's WIDTH; Adt: child count
    int decimals = 0;  // Bcd
    bool required = false;
    bool readOnly = false;
    bool hidden = false;
    bool link = false;
    std::string blobSubtype;          // SUBTYPE: "Text", "WideText", "Binary", "Graphics" on blobs,
                                      // "Autoinc", "Money", "Formatted" on other fields
    std::string packetType;           // the packet's type name where one FieldType has two:
                                      // "fixedFMT" (Bcd), "SQLdateTime" (DateTime); "" otherwise
    int binarySize = 0;               // the binary descriptor's size as read (0: the writer's own choice)
    int binarySlot = 0;               // Bcd: bytes a value takes in a record when more than its size
    std::vector<PacketProperty> otherProperties;  // properties with no meaning here, kept as read
                                                  // (SERVER_CALC; FIELDNAME, the binary form's whole name)
    std::vector<FieldDef> nested;     // Nested: the child table's fields
    std::vector<PacketProperty> nestedParams;  // Nested: the child table's own parameters

    static FieldDef Of(std::string name, FieldType type, int size = 0, int decimals = 0) {
        FieldDef d;
        d.name = std::move(name);
        d.type = type;
        d.size = size;
        d.decimals = decimals;
        if (type == FieldType::Memo) d.blobSubtype = "Text";
        return d;
    }
    static FieldDef Text(std::string name, int size) { FieldDef d; d.name = std::move(name); d.type = FieldType::String; d.size = size; return d; }
    static FieldDef Integer(std::string name) { FieldDef d; d.name = std::move(name); d.type = FieldType::Int32; return d; }
    static FieldDef Float(std::string name) { FieldDef d; d.name = std::move(name); d.type = FieldType::Float; return d; }
    static FieldDef Date(std::string name) { FieldDef d; d.name = std::move(name); d.type = FieldType::Date; return d; }
    static FieldDef DateTime(std::string name) { FieldDef d; d.name = std::move(name); d.type = FieldType::DateTime; return d; }
    static FieldDef Memo(std::string name) { FieldDef d; d.name = std::move(name); d.type = FieldType::Memo; d.blobSubtype = "Text"; return d; }
};

// The data packet's name of a field type: "i4", "string", "bin.hex" (memo and blob) ...
const char* FieldTypeName(FieldType type);

enum class PacketFormat { Xml, Binary };

class Dataset;

// A handle on one field of a dataset, reading and writing the current record.
// Cheap to copy; valid while the dataset lives and its fields do not change.
class Field {
public:
    const std::string& Name() const;
    FieldType Type() const;
    int Size() const;
    int Index() const { return index_; }

    bool IsNull() const;
    // The platform's text of the value: integers in decimal, floats with
    // FloatToStr, dates with DateToStr, date-times with DateTimeToStr, times
    // with TimeToStr, booleans "True"/"False", memo text as is; "" for null.
    std::string AsString() const;
    // The conversions of a text field that fail throw a ConversionError
    // naming the dataset's file, the field and the value (cut when long).
    // Integer value; a text field is converted with StrToInt (ConversionError),
    // a float rounded half to even, a date gives its day number; null gives 0.
    int64_t AsInteger() const;
    // Float value; a text field is converted with StrToFloat; null gives 0.
    double AsFloat() const;
    // Date-time value; a text field is converted with StrToDateTime; null gives 0.
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    // Raw bytes of a blob or memo field (memo: UTF-8 text).
    std::string AsBytes() const;
    // The nested table of a Nested field, or the data packet held in a
    // blob/memo field (XML text or binary packet), loaded as a dataset.
    Dataset AsDataset() const;

    // Setters need the dataset in edit or insert state (DatasetError). A text
    // longer than the field's size is cut (in characters). SetString converts
    // to the field's type (ConversionError), an empty text clears a typed
    // field; an integer outside the field type's range is a ConversionError.
    // A date field keeps the day, a time field the time of day. SetBytes on a
    // nested field takes a whole packet with the same fields.
    void SetString(std::string_view value) const;
    void SetInteger(int64_t value) const;
    void SetFloat(double value) const;
    void SetDateTime(TDateTime value) const;
    void SetBoolean(bool value) const;
    void SetBytes(std::string_view value) const;
    void Clear() const;  // null

private:
    friend class Dataset;
    Field(Dataset* dataset, int index) : dataset_(dataset), index_(index) {}
    Dataset* dataset_;
    int index_;
};

class Dataset {
public:
    Dataset();
    ~Dataset();
    Dataset(Dataset&&) noexcept;
    Dataset& operator=(Dataset&&) noexcept;
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // Loading reads the file once. The current view of a packet with a change
    // log is loaded (originals and deleted rows dropped). The cursor is on the
    // first record. `name` is the name used in error texts.
    static Dataset LoadFromFile(const std::string& path);
    static Dataset LoadFromMemory(std::string_view bytes, const std::string& name);
    // Replaces this dataset's fields and rows by the file's (the platform's LoadFromFile).
    void Load(const std::string& path);

    // Creates an empty dataset with these fields (the platform's CreateDataSet).
    void Create(std::vector<FieldDef> fields);
    // Removes every record, keeps the fields (EmptyDataSet).
    void EmptyDataSet();

    // Saves every record in file order (the order and the filter of the view
    // do not apply; an unposted edit is not saved). The file is replaced
    // atomically: a reader sees the old packet or the new one, never half.
    void SaveToFile(const std::string& path, PacketFormat format) const;
    std::string SaveToMemory(PacketFormat format) const;

    // Fields.
    int FieldCount() const;
    const FieldDef& FieldDefAt(int index) const;
    const std::vector<FieldDef>& FieldDefs() const;
    // The packet's parameters (LCID, DEFAULT_ORDER, PRIMARY_KEY, AUTOINCVALUE ...)
    // as read; saving writes them back. The change log is not among them: a
    // loaded packet holds its current view only.
    const std::vector<PacketProperty>& Params() const;
    int FindFieldIndex(std::string_view name) const;  // -1 when absent; case-insensitive
    std::optional<Field> FindField(std::string_view name);
    Field FieldByName(std::string_view name);  // DatasetError "Campo 'X' non trovato" naming the file
    Field FieldAt(int index);
    const std::string& SourceName() const;

    // Navigation over the current view (order and filter applied).
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    int RecNo() const;        // 1-based; 0 when empty
    void SetRecNo(int recNo);  // 1-based

    // Moves to the first record (in view order) whose fields equal the given
    // texts, each converted to its field's type (exact, case-sensitive for
    // text). True when found; the cursor stays put otherwise.
    bool Locate(const std::vector<std::pair<std::string, std::string>>& fieldValues);

    // Orders the view by fields, "A;B" as the platform's IndexFieldNames
    // (ascending, stable, null first). An empty text restores file order.
    void SetIndexFieldNames(std::string_view names);
    // Restricts the view to the records the predicate accepts; the cursor goes
    // to the first one. The predicate reads fields through the dataset it gets.
    void SetFilter(std::function<bool(Dataset&)> predicate);
    void ClearFilter();

    // Editing. Edit() edits the current record (on an empty dataset it starts
    // a new one, as the platform does); Insert() makes a new record before the
    // current one, Append() one at the end; Post() stores it (the new record
    // becomes current), Cancel() drops the changes. Navigating posts a
    // pending edit. An edited record that no longer passes the filter leaves
    // the view and the cursor moves to the record after it.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    // Removes the current record; the one after it becomes current. Deleting
    // the last record makes the new last one current with Eof() true, so that
    // "while not Eof: Delete or Next" visits every record once.
    void Delete();
    bool Editing() const;

    struct Impl;

private:
    friend class Field;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
