// How the revocation setting reaches Schannel. Wine's Schannel checks no
// revocation, so no handshake under Wine can show the difference: the options
// libcurl gets stand in for it.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "sendflows/revocation_check.h"

namespace sendflows {
namespace {

TEST(RevocationCheckOptions, ToleranceIsSchannelsBestEffortAndStrictnessItsDefault) {
    struct Case {
        RevocationCheck check;
        long options;
    } cases[] = {
        {RevocationCheck::Tolerant, CURLSSLOPT_REVOKE_BEST_EFFORT},
        {RevocationCheck::Strict, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(RevocationCheckName(c.check));
        EXPECT_EQ(CurlSslOptions(c.check), c.options);
        // Revocation is never switched off, and nothing else is changed.
        EXPECT_EQ(CurlSslOptions(c.check) & CURLSSLOPT_NO_REVOKE, 0);
    }
}

}  // namespace
}  // namespace sendflows
