// The columns of the host's order files, bound once as a file is loaded: the
// required ones refuse a file without them, the optional ones only when a
// layout reads them; either way the message is the dataset's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bank_test_support.h"
#include "bankexport/order_columns.h"
#include "platform/errors.h"

namespace bankexport {
namespace {

using bank_test::Column;
using bank_test::PacketTable;
using bank_test::Row;

std::string Missing(const std::string& column, const std::string& file) {
    return "Campo '" + column + "' non trovato nel dataset \"" + file + "\"";
}

std::vector<Column> Without(std::vector<Column> columns, const std::string& name) {
    const auto gone = std::remove_if(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; });
    EXPECT_NE(gone, columns.end()) << name << " is not a column of the fixture";
    columns.erase(gone, columns.end());
    return columns;
}

platform::Dataset Load(const std::vector<Column>& columns, const std::vector<Row>& rows, const std::string& file) {
    return platform::Dataset::LoadFromMemory(bank_test::PacketXml(PacketTable{columns, rows}), file);
}

// The text of the error `act` throws, "" when it throws none.
template <class Act>
std::string ErrorOf(Act&& act) {
    try {
        act();
    } catch (const platform::DatasetError& error) {
        return error.what();
    }
    return "";
}

TEST(OrderColumns, EachKindBindsItsOwnIdAndTypeColumns) {
    platform::Dataset mandati = Load(bank_test::MandatiColumns(),
                                     {{{"ID_MANDATO", "7"}, {"TIPO_MAN", "2"}, {"COD_MOV", "41"}}}, "MANDATI.xml");
    const OrderColumns m(mandati, OrderKind::Mandato);
    EXPECT_EQ(m.id.AsString(), "7");
    EXPECT_EQ(m.tipo->AsString(), "2");
    EXPECT_EQ(m.codMov.AsString(), "41");

    platform::Dataset reversali = Load(bank_test::ReversaliColumns(),
                                       {{{"ID_REVERSALE", "4"}, {"TIPO_REV", "3"}}}, "REVERSALI.xml");
    const OrderColumns r(reversali, OrderKind::Reversale);
    EXPECT_EQ(r.id.AsString(), "4");
    EXPECT_EQ(r.tipo->AsString(), "3");
}

TEST(OrderColumns, AFileWithoutARequiredColumnIsRefusedNamingIt) {
    for (const char* column : {"ID_MANDATO", "COD_MOV", "IMPORTO", "RAG_SOC_BEN", "INDIRIZZO_BEN", "COMUNE_BEN",
                               "CAP_BEN"}) {
        platform::Dataset mandati = Load(Without(bank_test::MandatiColumns(), column), {}, "MANDATI.xml");
        EXPECT_EQ(ErrorOf([&] { OrderColumns(mandati, OrderKind::Mandato); }), Missing(column, "MANDATI.xml"));
    }
}

TEST(OrderColumns, AMissingOptionalColumnIsRefusedOnlyWhenRead) {
    // REVERSALI.xml carries no QUIETANZANTE_BEN and no CIN_INT_BEN.
    platform::Dataset reversali = Load(bank_test::ReversaliColumns(), {{{"ID_REVERSALE", "4"}}}, "REVERSALI.xml");
    const OrderColumns r(reversali, OrderKind::Reversale);
    EXPECT_TRUE(r.causale.Present());
    EXPECT_FALSE(r.quietanzanteBen.Present());
    EXPECT_FALSE(r.quietanzanteBen.If(false).has_value());
    EXPECT_EQ(ErrorOf([&] { *r.quietanzanteBen; }), Missing("QUIETANZANTE_BEN", "REVERSALI.xml"));
    EXPECT_EQ(ErrorOf([&] { r.quietanzanteBen.If(true); }), Missing("QUIETANZANTE_BEN", "REVERSALI.xml"));
    // Require names the first missing column of those asked for.
    EXPECT_EQ(ErrorOf([&] { Require(r.causale, r.cinIntBen, r.quietanzanteBen); }),
              Missing("CIN_INT_BEN", "REVERSALI.xml"));
    EXPECT_EQ(ErrorOf([&] { Require(r.causale, r.abiBen); }), "");
}

// Through the program: a layout asks for the columns it reads before it
// writes anything, so the export stops on the host's file and delivers nothing,
// also when the list holds no order of that file.
struct MissingColumnCase {
    const char* mode;
    std::vector<std::string> ids;
    bool fromMandati;  // the column is left out of MANDATI.xml, else of REVERSALI.xml
    const char* column;
};

TEST(OrderColumns, AModeStopsOnAColumnItsLayoutReads) {
    const std::vector<MissingColumnCase> cases = {
        {"1", {"--id", "12345678"}, true, "COD_MOV"},                              // required by every layout
        {"1", {"--id", "12345678"}, true, "DATA_NASCITA_BEN"},                     // the ministry staging
        {"2", {"--id", "12345", "--id2", "7654321"}, true, "DATA_VALUTA"},         // Intesa, mandati only
        {"4", {"--id", "12345", "--id2", "321"}, false, "CIN_BEN"},                // MPS, a list without reversali
        {"7", {"--id", "AB123", "--id2", "SUPPORTO"}, true, "NUM_CC_IST"},         // CBI
    };
    for (const MissingColumnCase& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + ", " + c.column);
        bank_test::BankFolder folder;
        folder.AddList(12, bank_test::PacketDate(2024, 3, 20), {7}, {});
        folder.mandati.rows = {{{"ID_MANDATO", "7"}, {"TIPO_MAN", "1"}, {"COD_MOV", "41"}, {"IMPORTO", "10"},
                                {"RAG_SOC_BEN", "Cartoleria Rossi"}}};
        // Mode "4" reads CIN_INT_BEN of reversali too, which the fixture's REVERSALI.xml lacks.
        folder.reversali.columns.push_back({"CIN_INT_BEN", "string", 2});
        PacketTable& file = c.fromMandati ? folder.mandati : folder.reversali;
        file.columns = Without(file.columns, c.column);
        std::vector<std::string> args{"--lists", "12"};
        args.insert(args.end(), c.ids.begin(), c.ids.end());

        const auto run = folder.Run(c.mode, args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(Missing(c.column, c.fromMandati ? "MANDATI.xml" : "REVERSALI.xml")), std::string::npos)
            << run.err;
        EXPECT_TRUE(folder.DestFiles().empty());
    }
}

}  // namespace
}  // namespace bankexport
