// The seal on Windows: DPAPI for the current user, bound to its context.
#include <gtest/gtest.h>

#include "sendflows/credentials_seal.h"

namespace sendflows {
namespace {

TEST(WindowsCredentialsSeal, OpensForTheSameContextOnlyAndWhole) {
    for (const char* secret : {"Segreta!1 \xC3\xA0", ""}) {
        const std::string sealed = SealSecret(secret, "mario.rossi");
        EXPECT_EQ(sealed.find("Segreta"), std::string::npos);
        EXPECT_EQ(UnsealSecret(sealed, "mario.rossi"), secret);
        EXPECT_EQ(UnsealSecret(sealed, "anna.bianchi"), std::nullopt);
        std::string tampered = sealed;
        tampered.back() ^= 1;  // the signature at the end of the blob
        EXPECT_EQ(UnsealSecret(tampered, "mario.rossi"), std::nullopt);
    }
    EXPECT_EQ(UnsealSecret("", "mario.rossi"), std::nullopt);
    EXPECT_EQ(UnsealSecret("non sigillata", "mario.rossi"), std::nullopt);
}

}  // namespace
}  // namespace sendflows
