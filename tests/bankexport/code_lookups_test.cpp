// The host's code and detail tables as the layouts ask them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bankexport/code_lookups.h"

namespace bankexport {
namespace {

using platform::Dataset;
using platform::FieldDef;

// A table of integer keys and text values.
Dataset Table(const char* key, const std::vector<const char*>& values,
              const std::vector<std::vector<std::string>>& rows) {
    // The key is column 0 and the values follow in the given order, so each row lists its texts in
    // that same order. A row may be shorter than the columns, but not longer.
    Dataset dataset;
    std::vector<FieldDef> fields{FieldDef::Integer(key)};
    for (const char* value : values) fields.push_back(FieldDef::Text(value, 10));
    dataset.Create(fields);
    for (const auto& row : rows) {
        dataset.Append();
        // SetString is used for the integer key too, so rows can be plain text throughout.
        for (size_t i = 0; i < row.size(); ++i) dataset.FieldAt(static_cast<int>(i)).SetString(row[i]);
        dataset.Post();
    }
    return dataset;
}

// Id 1 occurs twice, as "05" and later as "99"; the earlier row must win.
TEST(Lookups, FirstRecordOfAnIdWinsAndMissingIdsGiveNothing) {
    Dataset modPagam = Table("ID_MPG", {"COD_MPG_ALTER"}, {{"1", "05"}, {"2", "02"}, {"1", "99"}});
    Dataset bolli = Table("ID_BOLLO", {"COD_BOLLO_ALTER"}, {{"3", "003"}});
    Dataset causali = Table("ID_CPR", {"COD_CPR_ALTER"}, {{"8", "12"}});
    LookupTables tables;
    tables.paymentMethods = CodeTable(modPagam, "ID_MPG", {"COD_MPG_ALTER"});
    tables.stampDuties = CodeTable(bolli, "ID_BOLLO", {"COD_BOLLO_ALTER"});
    tables.reasonCodes = CodeTable(causali, "ID_CPR", {"COD_CPR_ALTER"});
    EXPECT_EQ(LookupPaymentMethod(tables, 1), "05");
    EXPECT_EQ(LookupPaymentMethod(tables, 2), "02");
    EXPECT_EQ(LookupPaymentMethod(tables, 7), "");
    EXPECT_EQ(LookupStampDuty(tables, 3), "003");
    // Id 1 exists among the payment methods but not here, so a mix-up of the tables would show.
    EXPECT_EQ(LookupStampDuty(tables, 1), "");
    EXPECT_EQ(LookupReasonCode(tables, 8), "12");
    // A table the mode did not load answers nothing.
    Dataset unloaded;
    // This dataset was never given any fields, so the named columns do not exist in it either.
    EXPECT_EQ(CodeTable(unloaded, "ID_CPR", {"COD_CPR_ALTER"}).Text(8), "");
}

// Movement 10 is in both tables with different years, 2021 and 2022, so each answer reveals which
// table was asked. The second row, 2019, repeats the rule that the first one wins.
TEST(OriginYear, TypesTwoAndFourUseTheYearTableTheOthersTheAnnualOne) {
    Dataset years = Table("ID_MOVIMENTO", {"ES_PROVENIENZA"}, {{"10", "2021"}, {"10", "2019"}});
    Dataset yearsAnn = Table("ID_MOVIMENTO", {"ES_PROVENIENZA"}, {{"10", "2022"}});
    LookupTables tables;
    tables.originYears = CodeTable(years, "ID_MOVIMENTO", {"ES_PROVENIENZA"});
    tables.originYearsAnn = CodeTable(yearsAnn, "ID_MOVIMENTO", {"ES_PROVENIENZA"});
    EXPECT_EQ(OriginYear(tables, 10, 2), 2021);
    EXPECT_EQ(OriginYear(tables, 10, 4), 2021);
    EXPECT_EQ(OriginYear(tables, 10, 1), 2022);
    EXPECT_EQ(OriginYear(tables, 10, 3), 2022);
    // An unknown movement gives the number 0, not an error.
    EXPECT_EQ(OriginYear(tables, 11, 2), 0);
}

// The pair follows the order of the columns named when the CodeTable was built.
TEST(ClassificationCodes, AnOrderWithoutDetailGetsEmptyCodesNotThePreviousOnes) {
    Dataset mandati = Table("ID_MOVIMENTO", {"COD_TIPO", "COD_CONTO"}, {{"1", "A01", "C01"}, {"1", "A02", "C02"}});
    Dataset reversali = Table("ID_MOVIMENTO", {"COD_AGGREGATO", "COD_VOCE"}, {{"5", "R01", "V01"}});
    LookupTables tables;
    tables.mandatoDetails = CodeTable(mandati, "ID_MOVIMENTO", {"COD_TIPO", "COD_CONTO"});
    tables.reversaleDetails = CodeTable(reversali, "ID_MOVIMENTO", {"COD_AGGREGATO", "COD_VOCE"});
    EXPECT_EQ(ClassificationCodes(tables, OrderKind::Mandato, 1), std::make_pair(std::string("A01"), std::string("C01")));
    // Asked right after a hit on order 1, so codes kept from that call would appear here as A01
    // and C01.
    EXPECT_EQ(ClassificationCodes(tables, OrderKind::Mandato, 2), std::make_pair(std::string(), std::string()));
    EXPECT_EQ(ClassificationCodes(tables, OrderKind::Reversale, 5), std::make_pair(std::string("R01"), std::string("V01")));
    // Id 1 exists only among the mandati; the order kind must pick the table.
    EXPECT_EQ(ClassificationCodes(tables, OrderKind::Reversale, 1), std::make_pair(std::string(), std::string()));
}

}  // namespace
}  // namespace bankexport
