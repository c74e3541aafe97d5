// The movements document inside a list.
#include <gtest/gtest.h>

#include "bankexport/movements.h"
#include "platform/errors.h"

namespace bankexport {
namespace {

// Gives short XML texts to ReadMovements, with the number of the list they belong to, and checks
// the orders returned or the error raised. A missing or malformed identifier is refused while
// reading, whereas amounts are looked at only when HasNoNegativeAmount is called. The list number
// is expected back in the error text.
TEST(Movements, ReadsBothKindsInDocumentOrderWithPlainDecimalIds) {
    const Movements movements = ReadMovements(
        "<MOVIMENTI><MANDATI>"
        "<MANDATO idMandato=\"007\" Codice_Man=\"M7\" Importo_Man_Comp=\"10,5\" Importo_Man_Res=\"0\"/>"
        "<MANDATO idMandato=\"3\" Codice_Man=\"M3\" Importo_Man_Comp=\"-1.25\" Importo_Man_Res=\"0\"/>"
        "</MANDATI><REVERSALI>"
        "<REVERSALE idReversale=\"12\" Codice_Rev=\"R12\" Importo_Rev_Comp=\"0\" Importo_Rev_Res=\"2\"/>"
        "</REVERSALI></MOVIMENTI>",
        "5");
    ASSERT_EQ(movements.mandati.size(), 2u);
    // "007" loses its leading zeros. It stays ahead of 3, so the orders are not sorted by number.
    EXPECT_EQ(movements.mandati[0].IdText(), "7");
    EXPECT_EQ(movements.mandati[0].code, "M7");
    // The amount "10,5" has a decimal comma and the next one, "-1.25", a point; both forms are
    // read. Zero does not count as negative.
    EXPECT_TRUE(movements.mandati[0].HasNoNegativeAmount());
    EXPECT_EQ(movements.mandati[1].IdText(), "3");
    EXPECT_FALSE(movements.mandati[1].HasNoNegativeAmount());
    ASSERT_EQ(movements.reversali.size(), 1u);
    EXPECT_EQ(movements.reversali[0].IdText(), "12");
    EXPECT_TRUE(movements.reversali[0].HasNoNegativeAmount());
}

TEST(Movements, EmptyCollectionsGiveEmptyLists) {
    // Empty collections and absent ones must give the same result.
    for (const char* text : {"<MOVIMENTI><MANDATI/><REVERSALI/></MOVIMENTI>", "<MOVIMENTI/>"}) {
        const Movements movements = ReadMovements(text, "1");
        EXPECT_TRUE(movements.mandati.empty()) << text;
        EXPECT_TRUE(movements.reversali.empty()) << text;
    }
}

TEST(Movements, BrokenDocumentsAreRefusedNamingTheList) {
    // In order: no text, an element left open, a foreign root, an order without identifier, and an
    // identifier that is not wholly a number.
    const std::vector<const char*> broken = {
        "",
        "<MOVIMENTI><MANDATI>",
        "<ALTRO/>",
        "<MOVIMENTI><MANDATI><MANDATO Codice_Man=\"x\"/></MANDATI></MOVIMENTI>",
        "<MOVIMENTI><REVERSALI><REVERSALE idReversale=\"12a\"/></REVERSALI></MOVIMENTI>",
    };
    for (const char* text : broken) {
        try {
            ReadMovements(text, "42");
            // Reached only when no exception was thrown. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const platform::AppError& error) {
            EXPECT_NE(std::string(error.what()).find("Distinta 42"), std::string::npos) << error.what();
        }
    }
}

TEST(Movements, AMissingAmountIsAnErrorOnlyWhenAmountsAreRead) {
    const Movements movements =
        ReadMovements("<MOVIMENTI><MANDATI><MANDATO idMandato=\"1\"/></MANDATI></MOVIMENTI>", "1");
    ASSERT_EQ(movements.mandati.size(), 1u);
    EXPECT_THROW(movements.mandati[0].HasNoNegativeAmount(), platform::AppError);
}

}  // namespace
}  // namespace bankexport
