#include "miurexport/flow_table.h"

#include <stdexcept>

#include "platform/errors.h"
#include "platform/numtext.h"

namespace miurexport {

std::string CutToCharacters(std::string_view text, int size) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A UTF-8 character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == static_cast<size_t>(size)) return std::string(text.substr(0, i));
            ++characters;
        }
    }
    return std::string(text);
}

FlowTable::FlowTable(std::string name, std::vector<ColumnDef> columns)
    : name_(std::move(name)), columns_(std::move(columns)) {}

int FlowTable::Column(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (name == columns_[i].name) return static_cast<int>(i);
    throw std::logic_error(name_ + " has no column " + std::string(name));
}

CellValue FlowTable::Store(const ColumnDef& column, const CellValue& value) const {
    switch (column.type) {
        case ColumnType::Text:
            if (const auto* text = std::get_if<std::string>(&value)) return CutToCharacters(*text, column.size);
            if (const auto* integer = std::get_if<int64_t>(&value))
                return CutToCharacters(std::to_string(*integer), column.size);
            if (const auto* number = std::get_if<double>(&value))
                return CutToCharacters(platform::FloatToStr(*number), column.size);
            return std::string();
        case ColumnType::Integer:
            if (const auto* integer = std::get_if<int64_t>(&value)) return *integer;
            if (const auto* text = std::get_if<std::string>(&value)) return platform::StrToInt64(*text);
            if (const auto* number = std::get_if<double>(&value)) return static_cast<int64_t>(*number);
            return int64_t{0};
        case ColumnType::Float:
            if (const auto* number = std::get_if<double>(&value)) return *number;
            if (const auto* integer = std::get_if<int64_t>(&value)) return static_cast<double>(*integer);
            if (const auto* text = std::get_if<std::string>(&value)) return platform::StrToFloat(*text);
            return 0.0;
        case ColumnType::Date:
            if (const auto* number = std::get_if<double>(&value)) return *number;
            if (const auto* integer = std::get_if<int64_t>(&value)) return static_cast<double>(*integer);
            return std::monostate{};
    }
    return std::monostate{};
}

void FlowTable::Append(std::initializer_list<CellValue> values) {
    if (values.size() != columns_.size())
        throw std::logic_error(name_ + ": a record needs " + std::to_string(columns_.size()) + " values");
    size_t i = 0;
    // Convert every value before storing any, so a conversion error adds no half record.
    std::vector<CellValue> row;
    row.reserve(values.size());
    for (const CellValue& value : values) row.push_back(Store(columns_[i++], value));
    for (CellValue& cell : row) cells_.push_back(std::move(cell));
}

const std::string& FlowTable::TextAt(size_t row, int column) const { return std::get<std::string>(Cell(row, column)); }

int64_t FlowTable::IntegerAt(size_t row, int column) const { return std::get<int64_t>(Cell(row, column)); }

double FlowTable::FloatAt(size_t row, int column) const { return std::get<double>(Cell(row, column)); }

std::optional<platform::TDateTime> FlowTable::DateAt(size_t row, int column) const {
    if (const auto* date = std::get_if<double>(&Cell(row, column))) return *date;
    return std::nullopt;
}

std::string FlowTable::AsText(size_t row, int column) const {
    const CellValue& cell = Cell(row, column);
    if (const auto* text = std::get_if<std::string>(&cell)) return *text;
    if (const auto* integer = std::get_if<int64_t>(&cell)) return std::to_string(*integer);
    if (const auto* number = std::get_if<double>(&cell)) return platform::FloatToStr(*number);
    return std::string();
}

void FlowTable::AddToFloat(size_t row, int column, double amount) {
    std::get<double>(cells_[row * columns_.size() + column]) += amount;
}

}  // namespace miurexport
