#pragma once
// What both packet fuzz targets (and the test that replays their corpora) do
// with an input: load it; when it loads, read every value of every record
// (nested tables included), save it in both forms and load those again. Only
// DatasetError may stop a load or a save; anything else escaping, or a saved
// packet that does not load back whole, is a fault.
#include <string>
#include <string_view>

#include "platform/datasets/dataset.h"
#include "platform/text/encoding.h"
#include "platform/errors.h"

namespace fuzz_support {

inline void ReadEverything(platform::Dataset& ds, int depth = 0) {
    for (ds.First(); !ds.Eof(); ds.Next()) {
        for (int f = 0; f < ds.FieldCount(); ++f) {
            platform::Field field = ds.FieldAt(f);
            (void)field.IsNull();
            if (field.Type() == platform::FieldType::Nested) {
                if (depth < 4) {
                    platform::Dataset nested = field.AsDataset();
                    ReadEverything(nested, depth + 1);
                }
            } else {
                (void)field.AsString();
            }
        }
    }
}

// False when a saved packet does not load back with its fields and records.
inline bool CheckPacket(std::string_view bytes) {
    platform::Dataset ds;
    try {
        ds = platform::Dataset::LoadFromMemory(bytes, "fuzz");
    } catch (const platform::DatasetError&) {
        return true;
    }
    ReadEverything(ds);
    // The order over every plain field, then a Locate of the first record's
    // first value through its text.
    std::string names;
    for (const platform::FieldDef& def : ds.FieldDefs()) {
        const bool plain = def.type != platform::FieldType::Nested && def.name.find(';') == std::string::npos &&
                           platform::Trim(def.name) == def.name && !def.name.empty();
        if (plain) names += def.name + ";";
    }
    ds.SetIndexFieldNames(names);
    ReadEverything(ds);
    ds.First();
    if (ds.FieldCount() > 0 && ds.FieldAt(0).Type() != platform::FieldType::Nested)
        (void)ds.Locate({{ds.FieldAt(0).Name(), ds.FieldAt(0).AsString()}});
    ds.SetIndexFieldNames("");
    for (platform::PacketFormat format : {platform::PacketFormat::Xml, platform::PacketFormat::Binary}) {
        std::string saved;
        try {
            saved = ds.SaveToMemory(format);
        } catch (const platform::DatasetError&) {
            continue;  // e.g. a field name too long for the binary form
        }
        platform::Dataset again = platform::Dataset::LoadFromMemory(saved, "fuzz-saved");
        if (again.RecordCount() != ds.RecordCount() || again.FieldCount() != ds.FieldCount()) return false;
    }
    return true;
}

}  // namespace fuzz_support
