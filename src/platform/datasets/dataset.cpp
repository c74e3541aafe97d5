/*
 * Implements a table with a current record: loading and saving packets, moving, searching,
 * sorting, filtering and editing. The state sits in impl_: the table stores the rows, `order`
 * lists the row numbers in data order, and a view lists those shown under a filter or index.
 * Changes that can alter the view set viewDirty, and methods call EnsureView before they rely on a
 * position. Edit, Insert and Append fill a separate buffer, editRow, which reaches the table in
 * Post; moving the cursor posts a pending edit first.
 */
#include "platform/datasets/dataset.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "platform/datasets/binary_packet.h"
#include "platform/datasets/dataset_impl.h"
#include "platform/datasets/dataset_table.h"
#include "platform/text/encoding.h"
#include "platform/errors.h"
#include "platform/text/numtext.h"
#include "platform/files/textfile.h"
#include "platform/datasets/xml_packet.h"

namespace platform {

// ---- Dataset ---------------------------------------------------------------

Dataset::Dataset() : impl_(std::make_unique<Impl>()) {}
Dataset::~Dataset() = default;
// A moved-from dataset has no impl_ left, so it can be destroyed or assigned to, but its other
// methods must not be called.
Dataset::Dataset(Dataset&&) noexcept = default;
Dataset& Dataset::operator=(Dataset&&) noexcept = default;

Dataset Dataset::LoadFromFile(const std::string& path) {
    std::string bytes = ReadFileBytes(path);
    Dataset ds;
    ds.impl_->sourceName = path;
    // The content decides the format, not the file's extension: without the binary signature the
    // bytes are read as XML.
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

void Dataset::Load(const std::string& path) {
    // Reading into a separate dataset first means that a failed load leaves this one as it was. An
    // edit in progress here is dropped with the old impl_, not posted.
    Dataset loaded = LoadFromFile(path);
    const std::string indexNames = impl_->indexNames;
    auto filter = std::move(impl_->filter);
    impl_ = std::move(loaded.impl_);
    impl_->filter = std::move(filter);
    // The index is set again by name because the loaded table may have its fields at other
    // positions.
    SetIndexFieldNames(indexNames);
    impl_->viewDirty = true;
    First();
}

void Dataset::Create(std::vector<FieldDef> fields) {
    // Both checks come before any change, so a refused definition leaves the current table, index
    // and filter in place.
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
    // Back to Browse before First(), which would otherwise post the pending record into the
    // emptied table. Index and filter stay set.
    impl_->state = Impl::State::Browse;
    impl_->cur = kNoRow;
    impl_->viewDirty = true;
    First();
}

// Saves the rows in `order`, so a filter hides nothing from the packet and an index does not
// change its sequence. An edit not yet posted is still in editRow and is left out.
std::string Dataset::SaveToMemory(PacketFormat format) const {
    std::string out;
    if (format == PacketFormat::Xml) WriteXmlPacket(*impl_->table, impl_->order, out);
    else WriteBinaryPacket(*impl_->table, impl_->order, out);
    return out;
}

void Dataset::SaveToFile(const std::string& path, PacketFormat format) const {
    // The packet is complete in memory before the file is touched, so an error while building it
    // leaves the file as it was.
    ReplaceFileAtomically(path, SaveToMemory(format));
}

int Dataset::FieldCount() const { return impl_->table->FieldCount(); }
// A bad index throws std::out_of_range here, whereas FieldAt throws a DatasetError.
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
    // Without a filter the count is that of `order`, since sorting hides no record, and no view
    // has to be built. The const_cast is needed because EnsureView takes a modifiable Dataset.
    if (impl_->filter) impl_->EnsureView(const_cast<Dataset&>(*this));
    return static_cast<int>(impl_->filter ? impl_->view.size() : impl_->order.size());
}

// Posting comes before EnsureView because Post can itself make the view out of date.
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
        // The cursor stays on the last record and only the flag changes: with 3 records and pos 2,
        // Next() leaves pos at 2 and sets eof.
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
    // A pending rebuild can move the cursor, so the view is brought up to date before the flag is
    // read.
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

void Dataset::SetRecNo(int recNo) {
    if (Editing()) Post();
    impl_->EnsureView(*this);
    const int64_t count = static_cast<int64_t>(impl_->Rows().size());
    if (count == 0) return;
    // Numbers start at 1 and are clamped: among 5 records, 0 goes to the first and 99 to the last.
    impl_->GoTo(std::clamp<int64_t>(recNo, 1, count) - 1);
}

// Texts are converted once, then the visible rows are scanned from the first, not from the cursor.
// The first row matching all keys becomes current; with no match the search does not move the
// cursor. An empty key list matches the first row.
bool Dataset::Locate(const std::vector<std::pair<std::string, std::string>>& fieldValues) {
    if (Editing()) Post();
    std::vector<std::pair<int, CellValue>> keys;
    for (const auto& [name, text] : fieldValues) {
        const int field = impl_->FindField(name);
        if (field < 0) impl_->FieldMissing(name);
        try {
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

void Dataset::SetIndexFieldNames(std::string_view names) {
    if (Editing()) Post();
    std::vector<int> fields;
    size_t start = 0;
    // The `<=` lets the loop handle an empty last part and still end, as `start` then passes the
    // size. Empty parts are skipped, so "A; B;" gives A and B, and an empty text removes the
    // index.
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

void Dataset::SetFilter(std::function<bool(Dataset&)> predicate) {
    // Posted before the replacement, so the pending record is judged by the old filter first.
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
    if (Editing()) return;
    impl_->EnsureView(*this);
    if (impl_->cur == kNoRow) {
        // As the platform does: editing an empty dataset starts a new record.
        Insert();
        return;
    }
    const uint64_t* row = impl_->table->Row(static_cast<uint32_t>(impl_->cur));
    // The copy covers the whole row, null flags included, so Cancel can drop it without touching
    // the table.
    impl_->editRow.assign(row, row + impl_->table->stride);
    impl_->state = Impl::State::Edit;
}

void Dataset::Insert() {
    if (Editing()) Post();
    impl_->EnsureView(*this);
    impl_->editRow.assign(impl_->table->stride, 0);
    impl_->table->ClearRowToNull(impl_->editRow.data());
    // The table gets no row until Post; until then just the place is remembered. In an empty
    // dataset cur is kNoRow, which Post takes as the end.
    impl_->insertBefore = impl_->cur;
    impl_->state = Impl::State::Insert;
}

void Dataset::Append() {
    // The view is not brought up to date here because the new record goes to the end of `order`,
    // whatever the cursor's position.
    if (Editing()) Post();
    impl_->editRow.assign(impl_->table->stride, 0);
    impl_->table->ClearRowToNull(impl_->editRow.data());
    impl_->insertBefore = kNoRow;
    impl_->state = Impl::State::Insert;
}

void Dataset::Post() {
    Impl& d = *impl_;
    if (d.state == Impl::State::Browse) return;
    DatasetTable& table = *d.table;
    if (d.state == Impl::State::Edit) {
        uint64_t* row = table.Row(static_cast<uint32_t>(d.cur));
        bool keyChanged = false;
        for (int f : d.indexFields) {
            // Compared before the copy below overwrites the old values. The null flags are checked
            // too, so a change between null and a value counts even if the stored word is the
            // same.
            if (row[f] != d.editRow[f] || table.IsNull(row, f) != table.IsNull(d.editRow.data(), f)) keyChanged = true;
        }
        std::copy(d.editRow.begin(), d.editRow.end(), row);
        // Set before the filter runs, because the filter receives this dataset and must find the
        // record posted, not still in edit.
        d.state = Impl::State::Browse;
        if (keyChanged) {
            // The record may now sort elsewhere, so the view is rebuilt at its next use. With the
            // key unchanged, testing this one record is enough.
            d.viewDirty = true;
        } else if (d.filter && !d.viewDirty) {
            bool keep;
            d.rebuilding = true;
            try {
                keep = d.filter(*this);
            } catch (...) {
                // The flag is cleared on this path too. The record is already stored when the
                // exception leaves.
                d.rebuilding = false;
                throw;
            }
            d.rebuilding = false;
            if (!keep) {
                // The record left the filter: the cursor goes to the one after it.
                d.view.erase(d.view.begin() + d.pos);
                d.cur = kNoRow;
                d.Reposition();
            }
        }
    } else {
        const uint32_t row = table.AddRow();
        std::copy(d.editRow.begin(), d.editRow.end(), table.Row(row));
        // Inserting before row 1 in an order of {0, 1, 2} gives position 1, so a new row 3 makes
        // it {0, 3, 1, 2}.
        int64_t at = d.insertBefore == kNoRow ? static_cast<int64_t>(d.order.size())
                                              : d.OrderPosition(static_cast<uint32_t>(d.insertBefore));
        d.order.insert(d.order.begin() + at, row);
        d.state = Impl::State::Browse;
        d.cur = row;
        if (d.Ordered()) {
            d.viewDirty = true;
        } else {
            // Without a view to rebuild, the place in `order` is the cursor's position.
            d.pos = at;
        }
        d.eof = d.bof = false;
    }
    d.editRow.clear();
}

// The edits were only in editRow, so the stored record and the cursor need no restoring.
void Dataset::Cancel() {
    impl_->state = Impl::State::Browse;
    impl_->editRow.clear();
}

void Dataset::Delete() {
    Impl& d = *impl_;
    // A record being inserted is not in the table yet, so dropping the buffer is the whole
    // deletion. In Edit state the changes are dropped and the stored record is then deleted.
    if (d.state == Impl::State::Insert) {
        Cancel();
        return;
    }
    Cancel();
    d.EnsureView(*this);
    if (d.cur == kNoRow)
        throw DatasetError("Impossibile eliminare: il dataset \"" + d.sourceName + "\" è vuoto");
    const uint32_t row = static_cast<uint32_t>(d.cur);
    // Only the entry in `order` goes; the row stays in the table, so other row numbers remain
    // valid. The place is looked up because under an index or filter `pos` refers to the view.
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
    d.eof = wasLast;
}

bool Dataset::Editing() const { return impl_->state != Impl::State::Browse; }

}  // namespace platform
