/*
 * Reads and writes one field of a dataset's row through a handle that holds only the dataset and a
 * field index, so the same handle gives whatever row is current when it is called. Getters ask
 * ValueRow for the row, where a null pointer means a null field, then convert by field type or by
 * cell kind. Setters are const because they change the dataset and not the handle. Most pass
 * Assign a callable that builds the new value; storing a nested packet and clearing write to
 * editRow themselves, so they call RequireEditing first.
 */
#include "platform/datasets/dataset.h"

#include <cmath>

#include "platform/datasets/dataset_impl.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"

namespace platform {

namespace {

// Rounds half to even, as the platform's Round; false outside the 64-bit range.
bool TryRoundToInt64(double value, int64_t& out) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(value);
    // The upper bound is 2^63 and is excluded, because the largest int64 has no exact double. The
    // condition is written as a negation so that NaN, which fails both comparisons, is refused
    // before the cast.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return false;
    out = static_cast<int64_t>(r);
    return true;
}

// A field's text that does not convert says where it lies: the person reading
// "'dieci' non è un valore numerico valido" has to know which file and field
// to mend, and the programs reading many files cannot all say it themselves.
std::string WhereInFile(const Dataset::Impl& d, const std::string& field) {
    return "Errore nel file \"" + d.sourceName + "\", campo \"" + field + "\": ";
}

// Runs a conversion and puts the file and field in front of its message. Only ConversionError is
// caught; other exceptions pass through unchanged.
template <class Convert>
auto ConvertingText(const Dataset::Impl& d, const std::string& field, Convert&& convert) -> decltype(convert()) {
    try {
        return convert();
    } catch (const ConversionError& error) {
        throw ConversionError(WhereInFile(d, field) + error.what());
    }
}

}  // namespace

// The reference points into the table's field list, so it must not be kept after that list is
// replaced.
const std::string& Field::Name() const { return dataset_->impl_->table->fields[index_].name; }

FieldType Field::Type() const { return dataset_->impl_->table->fields[index_].type; }
int Field::Size() const { return dataset_->impl_->table->fields[index_].size; }

bool Field::IsNull() const { return dataset_->impl_->ValueRow(index_) == nullptr; }

std::string Field::AsString() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    // A null field reads as empty text, so only IsNull tells it from a stored empty string.
    if (row == nullptr) return {};
    switch (Type()) {
        case FieldType::String:
        case FieldType::WideString:
        case FieldType::Memo:
        case FieldType::Blob: return std::string(DatasetTable::Text(row, index_));
        case FieldType::Float:
        case FieldType::Bcd: return FloatToStr(DatasetTable::Double(row, index_));
        case FieldType::Date: return DateToStr(DatasetTable::Double(row, index_));
        case FieldType::Time: return TimeToStr(DatasetTable::Double(row, index_));
        case FieldType::DateTime: return DateTimeToStr(DatasetTable::Double(row, index_));
        case FieldType::Boolean: return DatasetTable::Int(row, index_) ? "True" : "False";
        // A nested table has no text form and reads as empty here, while AsInteger and AsFloat
        // throw for it.
        case FieldType::Nested: return {};
        default: return std::to_string(DatasetTable::Int(row, index_));
    }
}

int64_t Field::AsInteger() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    if (row == nullptr) return 0;
    switch (CellKindOf(Type())) {
        case CellKind::Integer: return DatasetTable::Int(row, index_);
        case CellKind::Double: {
            const double v = DatasetTable::Double(row, index_);
            // Dates give their day number and are not rounded: 1.75 is day 1, where a Float field
            // holding 1.75 gives 2.
            if (IsDateType(Type())) return SplitDateTime(v).day;
            int64_t rounded;
            if (!TryRoundToInt64(v, rounded))
                throw ConversionError(WhereInFile(*dataset_->impl_, Name()) + "il valore " + FloatToStr(v) +
                                      " non è un intero valido");
            return rounded;
        }
        case CellKind::Text:
            return ConvertingText(*dataset_->impl_, Name(), [&] { return StrToInt64(DatasetTable::Text(row, index_)); });
        case CellKind::Nested: break;
    }
    // Reached only by a non-null nested cell, since a null one has already returned 0.
    throw DatasetError("Il campo \"" + Name() + "\" non ha un valore intero");
}

double Field::AsFloat() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    if (row == nullptr) return 0;
    switch (CellKindOf(Type())) {
        case CellKind::Integer: return static_cast<double>(DatasetTable::Int(row, index_));
        case CellKind::Double: return DatasetTable::Double(row, index_);
        case CellKind::Text:
            return ConvertingText(*dataset_->impl_, Name(), [&] { return StrToFloat(DatasetTable::Text(row, index_)); });
        case CellKind::Nested: break;
    }
    throw DatasetError("Il campo \"" + Name() + "\" non ha un valore numerico");
}

// Text is parsed as a date; other values count days from 30/12/1899, so an integer 2 is 1/1/1900.
TDateTime Field::AsDateTime() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    if (row != nullptr && CellKindOf(Type()) == CellKind::Text)
        return ConvertingText(*dataset_->impl_, Name(), [&] { return StrToDateTime(DatasetTable::Text(row, index_)); });
    return AsFloat();
}

bool Field::AsBoolean() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    if (row != nullptr && CellKindOf(Type()) == CellKind::Text) {
        bool b;
        const std::string_view text = DatasetTable::Text(row, index_);
        if (!TextToBoolean(text, b))
            throw ConversionError(WhereInFile(*dataset_->impl_, Name()) + "'" + EchoedValue(text) +
                                  "' non è un valore booleano valido");
        return b;
    }
    // Null comes back from AsFloat as 0 and so reads as false.
    return AsFloat() != 0;
}

std::string Field::AsBytes() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    if (row != nullptr && CellKindOf(Type()) == CellKind::Text) return std::string(DatasetTable::Text(row, index_));
    return AsString();
}

Dataset Field::AsDataset() const {
    const Dataset::Impl& d = *dataset_->impl_;
    const FieldDef& def = d.table->fields[index_];
    // The name joins source and field with a colon, so errors raised later inside the nested data
    // still say where it came from.
    const std::string name = d.sourceName + ":" + def.name;
    const uint64_t* row = d.ValueRow(index_);
    if (def.type == FieldType::Nested) {
        Dataset nested;
        nested.impl_->sourceName = name;
        // The result owns a deep copy, so changes to it do not reach this row. A null field gives
        // a table with the right fields and no rows.
        nested.impl_->SetTable(row == nullptr ? std::make_unique<DatasetTable>(def.nested)
                                              : d.table->Nested(row, index_).CopyAll());
        nested.First();
        return nested;
    }
    if (def.type != FieldType::Memo && def.type != FieldType::Blob)
        throw DatasetError("Il campo \"" + def.name + "\" del dataset \"" + d.sourceName +
                           "\" non contiene un pacchetto dati");
    return Dataset::LoadFromMemory(row == nullptr ? std::string_view() : DatasetTable::Text(row, index_), name);
}

void Field::SetString(std::string_view value) const {
    Dataset::Impl& d = *dataset_->impl_;
    d.Assign(index_, [&] { return d.FromText(index_, value); });
}

void Field::SetInteger(int64_t value) const {
    Dataset::Impl& d = *dataset_->impl_;
    d.Assign(index_, [&] {
        // A Boolean field stores 0 or 1, so 5 becomes 1. The text form is built only for text
        // fields.
        return CellValue{false, Type() == FieldType::Boolean ? value != 0 : value, static_cast<double>(value), {},
                         IsTextType(Type()) ? std::to_string(value) : std::string()};
    });
}

void Field::SetFloat(double value) const {
    Dataset::Impl& d = *dataset_->impl_;
    d.Assign(index_, [&] {
        const FieldType t = Type();
        // Starts as the truth value, which a Boolean field keeps: 0.4 is true, though rounding
        // would make it 0. Only other integer fields replace it with the rounded number, so the
        // 64-bit range check does not limit Float fields.
        int64_t rounded = value != 0;
        if (t != FieldType::Boolean && CellKindOf(t) == CellKind::Integer && !TryRoundToInt64(value, rounded))
            throw ConversionError("Il valore " + FloatToStr(value) + " non è ammesso per il campo \"" + Name() + "\"");
        return CellValue{false, rounded, NormaliseDate(t, value), {}, IsTextType(t) ? FloatToStr(value) : std::string()};
    });
}

void Field::SetDateTime(TDateTime value) const {
    Dataset::Impl& d = *dataset_->impl_;
    d.Assign(index_, [&] {
        // The integer form is the whole day, matching what AsInteger reads from a date: 1.75 gives
        // 1, where SetFloat would round to 2.
        return CellValue{false, SplitDateTime(value).day, NormaliseDate(Type(), value), {},
                         IsTextType(Type()) ? DateTimeToStr(value) : std::string()};
    });
}

void Field::SetBoolean(bool value) const {
    Dataset::Impl& d = *dataset_->impl_;
    d.Assign(index_, [&] { return CellValue{false, value, value ? 1.0 : 0.0, {}, value ? "True" : "False"}; });
}

void Field::SetBytes(std::string_view value) const {
    Dataset::Impl& d = *dataset_->impl_;
    const FieldDef& def = d.table->fields[index_];
    if (def.type == FieldType::Nested) {
        // This path bypasses Assign, so the editing check is made here, before the packet is
        // parsed.
        d.RequireEditing(def);
        // A whole packet becomes the nested table; its fields must be this field's.
        Dataset packet = Dataset::LoadFromMemory(value, d.sourceName + ":" + def.name);
        if (!SameLayout(packet.impl_->table->fields, def.nested))
            throw DatasetError("Il pacchetto assegnato al campo \"" + def.name + "\" ha campi diversi");
        // Copying by the packet's order takes just the rows it shows, in that order. SetNested
        // appends the table and changes only the index in editRow; the previous table stays under
        // its own index.
        d.table->SetNested(d.editRow.data(), index_, packet.impl_->table->Copy(packet.impl_->order));
        return;
    }
    if (CellKindOf(def.type) != CellKind::Text) {
        SetString(value);
        return;
    }
    // The bytes go in as a view with no conversion, so the caller's buffer must stay alive during
    // the call.
    d.Assign(index_, [&] { return CellValue{false, 0, 0, value, {}}; });
}

void Field::Clear() const {
    Dataset::Impl& d = *dataset_->impl_;
    d.RequireEditing(d.table->fields[index_]);
    // Only the null bit is set; the old cell content stays but is no longer read.
    d.table->SetNull(d.editRow.data(), index_);
}

}  // namespace platform
