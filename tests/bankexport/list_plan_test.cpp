// File names and id lists of one list, by mode.
#include <gtest/gtest.h>

#include "bankexport/list_plan.h"

namespace bankexport {
namespace {

// Both amounts are text and default to "0", so an order is not negative unless a test makes it so.
MovementOrder Order(int64_t id, const char* competence = "0", const char* residue = "0") {
    return {id, "", std::string(competence), std::string(residue)};
}

std::vector<std::string> Ids(const IdList& list) { return list.Ids(); }

TEST(ListPlan, SingleFileNamesUseFourCharactersOfTheListNumber) {
    RunValues run;
    const Movements movements{{Order(7), Order(3)}, {Order(12)}};
    PlanList(*FindBankMode("2"), "7", movements, run);
    EXPECT_EQ(run.singleFileName, "ReMa0007.txt");
    EXPECT_EQ(Ids(run.mandatoIds), (std::vector<std::string>{"7", "3"}));
    EXPECT_EQ(Ids(run.reversaleIds), std::vector<std::string>{"12"});

    // A longer number keeps its first four characters, so lists 12345 and 12346 get the same name.
    // Reusing `run` shows that each call replaces the name and the ids.
    PlanList(*FindBankMode("2"), "12345", movements, run);
    EXPECT_EQ(run.singleFileName, "ReMa1234.txt");
    PlanList(*FindBankMode("7"), "12346", Movements{}, run);
    EXPECT_EQ(run.singleFileName, "ReMa1234.txt");
    EXPECT_TRUE(run.mandatoIds.Empty());
    // The file list keeps every name made during the run, repeats included.
    EXPECT_EQ(run.outputFiles, (std::vector<std::string>{"ReMa0007.txt", "ReMa1234.txt", "ReMa1234.txt"}));
}

TEST(ListPlan, TwoFileModesNameBothFilesReversaliFirst) {
    for (const char* mode : {"5", "12", "13"}) {
        RunValues run;
        // Even without movements both names are made, unlike in mode 6, which names a file only
        // for a kind the list holds.
        PlanList(*FindBankMode(mode), "31", Movements{}, run);
        EXPECT_EQ(run.reversaliFileName, "Rev0031.txt") << mode;
        EXPECT_EQ(run.mandatiFileName, "Man0031.txt") << mode;
        EXPECT_EQ(run.singleFileName, "") << mode;
        EXPECT_EQ(run.outputFiles, (std::vector<std::string>{"Rev0031.txt", "Man0031.txt"})) << mode;
    }
}

TEST(ListPlan, SanPaoloNamesOnlyTheKindsTheListHoldsAndSkipsNegativeOrders) {
    const BankMode& sanPaolo = *FindBankMode("6");
    RunValues run;
    // One negative amount of the two is enough to drop an order: 2 has competence -1, 3 has
    // residue -0.01. Order 4 shows that a decimal comma is accepted.
    PlanList(sanPaolo, "4", Movements{{Order(1), Order(2, "-1", "0"), Order(3, "0", "-0.01"), Order(4, "5,5", "2")}, {}},
             run);
    EXPECT_EQ(run.reversaliFileName, "");
    EXPECT_EQ(run.mandatiFileName, "Man0004.txt");
    EXPECT_EQ(run.outputFiles, std::vector<std::string>{"Man0004.txt"});
    EXPECT_EQ(Ids(run.mandatoIds), (std::vector<std::string>{"1", "4"}));

    // A kind whose orders are all negative still has its file.
    RunValues onlyNegative;
    // The name depends on the orders present before the negative ones are dropped, so it can go
    // with an empty id list.
    PlanList(sanPaolo, "5", Movements{{}, {Order(9, "-3", "0")}}, onlyNegative);
    EXPECT_EQ(onlyNegative.reversaliFileName, "Rev0005.txt");
    EXPECT_EQ(onlyNegative.mandatiFileName, "");
    EXPECT_TRUE(onlyNegative.reversaleIds.Empty());

    // Other modes take negative orders as they are.
    RunValues intesa;
    PlanList(*FindBankMode("2"), "5", Movements{{Order(2, "-1", "0")}, {}}, intesa);
    EXPECT_EQ(Ids(intesa.mandatoIds), std::vector<std::string>{"2"});
}

TEST(ListPlan, APreviousListLeavesNothingBehind) {
    RunValues run;
    // This call fills the reversali name and ids. Mode 6 then has no reversali to name, so the
    // second call must clear them, not just leave them unset.
    PlanList(*FindBankMode("5"), "1", Movements{{Order(1)}, {Order(2)}}, run);
    PlanList(*FindBankMode("6"), "2", Movements{{Order(3)}, {}}, run);
    EXPECT_EQ(run.reversaliFileName, "");
    EXPECT_EQ(Ids(run.mandatoIds), std::vector<std::string>{"3"});
    EXPECT_TRUE(run.reversaleIds.Empty());
}

}  // namespace
}  // namespace bankexport
