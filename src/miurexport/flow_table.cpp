/*
 * Keeps each column's values in a vector picked by the column's type, so a row exists only as the
 * same index across the columns. Append feeds one value per column to Store, which converts it to
 * the column's type. When a conversion throws, DropLast takes back what the unfinished record had
 * added, so the columns stay equally long. Readers take a column index, as returned by Column, and
 * a row below RowCount.
 */
#include "miurexport/flow_table.h"

#include <stdexcept>

#include "platform/errors.h"
#include "platform/text/numtext.h"
#include "platform/text/utf8.h"

namespace miurexport {

// The size counts characters, not bytes, so a multi-byte character is not split: "è12" cut to 2
// keeps the three bytes of "è1".
std::string CutToCharacters(std::string_view text, int size) {
    return std::string(text.substr(0, platform::Utf8CharOffset(text, static_cast<size_t>(size))));
}

// values_ is sized from the member columns_, since the parameter has already been moved from; this
// relies on columns_ being declared before values_.
FlowTable::FlowTable(std::string name, std::vector<ColumnDef> columns)
    : name_(std::move(name)), columns_(std::move(columns)), values_(columns_.size()) {}

int FlowTable::Column(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (name == columns_[i].name) return static_cast<int>(i);
    throw std::logic_error(name_ + " has no column " + std::string(name));
}

void FlowTable::Clear() {
    for (Values& values : values_) values = Values();
    rows_ = 0;
}

// Conversions throw before anything is pushed, so the column that fails has nothing to undo;
// Append relies on this when it rolls back.
void FlowTable::Store(size_t column, const CellValue& value) {
    const ColumnDef& def = columns_[column];
    Values& values = values_[column];
    switch (def.type) {
        case ColumnType::Text:
            if (const auto* text = std::get_if<std::string>(&value))
                values.texts.push_back(CutToCharacters(*text, def.size));
            else if (const auto* integer = std::get_if<int64_t>(&value))
                values.texts.push_back(CutToCharacters(std::to_string(*integer), def.size));
            else if (const auto* number = std::get_if<double>(&value))
                values.texts.push_back(CutToCharacters(platform::FloatToStr(*number), def.size));
            else
                values.texts.emplace_back();
            return;
        // A float loses its fraction here, 2.9 becoming 2, and an empty value is stored as 0.
        case ColumnType::Integer:
            if (const auto* integer = std::get_if<int64_t>(&value))
                values.integers.push_back(*integer);
            else if (const auto* text = std::get_if<std::string>(&value))
                values.integers.push_back(platform::StrToInt64(*text));
            else if (const auto* number = std::get_if<double>(&value))
                values.integers.push_back(static_cast<int64_t>(*number));
            else
                values.integers.push_back(0);
            return;
        case ColumnType::Float:
            if (const auto* number = std::get_if<double>(&value))
                values.numbers.push_back(*number);
            else if (const auto* integer = std::get_if<int64_t>(&value))
                values.numbers.push_back(static_cast<double>(*integer));
            else if (const auto* text = std::get_if<std::string>(&value))
                values.numbers.push_back(platform::StrToFloat(*text));
            else
                values.numbers.push_back(0);
            return;
        // Only a double or an integer makes a date; other values, text included, leave it empty.
        // The 0 pushed for an empty date keeps numbers and present the same length, and present
        // tells it from a real 0.
        case ColumnType::Date: {
            const auto* number = std::get_if<double>(&value);
            const auto* integer = std::get_if<int64_t>(&value);
            values.numbers.push_back(number ? *number : integer ? static_cast<double>(*integer) : 0);
            values.present.push_back(number != nullptr || integer != nullptr);
            return;
        }
    }
}

void FlowTable::DropLast(size_t columns) {
    for (size_t i = 0; i < columns; ++i) {
        Values& values = values_[i];
        switch (columns_[i].type) {
            case ColumnType::Text: values.texts.pop_back(); break;
            case ColumnType::Integer: values.integers.pop_back(); break;
            case ColumnType::Float: values.numbers.pop_back(); break;
            case ColumnType::Date:
                values.numbers.pop_back();
                values.present.pop_back();
                break;
        }
    }
}

void FlowTable::Append(std::initializer_list<CellValue> values) {
    if (values.size() != columns_.size())
        throw std::logic_error(name_ + ": a record needs " + std::to_string(columns_.size()) + " values");
    size_t stored = 0;
    try {
        for (const CellValue& value : values) Store(stored++, value);
    } catch (...) {
        // stored was raised before Store ran, so it counts the failing column too: if the third
        // value throws, stored is 3 and the first two columns each lose their last value.
        DropLast(stored - 1);
        throw;
    }
    ++rows_;
}

CellValue FlowTable::Cell(size_t row, int column) const {
    const Values& values = values_[static_cast<size_t>(column)];
    switch (columns_[static_cast<size_t>(column)].type) {
        case ColumnType::Text: return values.texts[row];
        case ColumnType::Integer: return values.integers[row];
        case ColumnType::Float: return values.numbers[row];
        case ColumnType::Date: return values.present[row] ? CellValue(values.numbers[row]) : CellValue();
    }
    return CellValue();
}

// A column of another type throws std::out_of_range, because its texts vector stays empty.
const std::string& FlowTable::TextAt(size_t row, int column) const {
    return values_[static_cast<size_t>(column)].texts.at(row);
}

int64_t FlowTable::IntegerAt(size_t row, int column) const {
    return values_[static_cast<size_t>(column)].integers.at(row);
}

// Also works on a date column, which shares the numbers vector; an empty date then reads as 0.
double FlowTable::FloatAt(size_t row, int column) const { return values_[static_cast<size_t>(column)].numbers.at(row); }

std::optional<platform::TDateTime> FlowTable::DateAt(size_t row, int column) const {
    const Values& values = values_[static_cast<size_t>(column)];
    if (!values.present.at(row)) return std::nullopt;
    return values.numbers[row];
}

std::string FlowTable::AsText(size_t row, int column) const {
    switch (columns_[static_cast<size_t>(column)].type) {
        case ColumnType::Text: return TextAt(row, column);
        case ColumnType::Integer: return std::to_string(IntegerAt(row, column));
        case ColumnType::Float: return platform::FloatToStr(FloatAt(row, column));
        // A date comes out as its number in text, not as dd/mm/yyyy.
        case ColumnType::Date: return DateAt(row, column) ? platform::FloatToStr(*DateAt(row, column)) : std::string();
    }
    return std::string();
}

// The row must exist already: GroupConsecutive appends a record with 0.0, then adds each row of
// the group, so 10 and 5.5 leave 15.5.
void FlowTable::AddToFloat(size_t row, int column, double amount) {
    values_[static_cast<size_t>(column)].numbers.at(row) += amount;
}

}  // namespace miurexport
