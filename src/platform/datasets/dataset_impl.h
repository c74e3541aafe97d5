#pragma once
// The inside of a Dataset, which its fields read and write too (dataset.cpp,
// field.cpp): the table, the view over it and the state of the current record.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/datasets/dataset.h"
#include "platform/datasets/dataset_table.h"
#include "platform/errors.h"
#include "platform/text/encoding.h"
#include "platform/text/numtext.h"

namespace platform {

namespace dataset_detail {

constexpr int64_t kNoRow = -1;

struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
        size_t h = 1469598103934665603ull;
        for (char c : s) {
            const unsigned char u = static_cast<unsigned char>(c);
            h = (h ^ (u >= 'a' && u <= 'z' ? u - 32 : u)) * 1099511628211ull;
        }
        return h;
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return SameTextAscii(a, b); }
};

// A value converted from text (or another type) to a field's storage.
struct CellValue {
    bool null = true;
    int64_t i = 0;
    double d = 0;
    std::string_view text;
    std::string owned;  // when the text was produced by a conversion
};

// A text field takes the text of a typed value.
inline bool IsTextType(FieldType type) { return CellKindOf(type) == CellKind::Text; }

inline bool IsDateType(FieldType t) { return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime; }

// Keeps the part of a TDateTime a field of type `t` holds.
inline double NormaliseDate(FieldType t, double value) {
    const DayAndTime parts = SplitDateTime(value);
    if (t == FieldType::Date) return static_cast<double>(parts.day);
    if (t == FieldType::Time) return JoinDateTime(0, parts.ms);
    return value;
}

// "hh:nn[:ss]" with the time separator.
inline bool TryParseTimeText(std::string_view text, double& out) {
    const std::string t = Trim(text);
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t pos = 0;
    while (pos < t.size() && count < 3) {
        size_t end = t.find(':', pos);
        if (end == std::string::npos) end = t.size();
        int32_t v;
        if (end == pos || end - pos > 2 || !TryStrToInt(std::string_view(t).substr(pos, end - pos), v) || v < 0)
            return false;
        parts[count++] = v;
        pos = end + 1;
        if (end == t.size()) break;
    }
    if (count < 2 || pos < t.size() || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    out = JoinDateTime(0, ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * int64_t{1000});
    return true;
}

inline bool TextToBoolean(std::string_view text, bool& out) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    const char c = t[0];
    if (SameTextAscii(t, "True") || ((c == 'T' || c == 't' || c == 'Y' || c == 'y') && t.size() == 1) || t == "1") {
        out = true;
        return true;
    }
    if (SameTextAscii(t, "False") || ((c == 'F' || c == 'f' || c == 'N' || c == 'n') && t.size() == 1) || t == "0") {
        out = false;
        return true;
    }
    return false;
}

}  // namespace dataset_detail

using namespace dataset_detail;

struct Dataset::Impl {
    enum class State { Browse, Edit, Insert };

    std::string sourceName;
    std::unique_ptr<DatasetTable> table = std::make_unique<DatasetTable>();
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> fieldIndex;

    std::vector<uint32_t> order;  // every live row, in file order
    std::vector<uint32_t> view;   // with an index or a filter: the rows shown, in view order
    bool viewDirty = false;
    bool rebuilding = false;
    std::string indexNames;
    std::vector<int> indexFields;
    std::function<bool(Dataset&)> filter;

    int64_t pos = -1;      // position of the current record in the view
    int64_t cur = kNoRow;  // its row
    bool eof = true;
    bool bof = true;

    State state = State::Browse;
    std::vector<uint64_t> editRow;
    int64_t insertBefore = kNoRow;  // Insert: the row the new one goes before

    bool Ordered() const { return !indexFields.empty() || static_cast<bool>(filter); }
    const std::vector<uint32_t>& Rows() const { return Ordered() ? view : order; }

    void SetTable(std::unique_ptr<DatasetTable> newTable) {
        table = std::move(newTable);
        fieldIndex.clear();
        // A child of a structured field answers to its full name ("Parent.Child")
        // and to its own name where no other field has that one.
        const std::vector<std::string> fullNames = FullFieldNames(table->fields);
        for (int i = 0; i < table->FieldCount(); ++i) fieldIndex.emplace(fullNames[i], i);
        for (int i = 0; i < table->FieldCount(); ++i) fieldIndex.emplace(table->fields[i].name, i);
        order.resize(table->RowCount());
        std::iota(order.begin(), order.end(), 0u);
        view.clear();
        state = State::Browse;
        editRow.clear();
        cur = kNoRow;
        pos = -1;
        viewDirty = true;
    }

    int FindField(std::string_view name) const {
        auto it = fieldIndex.find(name);
        return it == fieldIndex.end() ? -1 : it->second;
    }

    [[noreturn]] void FieldMissing(std::string_view name) const {
        throw DatasetError("Campo '" + std::string(name) + "' non trovato nel dataset \"" + sourceName + "\"");
    }

    const uint64_t* CurrentRow() const {
        if (state != State::Browse) return editRow.data();
        return cur == kNoRow ? nullptr : table->Row(static_cast<uint32_t>(cur));
    }

    // The current record when it holds a value for the field; null otherwise.
    const uint64_t* ValueRow(int field) const {
        const uint64_t* row = CurrentRow();
        return row == nullptr || table->IsNull(row, field) ? nullptr : row;
    }

    // Stores the value `convert` makes into the record being edited. A text
    // field takes `owned` (the value's text), a typed field `i` or `d`.
    template <typename Convert>
    void Assign(int field, Convert convert) {
        const FieldDef& def = table->fields[field];
        RequireEditing(def);
        if (def.type == FieldType::Nested)
            throw DatasetError("Il campo \"" + def.name + "\" è una tabella annidata: si assegna con un pacchetto dati");
        if (def.type == FieldType::Adt)
            throw DatasetError("Il campo \"" + def.name + "\" è strutturato: si assegnano i suoi campi");
        Store(field, convert());
    }

    // Compares two rows on the index fields; nulls first.
    int CompareRows(uint32_t a, uint32_t b) const {
        const uint64_t* ra = table->Row(a);
        const uint64_t* rb = table->Row(b);
        for (int f : indexFields) {
            const bool na = table->IsNull(ra, f), nb = table->IsNull(rb, f);
            if (na || nb) {
                if (na != nb) return na ? -1 : 1;
                continue;
            }
            int c = 0;
            switch (table->kinds[f]) {
                case CellKind::Integer: {
                    const int64_t x = DatasetTable::Int(ra, f), y = DatasetTable::Int(rb, f);
                    c = x < y ? -1 : (x > y ? 1 : 0);
                    break;
                }
                case CellKind::Double: {
                    const double x = DatasetTable::Double(ra, f), y = DatasetTable::Double(rb, f);
                    // A NaN (possible in a binary packet) sorts first, so the order stays an order.
                    if (std::isnan(x) || std::isnan(y)) c = std::isnan(y) - std::isnan(x);
                    else c = x < y ? -1 : (x > y ? 1 : 0);
                    break;
                }
                case CellKind::Text: {
                    const int r = DatasetTable::Text(ra, f).compare(DatasetTable::Text(rb, f));
                    c = r < 0 ? -1 : (r > 0 ? 1 : 0);
                    break;
                }
                case CellKind::Nested: break;
            }
            if (c != 0) return c;
        }
        return 0;
    }

    // Builds the view once after the index, the filter or the rows changed,
    // and finds the current record in it again.
    void EnsureView(Dataset& self) {
        if (!viewDirty || rebuilding) return;
        if (Ordered()) {
            rebuilding = true;
            view.clear();
            if (filter) {
                // The predicate reads each stored row, not a pending edit.
                const int64_t savedRow = cur;
                const State savedState = state;
                auto restore = [&] {
                    cur = savedRow;
                    state = savedState;
                    rebuilding = false;
                };
                state = State::Browse;
                try {
                    for (uint32_t row : order) {
                        cur = row;
                        if (filter(self)) view.push_back(row);
                    }
                } catch (...) {
                    restore();
                    throw;
                }
                restore();
                rebuilding = true;
            } else {
                view = order;
            }
            if (!indexFields.empty())
                std::stable_sort(view.begin(), view.end(),
                                 [this](uint32_t a, uint32_t b) { return CompareRows(a, b) < 0; });
            rebuilding = false;
        } else {
            view.clear();
            view.shrink_to_fit();
        }
        viewDirty = false;
        Reposition();
    }

    // Puts `pos` on the current row, or on the nearest record when it left the view.
    void Reposition() {
        const auto& rows = Rows();
        if (rows.empty()) {
            pos = -1;
            cur = kNoRow;
            eof = bof = true;
            return;
        }
        if (cur != kNoRow) {
            if (pos >= 0 && pos < static_cast<int64_t>(rows.size()) && rows[pos] == cur) return;
            auto it = std::find(rows.begin(), rows.end(), static_cast<uint32_t>(cur));
            if (it != rows.end()) {
                pos = it - rows.begin();
                return;
            }
        }
        pos = std::clamp<int64_t>(pos, 0, static_cast<int64_t>(rows.size()) - 1);
        cur = rows[pos];
    }

    void GoTo(int64_t newPos) {
        pos = newPos;
        cur = Rows()[newPos];
        eof = bof = false;
    }

    int64_t OrderPosition(uint32_t row) const {
        if (!Ordered() && pos >= 0 && pos < static_cast<int64_t>(order.size()) && order[pos] == row) return pos;
        auto it = std::find(order.begin(), order.end(), row);
        return it == order.end() ? static_cast<int64_t>(order.size()) : it - order.begin();
    }

    void RequireEditing(const FieldDef& def) const {
        if (state == State::Browse)
            throw DatasetError("Il dataset \"" + sourceName + "\" non è in modifica: impossibile assegnare il campo \"" +
                               def.name + "\"");
    }

    // Text to the field's storage type; ConversionError when it does not fit.
    CellValue FromText(int field, std::string_view text) const {
        const FieldDef& def = table->fields[field];
        CellValue v;
        switch (def.type) {
            case FieldType::String:
            case FieldType::WideString:
            case FieldType::Memo:
            case FieldType::Blob:
                v.null = false;
                v.text = text;
                return v;
            case FieldType::Nested:
                throw DatasetError("Il campo \"" + def.name + "\" è una tabella annidata e non accetta un testo");
            default:
                break;
        }
        if (Trim(text).empty()) return v;  // an empty text clears a typed field
        v.null = false;
        switch (def.type) {
            case FieldType::Float:
            case FieldType::Bcd: v.d = StrToFloat(text); break;
            case FieldType::Date: v.d = NormaliseDate(def.type, StrToDate(text)); break;
            case FieldType::DateTime: v.d = StrToDateTime(text); break;
            case FieldType::Time:
                if (!TryParseTimeText(text, v.d)) v.d = NormaliseDate(def.type, StrToDateTime(text));
                break;
            case FieldType::Boolean: {
                bool b;
                if (!TextToBoolean(text, b))
                    throw ConversionError("'" + EchoedValue(text) + "' non è un valore booleano valido");
                v.i = b;
                break;
            }
            default: v.i = StrToInt64(text); break;
        }
        return v;
    }

    void Store(int field, const CellValue& v) {
        uint64_t* row = editRow.data();
        if (v.null) {
            table->SetNull(row, field);
            return;
        }
        const FieldDef& def = table->fields[field];
        switch (table->kinds[field]) {
            case CellKind::Integer:
                if (!FitsIntegerType(def.type, v.i))
                    throw ConversionError("Il valore " + std::to_string(v.i) + " non è ammesso per il campo \"" +
                                          def.name + "\"");
                table->SetInt(row, field, v.i);
                break;
            case CellKind::Double:
                if (IsDateType(def.type) && !IsDateTimeInRange(v.d))
                    throw ConversionError("Il campo \"" + def.name +
                                          "\" non ammette date prima del 01/01/0001 o dopo il 31/12/9999");
                table->SetDouble(row, field, v.d);
                break;
            case CellKind::Text: {
                std::string_view text = v.owned.empty() ? v.text : std::string_view(v.owned);
                if (def.type == FieldType::String || def.type == FieldType::WideString)
                    text = CutToFieldSize(def.type, text, def.size);
                table->SetText(row, field, text);
                break;
            }
            case CellKind::Nested: break;
        }
    }

    bool Matches(const uint64_t* row, int field, const CellValue& key) const {
        if (table->IsNull(row, field)) return key.null || (table->kinds[field] == CellKind::Text && key.text.empty());
        if (key.null) return table->kinds[field] == CellKind::Text && DatasetTable::Text(row, field).empty();
        switch (table->kinds[field]) {
            case CellKind::Integer: return DatasetTable::Int(row, field) == key.i;
            case CellKind::Double: return DatasetTable::Double(row, field) == key.d;
            case CellKind::Text: return DatasetTable::Text(row, field) == key.text;
            case CellKind::Nested: return false;
        }
        return false;
    }
};

}  // namespace platform
