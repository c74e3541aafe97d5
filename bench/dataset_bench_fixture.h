/*
 * Fields lays out the columns, Generate fills one in-memory dataset with values drawn from a
 * Random of fixed seed, and the result is saved twice, so both files hold the same records.
 * Callers go through EnsureGenerated, which creates the folder and generates only when a file is
 * missing. The data depends on the sequence of draws: adding, removing or moving a draw or a field
 * changes the values that follow. Existing files are not compared with the code, so delete them
 * after such a change.
 */
#pragma once
// Generates the dataset benchmark's fixture: an XML data packet of 200,000
// rows x 30 fields of mixed types (a few nulls, accented text, memo lines)
// and its binary twin, written by the dataset layer. Made-up data.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/datasets/dataset.h"
#include "platform/files/textfile.h"

namespace bench_fixture {

struct Files {
    std::string xml;
    std::string binary;
};

// A linear congruential generator whose unsigned 64-bit state wraps on overflow by design. Equal
// seeds give equal sequences.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 31 bits, since the low bits of such a generator repeat after short
        // periods. The result is at most 2147483647.
        return static_cast<uint32_t>(state_ >> 33);
    }
    // n must not be zero, because the modulo would divide by it.
    uint32_t Below(uint32_t n) { return Next() % n; }

private:
    uint64_t state_;
};

inline std::vector<platform::FieldDef> Fields() {
    using platform::FieldDef;
    using platform::FieldType;
    std::vector<FieldDef> f;
    for (int i = 1; i <= 6; ++i) f.push_back(FieldDef::Integer("ID_" + std::to_string(i)));
    f.push_back(FieldDef::Of("NUM_GRANDE", FieldType::Int64));
    for (int i = 1; i <= 10; ++i) f.push_back(FieldDef::Text("TESTO_" + std::to_string(i), 10 + 8 * i));
    for (int i = 1; i <= 5; ++i) f.push_back(FieldDef::Float("IMPORTO_" + std::to_string(i)));
    for (int i = 1; i <= 3; ++i) f.push_back(FieldDef::Date("DATA_" + std::to_string(i)));
    for (int i = 1; i <= 2; ++i) f.push_back(FieldDef::DateTime("ISTANTE_" + std::to_string(i)));
    for (int i = 1; i <= 2; ++i) f.push_back(FieldDef::Of("FLAG_" + std::to_string(i), FieldType::Boolean));
    f.push_back(FieldDef::Memo("NOTE"));
    return f;  // 30 fields
}

inline void Generate(const Files& files, int rows) {
    static const char* kWords[] = {"mandato", "reversale", "fornitura", "servizio", "citt\xC3\xA0", "attivit\xC3\xA0",
                                   "progetto", "scuola", "materiale", "didattico", "pulizia", "trasporto"};
    platform::Dataset ds;
    ds.Create(Fields());
    Random rnd(20240601);
    for (int r = 0; r < rows; ++r) {
        ds.Append();
        for (int f = 0; f < ds.FieldCount(); ++f) {
            platform::Field field = ds.FieldAt(f);
            // About one value in twenty is skipped and stays unset, ID_1 included. The draw is
            // made for every field, set or not.
            if (rnd.Below(20) == 0) continue;  // null
            switch (field.Type()) {
                // The first field is the row number from 1, so its values do not repeat; the other
                // integers are below 100,000 and do.
                case platform::FieldType::Int32: field.SetInteger(f == 0 ? r + 1 : rnd.Below(100000)); break;
                // Widened before the multiplication, as the product can reach 2,147,483,647,000,
                // far beyond 32 bits.
                case platform::FieldType::Int64: field.SetInteger(int64_t{rnd.Next()} * 1000); break;
                case platform::FieldType::String: {
                    std::string text;
                    const uint32_t words = 1 + rnd.Below(4);
                    for (uint32_t w = 0; w < words; ++w) {
                        if (w) text += ' ';
                        text += kWords[rnd.Below(12)];
                    }
                    field.SetString(text);
                    break;
                }
                // Amounts with two decimals: a draw of 1234567 becomes 12345.67.
                case platform::FieldType::Float: field.SetFloat(rnd.Below(10000000) / 100.0); break;
                case platform::FieldType::Date: field.SetDateTime(43000 + rnd.Below(3000)); break;
                // Whole days plus a fraction for the second of the day: 43200 / 86400.0 adds 0.5.
                // The fraction stays below 1, so it does not carry into the next day.
                case platform::FieldType::DateTime: field.SetDateTime(43000 + rnd.Below(3000) + rnd.Below(86400) / 86400.0); break;
                case platform::FieldType::Boolean: field.SetBoolean(rnd.Below(2)); break;
                case platform::FieldType::Memo:
                    field.SetString(rnd.Below(4) == 0 ? "riga uno\r\nriga due: " + std::to_string(r) : "");
                    break;
                default: break;
            }
        }
        ds.Post();
    }
    ds.SaveToFile(files.xml, platform::PacketFormat::Xml);
    ds.SaveToFile(files.binary, platform::PacketFormat::Binary);
}

// The fixture's files, generated when missing.
inline Files EnsureGenerated(const std::string& dir, int rows) {
    Files files{dir + "/dataset_" + std::to_string(rows) + ".xml", dir + "/dataset_" + std::to_string(rows) + ".cds"};
    // One missing file regenerates both, so the pair comes from the same run.
    if (!platform::FileExists(files.xml) || !platform::FileExists(files.binary)) {
        std::filesystem::create_directories(dir);
        Generate(files, rows);
    }
    return files;
}

}  // namespace bench_fixture
