// The financial year read for mode "3".
#include <gtest/gtest.h>

#include "bankexport/export_driver.h"

namespace bankexport {
namespace {

using platform::EncodeDate;
using platform::FieldDef;

// An empty optional leaves its field unset in the row; `start` and `end` are the dates expected
// back.
struct YearCase {
    const char* what;
    std::optional<platform::TDateTime> userStart, standardStart, userEnd, standardEnd;
    platform::TDateTime start, end;
};

TEST(FinancialYearDates, UserDatesThenStandardOnesThenTheDayBeforeZero) {
    const platform::TDateTime a = EncodeDate(2023, 9, 1), b = EncodeDate(2024, 1, 1);
    const platform::TDateTime c = EncodeDate(2024, 8, 31), d = EncodeDate(2024, 12, 31);
    // Each end of the year is settled on its own: in "mixed" the start is the user's and the end
    // the standard one. With neither date given, the result is -1.0, one day before the zero of
    // TDateTime.
    const std::vector<YearCase> cases = {
        {"user dates", a, b, c, d, a, c},
        {"standard dates", std::nullopt, b, std::nullopt, d, b, d},
        {"mixed", a, std::nullopt, std::nullopt, d, a, d},
        {"none", std::nullopt, std::nullopt, std::nullopt, std::nullopt, -1.0, -1.0},
    };
    for (const YearCase& c : cases) {
        platform::Dataset dates;
        dates.Create({FieldDef::Date("INIZIO_UTENTE"), FieldDef::Date("INIZIO_KORMA"), FieldDef::Date("FINE_UTENTE"),
                      FieldDef::Date("FINE_KORMA")});
        dates.Append();
        // The values follow the order of the fields created above, since they are stored by
        // position; changing one list means changing the other.
        const std::vector<std::optional<platform::TDateTime>> values = {c.userStart, c.standardStart, c.userEnd,
                                                                        c.standardEnd};
        for (int i = 0; i < 4; ++i) {
            if (values[static_cast<size_t>(i)]) dates.FieldAt(i).SetDateTime(*values[static_cast<size_t>(i)]);
        }
        // The row is posted before the function under test reads it.
        dates.Post();
        const auto [start, end] = FinancialYearDates(dates);
        EXPECT_EQ(start, c.start) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
    // Fields but no row at all: the answer is the same as for a row with every date unset.
    platform::Dataset empty;
    empty.Create({FieldDef::Date("INIZIO_UTENTE"), FieldDef::Date("INIZIO_KORMA"), FieldDef::Date("FINE_UTENTE"),
                  FieldDef::Date("FINE_KORMA")});
    EXPECT_EQ(FinancialYearDates(empty), std::make_pair(-1.0, -1.0));
}

}  // namespace
}  // namespace bankexport
