/*
 * Keeps records in memory with one cursor, an optional index and filter, and typed access to
 * fields, loading and saving them as XML or binary packets. The table holds rows by number;
 * `order` lists the live ones in file order and `view`, used with an index or a filter, the ones
 * shown, so sorting and deleting move numbers, not cells. A change that affects the view marks it
 * dirty, and EnsureView rebuilds it when a later call needs it. An edit works on a separate copy
 * of the row, which field setters fill and Post writes back. Moving the cursor posts a pending
 * edit; Cancel drops it.
 */
#include "platform/datasets/dataset.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "platform/datasets/binary_packet.h"
#include "platform/datasets/dataset_table.h"
#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"
#include "platform/files/textfile.h"
#include "platform/datasets/xml_packet.h"

namespace platform {

namespace {

// Row numbers are 32-bit unsigned but are held in an int64_t where they may be absent, so -1 can
// never clash with a real row.
constexpr int64_t kNoRow = -1;

// Folds a-z to upper case before mixing, so that names which NoCaseEqual treats as equal also hash
// alike; the map would miss entries otherwise. The fold is ASCII only: 'a' (97) becomes 65, while
// bytes above 127 go in unchanged. `is_transparent`, here and in NoCaseEqual, lets find() take a
// string_view without building a string.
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
    // A fresh value is null; whoever fills one in must clear this flag, or Store clears the field
    // instead of writing it.
    bool null = true;
    int64_t i = 0;
    double d = 0;
    // Only a view of the source text: the value has to be stored or compared while that text is
    // still alive.
    std::string_view text;
    std::string owned;  // when the text was produced by a conversion
};

// Rounds half to even, as the platform's Round; false outside the 64-bit range.
bool TryRoundToInt64(double value, int64_t& out) {
    // nearbyint follows the current rounding mode, which by default sends ties to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(value);
    // The upper bound is exclusive because 2^63 is a valid double but one more than the largest
    // int64_t. The test is written as a negation so that NaN, for which both comparisons are
    // false, is refused as well.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return false;
    out = static_cast<int64_t>(r);
    return true;
}

// A text field takes the text of a typed value.
bool IsTextType(FieldType type) { return CellKindOf(type) == CellKind::Text; }

bool IsDateType(FieldType t) { return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime; }

// Keeps the part of a TDateTime a field of type `t` holds.
double NormaliseDate(FieldType t, double value) {
    const DayAndTime parts = SplitDateTime(value);
    if (t == FieldType::Date) return static_cast<double>(parts.day);
    if (t == FieldType::Time) return JoinDateTime(0, parts.ms);
    return value;
}

// "hh:nn[:ss]" with the time separator.
bool TryParseTimeText(std::string_view text, double& out) {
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
        // At the end of the text `pos` is already one past its size, so the check below for
        // leftover characters passes. With "1:2:3:4" the loop stops after three parts with `pos`
        // still inside the text, and the time is refused.
        if (end == t.size()) break;
    }
    if (count < 2 || pos < t.size() || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    out = JoinDateTime(0, ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * int64_t{1000});
    return true;
}

// Accepts the whole words, the single letters T, Y, F, N in either case, and the digits 1 and 0,
// with surrounding blanks trimmed. Anything else, an empty text included, returns false and leaves
// `out` as it was.
bool TextToBoolean(std::string_view text, bool& out) {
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

}  // namespace

// The whole state of a Dataset. While the view is not dirty and there are records, Rows()[pos] ==
// cur; code that changes the rows, the index or the filter must either keep this true or set
// `viewDirty`.
struct Dataset::Impl {
    enum class State { Browse, Edit, Insert };

    std::string sourceName;
    std::unique_ptr<DatasetTable> table = std::make_unique<DatasetTable>();
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> fieldIndex;

    std::vector<uint32_t> order;  // every live row, in file order
    std::vector<uint32_t> view;   // with an index or a filter: the rows shown, in view order
    // Set when `view` or `pos` may no longer match the rows; EnsureView clears it once the rebuild
    // has succeeded.
    bool viewDirty = false;
    // True while the filter predicate or the sort runs. It turns EnsureView into a no-op, so a
    // predicate that asks the dataset for Eof or RecordCount does not start a second rebuild
    // inside the first.
    bool rebuilding = false;
    // The names as the caller gave them. Load needs them because the field numbers in
    // `indexFields` mean nothing in a newly loaded table.
    std::string indexNames;
    std::vector<int> indexFields;
    std::function<bool(Dataset&)> filter;

    int64_t pos = -1;      // position of the current record in the view
    int64_t cur = kNoRow;  // its row
    // Both flags are explicit and not derived from `pos`: standing on the last record is not yet
    // Eof, only trying to go beyond it is.
    bool eof = true;
    bool bof = true;

    State state = State::Browse;
    // The pending record, `stride` words long. It has meaning only in the Edit and Insert states;
    // the table itself is not touched before Post.
    std::vector<uint64_t> editRow;
    int64_t insertBefore = kNoRow;  // Insert: the row the new one goes before

    bool Ordered() const { return !indexFields.empty() || static_cast<bool>(filter); }
    const std::vector<uint32_t>& Rows() const { return Ordered() ? view : order; }

    // Replaces the data and drops any pending edit without posting it. `indexFields` is left alone
    // although its numbers belong to the old table, so a caller that had an index must reset it,
    // as Create does.
    void SetTable(std::unique_ptr<DatasetTable> newTable) {
        table = std::move(newTable);
        fieldIndex.clear();
        // A child of a structured field answers to its full name ("Parent.Child")
        // and to its own name where no other field has that one.
        const std::vector<std::string> fullNames = FullFieldNames(table->fields);
        // emplace keeps an entry that is already there, so full names, entered first, win over
        // short ones. With a top-level field "B" and a child "A.B", the name "B" finds the
        // top-level field whatever their order.
        for (int i = 0; i < table->FieldCount(); ++i) fieldIndex.emplace(fullNames[i], i);
        for (int i = 0; i < table->FieldCount(); ++i) fieldIndex.emplace(table->fields[i].name, i);
        order.resize(table->RowCount());
        // A new table has all its rows live, so `order` starts as 0, 1, 2 and so on.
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

    // During an edit every read goes to the pending copy, so setters and getters see the same
    // values before Post. In Browse it is the stored row, or null when there is no record.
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
        // The conversion runs only after the checks above, so a dataset that is not being edited
        // is reported as such even if the value is bad too.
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
                    // When x is NaN and y is 5 the subtraction below gives 0 - 1 = -1, so x goes
                    // first; two NaNs give 0 and count as equal. Without this, NaN would compare
                    // equal to every number and stable_sort would lack the consistent ordering it
                    // requires.
                    const double x = DatasetTable::Double(ra, f), y = DatasetTable::Double(rb, f);
                    // A NaN (possible in a binary packet) sorts first, so the order stays an order.
                    if (std::isnan(x) || std::isnan(y)) c = std::isnan(y) - std::isnan(x);
                    else c = x < y ? -1 : (x > y ? 1 : 0);
                    break;
                }
                case CellKind::Text: {
                    // A plain comparison of bytes, without case folding or language rules: "Z"
                    // sorts before "a".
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
                // The predicate sees each row as the current record, so `cur` and `state` are
                // borrowed for the loop and must be put back on both ways out, normal or by
                // exception.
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
                // restore() has just cleared the flag, but the sort below still belongs to the
                // rebuild.
                rebuilding = true;
            } else {
                view = order;
            }
            // The view is in file order at this point, and the stable sort keeps that order among
            // records with equal keys.
            if (!indexFields.empty())
                std::stable_sort(view.begin(), view.end(),
                                 [this](uint32_t a, uint32_t b) { return CompareRows(a, b) < 0; });
            rebuilding = false;
        } else {
            view.clear();
            view.shrink_to_fit();
        }
        viewDirty = false;
        // Must come after the rebuild: the current row may now stand elsewhere in the view or be
        // gone from it.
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
            // The common case, where the row has not moved, is settled without the linear search
            // below.
            if (pos >= 0 && pos < static_cast<int64_t>(rows.size()) && rows[pos] == cur) return;
            auto it = std::find(rows.begin(), rows.end(), static_cast<uint32_t>(cur));
            if (it != rows.end()) {
                pos = it - rows.begin();
                return;
            }
        }
        // The current row is no longer shown, so the old position is kept as far as the list
        // allows: position 5 in a list of 3 becomes 2, and -1 becomes 0.
        pos = std::clamp<int64_t>(pos, 0, static_cast<int64_t>(rows.size()) - 1);
        cur = rows[pos];
    }

    // Needs 0 <= newPos < Rows().size(). It clears both end flags, so callers that want one set
    // must do so afterwards.
    void GoTo(int64_t newPos) {
        pos = newPos;
        cur = Rows()[newPos];
        eof = bof = false;
    }

    // Finds where a row stands in file order. Without an index or a filter `pos` already is that
    // place and saves the search; otherwise `pos` counts in the view and is of no use here. A row
    // that is not found gives the end of the list.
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
            // StrToDate's result is cut to the day, so a Date field never holds a time of day.
            case FieldType::Date: v.d = NormaliseDate(def.type, StrToDate(text)); break;
            case FieldType::DateTime: v.d = StrToDateTime(text); break;
            case FieldType::Time:
                // A short "hh:nn" text is tried first; anything else is read as a full date and
                // time, of which only the time is kept.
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

    // Writes to the pending record only. Its checks apply to whatever setter made the value, so
    // range rules and the cutting of long texts live in one place.
    void Store(int field, const CellValue& v) {
        uint64_t* row = editRow.data();
        if (v.null) {
            table->SetNull(row, field);
            return;
        }
        const FieldDef& def = table->fields[field];
        switch (table->kinds[field]) {
            case CellKind::Integer:
                // The value arrives as 64 bits while the field's type may hold less, so one that
                // does not fit is refused here instead of being stored.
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
                // `owned` is filled only when a conversion produced the text; when it is empty,
                // `text` holds the value.
                std::string_view text = v.owned.empty() ? v.text : std::string_view(v.owned);
                // Only String and WideString are cut to the declared size; Memo and Blob contents
                // are stored whole.
                if (def.type == FieldType::String || def.type == FieldType::WideString)
                    text = CutToFieldSize(def.type, text, def.size);
                table->SetText(row, field, text);
                break;
            }
            case CellKind::Nested: break;
        }
    }

    // In a text field null and the empty text match each other in both directions; in a typed
    // field null matches only a null key. Other values must be exactly equal, with case
    // significant in texts.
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

// ---- Dataset ---------------------------------------------------------------

Dataset::Dataset() : impl_(std::make_unique<Impl>()) {}
// The destructor and the moves are defined here, where Impl is a complete type, because unique_ptr
// has to delete it.
Dataset::~Dataset() = default;
// A move takes `impl_` away from the source object. A Field obtained earlier still refers to that
// source, so it must be fetched again from the new dataset.
Dataset::Dataset(Dataset&&) noexcept = default;
Dataset& Dataset::operator=(Dataset&&) noexcept = default;

Dataset Dataset::LoadFromFile(const std::string& path) {
    std::string bytes = ReadFileBytes(path);
    Dataset ds;
    ds.impl_->sourceName = path;
    // The format is told from the leading signature, not from the file's name; whatever lacks the
    // signature is read as XML.
    if (HasBinaryPacketSignature(bytes)) {
        ds.impl_->SetTable(ReadBinaryPacket(bytes, path));
    } else {
        ds.impl_->SetTable(ReadXmlPacket(bytes, path));
    }
    ds.First();
    return ds;
}

Dataset Dataset::LoadFromMemory(std::string_view bytes, const std::string& name) {
    Dataset ds;
    ds.impl_->sourceName = name;
    if (HasBinaryPacketSignature(bytes)) {
        ds.impl_->SetTable(ReadBinaryPacket(bytes, name));
    } else {
        std::string copy(bytes);
        ds.impl_->SetTable(ReadXmlPacket(copy, name));
    }
    ds.First();
    return ds;
}

// Reloads the data and carries the index and the filter over. The file is read in full first, so
// if that fails this dataset stays as it was; a pending edit is dropped, not posted.
void Dataset::Load(const std::string& path) {
    Dataset loaded = LoadFromFile(path);
    // Taken as a copy, since the Impl that holds it is replaced below. SetIndexFieldNames then
    // looks the names up again among the new fields, and throws if one is missing there.
    const std::string indexNames = impl_->indexNames;
    auto filter = std::move(impl_->filter);
    impl_ = std::move(loaded.impl_);
    impl_->filter = std::move(filter);
    SetIndexFieldNames(indexNames);
    impl_->viewDirty = true;
    First();
}

// The definitions are checked before anything changes, so a bad list leaves the current data in
// place. Index and filter are dropped because they speak of the old fields.
void Dataset::Create(std::vector<FieldDef> fields) {
    for (const FieldDef& def : fields)
        if (def.name.empty()) throw DatasetError("Campo senza nome nella definizione del dataset");
    if (const FieldDef* twice = FindDuplicateName(fields))
        throw DatasetError("Campo '" + twice->name + "' definito due volte");
    impl_->indexFields.clear();
    impl_->indexNames.clear();
    impl_->filter = nullptr;
    impl_->SetTable(std::make_unique<DatasetTable>(std::move(fields)));
    First();
}

void Dataset::EmptyDataSet() {
    impl_->table->Clear();
    impl_->order.clear();
    // Must precede First(), which would otherwise post the pending record into the emptied table.
    // The index and the filter stay in force.
    impl_->state = Impl::State::Browse;
    impl_->cur = kNoRow;
    impl_->viewDirty = true;
    First();
}

// Saves `order`, not the view: records hidden by the filter are written too, in file order
// whatever the index. An edit that has not been posted is not included.
std::string Dataset::SaveToMemory(PacketFormat format) const {
    std::string out;
    if (format == PacketFormat::Xml) WriteXmlPacket(*impl_->table, impl_->order, out);
    else WriteBinaryPacket(*impl_->table, impl_->order, out);
    return out;
}

void Dataset::SaveToFile(const std::string& path, PacketFormat format) const {
    ReplaceFileAtomically(path, SaveToMemory(format));
}

int Dataset::FieldCount() const { return impl_->table->FieldCount(); }
// at() throws std::out_of_range for an index outside the list, whereas FieldAt throws a
// DatasetError naming the dataset.
const FieldDef& Dataset::FieldDefAt(int index) const { return impl_->table->fields.at(index); }
const std::vector<FieldDef>& Dataset::FieldDefs() const { return impl_->table->fields; }
const std::vector<PacketProperty>& Dataset::Params() const { return impl_->table->params; }
int Dataset::FindFieldIndex(std::string_view name) const { return impl_->FindField(name); }

std::optional<Field> Dataset::FindField(std::string_view name) {
    const int index = impl_->FindField(name);
    if (index < 0) return std::nullopt;
    return Field(this, index);
}

Field Dataset::FieldByName(std::string_view name) {
    const int index = impl_->FindField(name);
    if (index < 0) impl_->FieldMissing(name);
    return Field(this, index);
}

Field Dataset::FieldAt(int index) {
    if (index < 0 || index >= FieldCount())
        throw DatasetError("Campo numero " + std::to_string(index) + " inesistente nel dataset \"" +
                           impl_->sourceName + "\"");
    return Field(this, index);
}

const std::string& Dataset::SourceName() const { return impl_->sourceName; }

int Dataset::RecordCount() const {
    // An index only reorders the records, so the view is needed for the count only when there is a
    // filter. The const_cast lets a const reader bring the view up to date, as in Eof, Bof and
    // RecNo.
    if (impl_->filter) impl_->EnsureView(const_cast<Dataset&>(*this));
    return static_cast<int>(impl_->filter ? impl_->view.size() : impl_->order.size());
}

// On an empty dataset both Eof and Bof become true. Otherwise Eof is false even with a single
// record, so a loop that tests Eof and calls Next visits it once.
void Dataset::First() {
    if (Editing()) Post();
    impl_->EnsureView(*this);
    if (impl_->Rows().empty()) {
        impl_->Reposition();
        return;
    }
    impl_->GoTo(0);
    impl_->bof = true;
}

void Dataset::Last() {
    if (Editing()) Post();
    impl_->EnsureView(*this);
    if (impl_->Rows().empty()) {
        impl_->Reposition();
        return;
    }
    impl_->GoTo(static_cast<int64_t>(impl_->Rows().size()) - 1);
    impl_->eof = true;
}

void Dataset::Next() {
    if (Editing()) Post();
    impl_->EnsureView(*this);
    const auto& rows = impl_->Rows();
    if (impl_->pos + 1 < static_cast<int64_t>(rows.size())) {
        impl_->GoTo(impl_->pos + 1);
    } else {
        // Past the last record the cursor stays where it is and only the flag changes. With 3
        // records and `pos` 2, 3 < 3 fails and Eof is set; on an empty dataset `pos` is -1 and 0 <
        // 0 fails in the same way.
        impl_->eof = true;
    }
}

void Dataset::Prior() {
    if (Editing()) Post();
    impl_->EnsureView(*this);
    if (impl_->pos > 0) {
        impl_->GoTo(impl_->pos - 1);
    } else {
        impl_->bof = true;
    }
}

bool Dataset::Eof() const {
    // The view comes first, because a rebuild that leaves no records sets both flags.
    impl_->EnsureView(const_cast<Dataset&>(*this));
    return impl_->eof;
}

bool Dataset::Bof() const {
    impl_->EnsureView(const_cast<Dataset&>(*this));
    return impl_->bof;
}

int Dataset::RecNo() const {
    impl_->EnsureView(const_cast<Dataset&>(*this));
    return impl_->Rows().empty() ? 0 : static_cast<int>(impl_->pos + 1);
}

// Counts from 1 and clamps: with 10 records, 0 goes to the first and 99 to the last. Both end
// flags are cleared even there.
void Dataset::SetRecNo(int recNo) {
    if (Editing()) Post();
    impl_->EnsureView(*this);
    const int64_t count = static_cast<int64_t>(impl_->Rows().size());
    if (count == 0) return;
    impl_->GoTo(std::clamp<int64_t>(recNo, 1, count) - 1);
}

// Goes to the first record, in view order, that matches all the pairs, by a linear scan. If none
// does, the cursor stays put, though a pending edit has been posted by then. An empty list of
// pairs matches the first record.
bool Dataset::Locate(const std::vector<std::pair<std::string, std::string>>& fieldValues) {
    if (Editing()) Post();
    std::vector<std::pair<int, CellValue>> keys;
    for (const auto& [name, text] : fieldValues) {
        const int field = impl_->FindField(name);
        if (field < 0) impl_->FieldMissing(name);
        try {
            // The key only views `text`, which belongs to `fieldValues` and so outlives the
            // search.
            keys.emplace_back(field, impl_->FromText(field, text));
        } catch (const ConversionError&) {
            return false;  // a text that is no value of the field's type matches no record
        }
    }
    impl_->EnsureView(*this);
    const auto& rows = impl_->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint64_t* row = impl_->table->Row(rows[i]);
        bool all = true;
        for (const auto& [field, key] : keys) {
            if (!impl_->Matches(row, field, key)) {
                all = false;
                break;
            }
        }
        if (all) {
            impl_->GoTo(static_cast<int64_t>(i));
            return true;
        }
    }
    return false;
}

// Takes names separated by ';', in order of importance; blank parts are skipped, and an empty text
// removes the index. The names are all looked up before anything is stored, so an unknown one
// leaves the old index in force. The current record stays current at its new position.
void Dataset::SetIndexFieldNames(std::string_view names) {
    if (Editing()) Post();
    std::vector<int> fields;
    size_t start = 0;
    // `start` ends one past the size: "A;B" gives the parts at 0 and 2, then `start` is 4 and the
    // loop stops.
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string_view::npos) end = names.size();
        const std::string name = Trim(names.substr(start, end - start));
        if (!name.empty()) {
            const int field = impl_->FindField(name);
            if (field < 0) impl_->FieldMissing(name);
            fields.push_back(field);
        }
        start = end + 1;
    }
    impl_->indexNames = std::string(names);
    impl_->indexFields = std::move(fields);
    impl_->viewDirty = true;
    impl_->EnsureView(*this);
}

// The pending edit is posted first, still under the old filter. An empty function counts as no
// filter.
void Dataset::SetFilter(std::function<bool(Dataset&)> predicate) {
    if (Editing()) Post();
    impl_->filter = std::move(predicate);
    impl_->viewDirty = true;
    First();
}

void Dataset::ClearFilter() {
    if (Editing()) Post();
    impl_->filter = nullptr;
    impl_->viewDirty = true;
    impl_->EnsureView(*this);
    First();
}

void Dataset::Edit() {
    // A second Edit keeps the pending changes; copying the row again would lose them.
    if (Editing()) return;
    impl_->EnsureView(*this);
    if (impl_->cur == kNoRow) {
        // As the platform does: editing an empty dataset starts a new record.
        Insert();
        return;
    }
    const uint64_t* row = impl_->table->Row(static_cast<uint32_t>(impl_->cur));
    impl_->editRow.assign(row, row + impl_->table->stride);
    impl_->state = Impl::State::Edit;
}

void Dataset::Insert() {
    if (Editing()) Post();
    impl_->EnsureView(*this);
    impl_->editRow.assign(impl_->table->stride, 0);
    impl_->table->ClearRowToNull(impl_->editRow.data());
    // The cursor stays on the old record, so Cancel has nothing to restore. On an empty dataset
    // this is kNoRow and Post appends.
    impl_->insertBefore = impl_->cur;
    impl_->state = Impl::State::Insert;
}

void Dataset::Append() {
    if (Editing()) Post();
    impl_->editRow.assign(impl_->table->stride, 0);
    impl_->table->ClearRowToNull(impl_->editRow.data());
    impl_->insertBefore = kNoRow;
    impl_->state = Impl::State::Insert;
}

// Writes the pending record into the table; does nothing in Browse, so it may be called at any
// time.
void Dataset::Post() {
    Impl& d = *impl_;
    if (d.state == Impl::State::Browse) return;
    DatasetTable& table = *d.table;
    if (d.state == Impl::State::Edit) {
        uint64_t* row = table.Row(static_cast<uint32_t>(d.cur));
        bool keyChanged = false;
        for (int f : d.indexFields) {
            // Has to run before the copy below, while the stored row still has the old key. A
            // difference in the raw words is enough to count as a change; at worst that costs a
            // rebuild.
            if (row[f] != d.editRow[f] || table.IsNull(row, f) != table.IsNull(d.editRow.data(), f)) keyChanged = true;
        }
        std::copy(d.editRow.begin(), d.editRow.end(), row);
        // Back to Browse before the filter runs, so that the predicate reads the row just stored
        // and its own calls do not post again.
        d.state = Impl::State::Browse;
        if (keyChanged) {
            // A full rebuild sorts the record into place and also applies the filter to it. With
            // the key unchanged, testing this one record again is enough.
            d.viewDirty = true;
        } else if (d.filter && !d.viewDirty) {
            bool keep;
            d.rebuilding = true;
            try {
                keep = d.filter(*this);
            } catch (...) {
                d.rebuilding = false;
                throw;
            }
            d.rebuilding = false;
            if (!keep) {
                // The record left the filter: the cursor goes to the one after it.
                d.view.erase(d.view.begin() + d.pos);
                // With no current row, Reposition falls back to `pos`, where the following record
                // now stands. If the record removed was the last of 5, `pos` 4 is clamped to 3.
                d.cur = kNoRow;
                d.Reposition();
            }
        }
    } else {
        const uint32_t row = table.AddRow();
        std::copy(d.editRow.begin(), d.editRow.end(), table.Row(row));
        // The place is worked out while `pos` still belongs to the old cursor. With order {0, 1,
        // 2}, insertBefore 1 and new row 3, `at` is 1 and the order becomes {0, 3, 1, 2}.
        int64_t at = d.insertBefore == kNoRow ? static_cast<int64_t>(d.order.size())
                                              : d.OrderPosition(static_cast<uint32_t>(d.insertBefore));
        d.order.insert(d.order.begin() + at, row);
        d.state = Impl::State::Browse;
        d.cur = row;
        if (d.Ordered()) {
            // The next EnsureView finds the new row through `cur`, or moves to a neighbour if the
            // filter hides it.
            d.viewDirty = true;
        } else {
            d.pos = at;
        }
        d.eof = d.bof = false;
    }
    d.editRow.clear();
}

void Dataset::Cancel() {
    impl_->state = Impl::State::Browse;
    impl_->editRow.clear();
}

// During an insert this only discards the new record; during an edit the changes are dropped and
// the stored record is deleted. The cells stay in the table: the row merely leaves `order`, and
// with it whatever is saved later.
void Dataset::Delete() {
    Impl& d = *impl_;
    if (d.state == Impl::State::Insert) {
        Cancel();
        return;
    }
    Cancel();
    d.EnsureView(*this);
    if (d.cur == kNoRow)
        throw DatasetError("Impossibile eliminare: il dataset \"" + d.sourceName + "\" è vuoto");
    const uint32_t row = static_cast<uint32_t>(d.cur);
    d.order.erase(d.order.begin() + d.OrderPosition(row));
    if (d.Ordered()) d.view.erase(d.view.begin() + d.pos);
    const auto& rows = d.Rows();
    if (rows.empty()) {
        d.Reposition();
        return;
    }
    // The record after the deleted one becomes current; past the last one,
    // the new last record, with Eof set so that a "delete or next" loop ends.
    const bool wasLast = d.pos >= static_cast<int64_t>(rows.size());
    d.GoTo(std::min<int64_t>(d.pos, static_cast<int64_t>(rows.size()) - 1));
    // After GoTo, which clears the flag.
    d.eof = wasLast;
}

bool Dataset::Editing() const { return impl_->state != Impl::State::Browse; }

// ---- Field -------------------------------------------------------------------

const std::string& Field::Name() const { return dataset_->impl_->table->fields[index_].name; }
namespace {

// A field's text that does not convert says where it lies: the person reading
// "'dieci' non è un valore numerico valido" has to know which file and field
// to mend, and the programs reading many files cannot all say it themselves.
std::string WhereInFile(const Dataset::Impl& d, const std::string& field) {
    return "Errore nel file \"" + d.sourceName + "\", campo \"" + field + "\": ";
}

// Runs `convert` and puts the file and field in front of the message of a ConversionError; other
// exceptions pass through unchanged.
template <class Convert>
auto ConvertingText(const Dataset::Impl& d, const std::string& field, Convert&& convert) -> decltype(convert()) {
    try {
        return convert();
    } catch (const ConversionError& error) {
        throw ConversionError(WhereInFile(d, field) + error.what());
    }
}

}  // namespace

FieldType Field::Type() const { return dataset_->impl_->table->fields[index_].type; }
int Field::Size() const { return dataset_->impl_->table->fields[index_].size; }

// Also true when there is no current record, so the getters below give an empty text, zero or
// false on an empty dataset.
bool Field::IsNull() const { return dataset_->impl_->ValueRow(index_) == nullptr; }

// Numbers and dates go through the same text functions used elsewhere in the platform; Boolean
// gives "True" or "False". A nested table has no text form and gives an empty string.
std::string Field::AsString() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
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
            // Date types give their day number, dropping the time of day; other doubles are
            // rounded half to even, so 2.5 reads as 2.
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
    throw DatasetError("Il campo \"" + Name() + "\" non ha un valore intero");
}

double Field::AsFloat() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    if (row == nullptr) return 0;
    switch (CellKindOf(Type())) {
        // A double is exact for integers only up to 2^53: 9007199254740993 comes back as
        // 9007199254740992. Read large integers through AsInteger.
        case CellKind::Integer: return static_cast<double>(DatasetTable::Int(row, index_));
        case CellKind::Double: return DatasetTable::Double(row, index_);
        case CellKind::Text:
            return ConvertingText(*dataset_->impl_, Name(), [&] { return StrToFloat(DatasetTable::Text(row, index_)); });
        case CellKind::Nested: break;
    }
    throw DatasetError("Il campo \"" + Name() + "\" non ha un valore numerico");
}

TDateTime Field::AsDateTime() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    if (row != nullptr && CellKindOf(Type()) == CellKind::Text)
        return ConvertingText(*dataset_->impl_, Name(), [&] { return StrToDateTime(DatasetTable::Text(row, index_)); });
    // Date values are stored as doubles, so the number is the date itself; null gives 0.
    return AsFloat();
}

bool Field::AsBoolean() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    // Only text is parsed, and a text that is not a Boolean word throws, the empty one included.
    // Other types are true when not zero, and null is false.
    if (row != nullptr && CellKindOf(Type()) == CellKind::Text) {
        bool b;
        const std::string_view text = DatasetTable::Text(row, index_);
        if (!TextToBoolean(text, b))
            throw ConversionError(WhereInFile(*dataset_->impl_, Name()) + "'" + EchoedValue(text) +
                                  "' non è un valore booleano valido");
        return b;
    }
    return AsFloat() != 0;
}

std::string Field::AsBytes() const {
    const uint64_t* row = dataset_->impl_->ValueRow(index_);
    if (row != nullptr && CellKindOf(Type()) == CellKind::Text) return std::string(DatasetTable::Text(row, index_));
    return AsString();
}

// The result has a table of its own, so edits made in it do not reach this record; passing its
// saved packet to SetBytes does that. Its name is "source:field", which lets an error inside it
// say where the data came from.
Dataset Field::AsDataset() const {
    const Dataset::Impl& d = *dataset_->impl_;
    const FieldDef& def = d.table->fields[index_];
    const std::string name = d.sourceName + ":" + def.name;
    const uint64_t* row = d.ValueRow(index_);
    if (def.type == FieldType::Nested) {
        Dataset nested;
        nested.impl_->sourceName = name;
        // A null nested field still gives a dataset with the right fields, only without records.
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
        // Fills every form of the value at once, and Store picks the one for the field's kind. For
        // a Boolean field `value != 0` makes 7 a 1.
        return CellValue{false, Type() == FieldType::Boolean ? value != 0 : value, static_cast<double>(value), {},
                         IsTextType(Type()) ? std::to_string(value) : std::string()};
    });
}

void Field::SetFloat(double value) const {
    Dataset::Impl& d = *dataset_->impl_;
    d.Assign(index_, [&] {
        const FieldType t = Type();
        // Starts as 1 or 0, which is what a Boolean field takes. For the other integer types
        // TryRoundToInt64 overwrites it with the rounded number, so 2.5 is stored as 2.
        int64_t rounded = value != 0;
        if (t != FieldType::Boolean && CellKindOf(t) == CellKind::Integer && !TryRoundToInt64(value, rounded))
            throw ConversionError("Il valore " + FloatToStr(value) + " non è ammesso per il campo \"" + Name() + "\"");
        return CellValue{false, rounded, NormaliseDate(t, value), {}, IsTextType(t) ? FloatToStr(value) : std::string()};
    });
}

void Field::SetDateTime(TDateTime value) const {
    Dataset::Impl& d = *dataset_->impl_;
    d.Assign(index_, [&] {
        // An integer field receives the day number, a Date or Time field its own part, and a Float
        // field the whole value.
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
        // This branch does not go through Assign, so it checks the state itself, before the work
        // of reading the packet.
        d.RequireEditing(def);
        // A whole packet becomes the nested table; its fields must be this field's.
        Dataset packet = Dataset::LoadFromMemory(value, d.sourceName + ":" + def.name);
        if (!SameLayout(packet.impl_->table->fields, def.nested))
            throw DatasetError("Il pacchetto assegnato al campo \"" + def.name + "\" ha campi diversi");
        // Passing the packet's `order` takes its live rows in file order.
        d.table->SetNested(d.editRow.data(), index_, packet.impl_->table->Copy(packet.impl_->order));
        return;
    }
    if (CellKindOf(def.type) != CellKind::Text) {
        // Fields that do not hold text read the bytes as text and convert them as SetString does.
        SetString(value);
        return;
    }
    d.Assign(index_, [&] { return CellValue{false, 0, 0, value, {}}; });
}

// Works on nested fields too, which Assign refuses. The check comes first because `editRow` holds
// a record only during an edit.
void Field::Clear() const {
    Dataset::Impl& d = *dataset_->impl_;
    d.RequireEditing(d.table->fields[index_]);
    d.table->SetNull(d.editRow.data(), index_);
}

}  // namespace platform
