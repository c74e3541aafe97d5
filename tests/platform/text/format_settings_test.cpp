// The regional settings: scoped changes that always restore.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/text/format_settings.h"
#include "platform/text/numtext.h"

namespace platform {
namespace {

// Installs settings in nested scopes, leaves them by exception and by normal exit, and checks
// through number text that the enclosing scope's settings return.
TEST(ScopedFormatSettings, RestoresOnEveryExitPath) {
    ScopedFormatSettings italian(FormatSettings::Italian());
    try {
        // Unwinding destroys this scope before the handler runs, so the comma is back by the next
        // check.
        ScopedDecimalSeparator dot('.');
        EXPECT_EQ(FloatToStr(1.5), "1.5");
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    {
        ScopedFormatSettings dot(FormatSettings::WithDotDecimal());
        EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
        {
            // Closing this scope must bring back the dot settings, not the outermost Italian ones.
            ScopedFormatSettings nested(FormatSettings::Italian());
            EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
        }
        EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
    }
    EXPECT_EQ(CurrentFormatSettings().decimalSeparator, ',');
    EXPECT_EQ(CurrentFormatSettings().thousandSeparator, '.');
}

}  // namespace
}  // namespace platform
