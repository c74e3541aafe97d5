// Padding and cutting record text to a field's width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bankexport/layouts/record_text.h"

namespace bankexport {
namespace {

struct PadCase {
    std::string text;
    int width;
    char pad;
    PadSide side;
    std::string expected;
};

TEST(PadField, PadsCutsAndTurnsLineBreaksIntoSpaces) {
    const std::vector<PadCase> cases = {
        {"12345", 4, '0', PadSide::Left, "1234"},  // cut from the right, not the left
        {"12", 5, '0', PadSide::Left, "00012"},
        {"ab", 5, ' ', PadSide::Right, "ab   "},
        {"ab", 5, ' ', PadSide::Left, "   ab"},
        {"", 3, '0', PadSide::Left, "000"},
        {"ab\ncd", 5, ' ', PadSide::Right, "ab cd"},   // exactly the width: the break still goes
        {"a\r\nb", 5, ' ', PadSide::Right, "a  b "},  // CR LF gives two spaces
        {"città", 4, ' ', PadSide::Right, "citt"},     // widths count characters
        {"città", 6, ' ', PadSide::Right, "città "},
        {"-550", 15, '0', PadSide::Left, "00000000000-550"},
    };
    for (const PadCase& c : cases) {
        EXPECT_EQ(PadField(c.text, c.width, c.pad, c.side), c.expected) << c.text << " in " << c.width;
    }
}

}  // namespace
}  // namespace bankexport
