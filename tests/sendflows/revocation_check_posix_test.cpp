// How the revocation setting reaches libcurl's OpenSSL backend: not at all,
// it checks no revocation without a CRL file, whatever the setting says.
#include <gtest/gtest.h>

#include "sendflows/revocation_check.h"

namespace sendflows {
namespace {

TEST(RevocationCheckOptions, OpenSslKeepsItsOwnChecksForBothValues) {
    for (RevocationCheck check : {RevocationCheck::Tolerant, RevocationCheck::Strict}) {
        SCOPED_TRACE(RevocationCheckName(check));
        EXPECT_EQ(CurlSslOptions(check), 0);
    }
}

}  // namespace
}  // namespace sendflows
