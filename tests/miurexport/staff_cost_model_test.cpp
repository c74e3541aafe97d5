// The staff-cost records of "c_modm.txt": the category codes, the record
// written for a Model M row, and the forms in which the host hands over the
// Model M rows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "miurexport/staff_cost_model.h"
#include "platform/datasets/dataset.h"
#include "platform/errors.h"
#include "platform/text/format_settings.h"
#include "platform/files/textfile.h"
#include "support/temp_dir.h"

namespace {

using platform::Dataset;
using platform::FieldDef;

TEST(CodiceEmolumento, MatchesTheCategoryTextsTrimmedAndUpperCased) {
    const std::pair<std::string, std::string> cases[] = {
        {"EMOLUMENTI PERSONALE SUPPLENTE (ESCLUSE ORE ECCEDENTI)", "01"},
        {"COMPETENZE ORE ECCEDENTI PERSONALE SUPPLENTE", "02"},
        {"COMPENSI PER COLLABORAZIONI COORDINATE E CONTINUATIVE", "03"},
        {"ALTRI EMOLUMENTI", "04"},
        {" altri emolumenti ", "04"},
        {"\tAltri Emolumenti  ", "04"},
        {"ALTRI EMOLUMENTI ARRETRATI", "00"},  // begins with a category, goes on: another text
        {"ALTRI  EMOLUMENTI", "00"},
        {"", "00"},
        {"   ", "00"},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(miurexport::CodiceEmolumento(text), code) << '"' << text << '"';
}

// Model M rows with NUMMESE and NUMDIP held as text, so that any text can be tried.
Dataset ModelMRows(const std::vector<std::vector<const char*>>& rows) {
    Dataset dataset;
    dataset.Create({FieldDef::Text("NUMMESE", 10), FieldDef::Text("EMOLUMENTO", 80), FieldDef::Float("NUMDIP"),
                    FieldDef::Float("NETTO"), FieldDef::Float("IRPEF"), FieldDef::Float("CONTRIBUTI"),
                    FieldDef::Float("IRAP"), FieldDef::Float("ONERI")});
    for (const auto& row : rows) {
        dataset.Append();
        for (int i = 0; i < static_cast<int>(row.size()); ++i)
            if (row[static_cast<size_t>(i)]) dataset.FieldAt(i).SetString(row[static_cast<size_t>(i)]);
        dataset.Post();
    }
    return dataset;
}

std::string Written(Dataset& rows, const std::string& lead, const std::string& year) {
    test_support::TempDir dir;
    platform::TextFileWriter file(dir.File("c_modm.txt"));
    miurexport::ScriviModelloM(file, rows, lead, year);
    file.Close();
    return dir.Read("c_modm.txt");
}

TEST(ScriviModelloM, WritesOneRecordPerRowInStoredOrder) {
    // Values as the Italian settings write them (comma); the file uses the full stop.
    platform::ScopedFormatSettings italian(platform::FormatSettings::Italian());
    Dataset rows = ModelMRows({
        {"3", "ALTRI EMOLUMENTI", "2", "1500,5", "0", "0", "0", "0"},
        {"12", "COMPETENZE ORE ECCEDENTI PERSONALE SUPPLENTE", "1", "12,3456", "-0,125", "-1250,5", "2,675", "0,004"},
        {"123", "qualcosa", "2,5", nullptr, nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, "1", "2", "3", "4", "5"},
    });
    EXPECT_EQ(Written(rows, "X|X|2010|1|", "2010"),
              "X|X|2010|1|2010-03|04|2|1500.50|0.00|0.00|0.00|0.00|\r\n"
              "X|X|2010|1|2010-12|02|1|12.35|-0.13|-1250.50|2.68|0.00|\r\n"
              // A month text longer than two keeps its first two characters;
              // a number field's own text comes out with the full stop too.
              "X|X|2010|1|2010-12|00|2.5|0.00|0.00|0.00|0.00|0.00|\r\n"
              "X|X|2010|1|2010-00|00||1.00|2.00|3.00|4.00|5.00|\r\n");
    // The user's separator is back once the file is written.
    EXPECT_EQ(platform::CurrentFormatSettings().decimalSeparator, ',');
}

TEST(ScriviModelloM, NoRowsNoRecords) {
    Dataset rows = ModelMRows({});
    EXPECT_EQ(Written(rows, "X|X|2010|1|", "2010"), "");
}

// "C_MODM.xml" with one record whose IMPORTI_XML is of `field`'s type and holds `packet`.
Dataset ModelMDataset(FieldDef field, const std::optional<std::string>& packet) {
    field.name = "IMPORTI_XML";
    Dataset dataset;
    dataset.Create({FieldDef::Integer("ESERCIZIO_FIN"), field});
    dataset.Append();
    dataset.FieldByName("ESERCIZIO_FIN").SetInteger(2011);
    if (packet) dataset.FieldByName("IMPORTI_XML").SetBytes(*packet);
    dataset.Post();
    return dataset;
}

FieldDef BlobField() {
    FieldDef blob;
    blob.type = platform::FieldType::Blob;
    blob.blobSubtype = "Binary";
    return blob;
}

TEST(RigheModelloM, ReadsThePacketInEitherFormFromAMemoABlobOrATextField) {
    Dataset rows = ModelMRows({{"1", "ALTRI EMOLUMENTI", "1", "10", "0", "0", "0", "0"},
                               {"2", "ALTRI EMOLUMENTI", "1", "20", "0", "0", "0", "0"}});
    const std::string xml = rows.SaveToMemory(platform::PacketFormat::Xml);
    const std::string binary = rows.SaveToMemory(platform::PacketFormat::Binary);
    std::pair<const char*, Dataset> forms[] = {
        {"XML packet in a memo", ModelMDataset(FieldDef::Memo(""), xml)},
        {"binary packet in a blob", ModelMDataset(BlobField(), binary)},
        {"XML packet in a text field", ModelMDataset(FieldDef::Text("", 100000), xml)},
    };
    for (auto& [name, dataset] : forms) {
        SCOPED_TRACE(name);
        // Saved and loaded again, as the host's file is read.
        Dataset loaded = Dataset::LoadFromMemory(dataset.SaveToMemory(platform::PacketFormat::Xml), "C_MODM.xml");
        std::optional<Dataset> found = miurexport::RigheModelloM(loaded);
        ASSERT_TRUE(found);
        ASSERT_EQ(found->RecordCount(), 2);
        EXPECT_EQ(found->FieldByName("NETTO").AsFloat(), 10);
    }
}

TEST(RigheModelloM, NoRecordNoPacketOrNoRowsMeansTheModelWasNotCompiled) {
    Dataset noRecord;
    noRecord.Create({FieldDef::Memo("IMPORTI_XML")});
    EXPECT_FALSE(miurexport::RigheModelloM(noRecord));

    Dataset empty = ModelMRows({});
    std::pair<const char*, Dataset> cases[] = {
        {"null", ModelMDataset(FieldDef::Memo(""), std::nullopt)},
        {"empty text", ModelMDataset(FieldDef::Memo(""), "")},
        {"blanks", ModelMDataset(FieldDef::Memo(""), " \r\n")},
        {"packet without rows", ModelMDataset(FieldDef::Memo(""), empty.SaveToMemory(platform::PacketFormat::Xml))},
        {"binary packet without rows", ModelMDataset(BlobField(), empty.SaveToMemory(platform::PacketFormat::Binary))},
    };
    for (auto& [name, dataset] : cases) EXPECT_FALSE(miurexport::RigheModelloM(dataset)) << name;
}

TEST(RigheModelloM, APacketThatCannotBeReadIsAnError) {
    Dataset broken = ModelMDataset(FieldDef::Memo(""), "<DATAPACKET><METADATA>");
    EXPECT_THROW(miurexport::RigheModelloM(broken), platform::AppError);
}

}  // namespace
