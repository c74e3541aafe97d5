#pragma once
// An in-memory flow table: named columns of a declared type and size, rows
// appended with their values in column order. The storage rules are those of
// the host's client datasets:
//   - a text column keeps at most its size in characters (longer text is cut);
//   - an integer stored into a text column becomes its decimal text;
//   - a text stored into an integer or float column is converted (an error
//     when it is not a number);
//   - a date column may be empty.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/datetime.h"

namespace miurexport {

enum class ColumnType { Text, Integer, Float, Date };

struct ColumnDef {
    const char* name;
    ColumnType type;
    int size = 0;  // Text: maximum characters

    static ColumnDef Text(const char* name, int size) { return {name, ColumnType::Text, size}; }
    static ColumnDef Integer(const char* name) { return {name, ColumnType::Integer, 0}; }
    static ColumnDef Float(const char* name) { return {name, ColumnType::Float, 0}; }
    static ColumnDef Date(const char* name) { return {name, ColumnType::Date, 0}; }
};

// A value given to Append, and a stored cell: empty (an empty date), an
// integer, a float or a text.
using CellValue = std::variant<std::monostate, int64_t, double, std::string>;

// Cuts UTF-8 text to at most `size` characters.
std::string CutToCharacters(std::string_view text, int size);

class FlowTable {
public:
    FlowTable(std::string name, std::vector<ColumnDef> columns);

    const std::string& Name() const { return name_; }
    const std::vector<ColumnDef>& Columns() const { return columns_; }
    // The index of a column; std::logic_error when the table has no such column
    // (a fault of the program, not of the input).
    int Column(std::string_view name) const;

    size_t RowCount() const { return columns_.empty() ? 0 : cells_.size() / columns_.size(); }
    void Clear() { cells_.clear(); }

    // Adds a record with one value per column, in column order.
    void Append(std::initializer_list<CellValue> values);

    const CellValue& Cell(size_t row, int column) const { return cells_[row * columns_.size() + column]; }
    const std::string& TextAt(size_t row, int column) const;
    int64_t IntegerAt(size_t row, int column) const;
    double FloatAt(size_t row, int column) const;
    std::optional<platform::TDateTime> DateAt(size_t row, int column) const;
    // The value as its text: a text as stored, an integer in decimal.
    std::string AsText(size_t row, int column) const;

    // Adds to the float of a stored row (the sums of grouped records).
    void AddToFloat(size_t row, int column, double amount);

private:
    CellValue Store(const ColumnDef& column, const CellValue& value) const;

    std::string name_;
    std::vector<ColumnDef> columns_;
    std::vector<CellValue> cells_;
};

}  // namespace miurexport
