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

#include "platform/text/datetime.h"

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

    size_t RowCount() const { return rows_; }
    void Clear();

    // Adds a record with one value per column, in column order. A value that
    // does not convert throws, and the table keeps no part of the record.
    void Append(std::initializer_list<CellValue> values);

    CellValue Cell(size_t row, int column) const;
    const std::string& TextAt(size_t row, int column) const;
    int64_t IntegerAt(size_t row, int column) const;
    double FloatAt(size_t row, int column) const;
    std::optional<platform::TDateTime> DateAt(size_t row, int column) const;
    // The value as its text: a text as stored, an integer in decimal.
    std::string AsText(size_t row, int column) const;

    // Adds to the float of a stored row (the sums of grouped records).
    void AddToFloat(size_t row, int column, double amount);

private:
    // The values of one column, kept in the vector of its type.
    struct Values {
        std::vector<std::string> texts;  // Text
        std::vector<int64_t> integers;   // Integer
        std::vector<double> numbers;     // Float, Date
        std::vector<bool> present;       // Date: false for an empty date
    };
    void Store(size_t column, const CellValue& value);
    void DropLast(size_t columns);

    std::string name_;
    std::vector<ColumnDef> columns_;
    std::vector<Values> values_;
    size_t rows_ = 0;
};

}  // namespace miurexport
