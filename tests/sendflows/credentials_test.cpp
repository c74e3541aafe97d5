// The credentials file: the host's plain form read, sendflows' own form
// written with the password sealed.
#include <gtest/gtest.h>

#include "sendflows/credentials_file.h"
#include "support/temp_dir.h"

namespace sendflows {
namespace {

class CredentialsFile : public ::testing::Test {
protected:
    // On Linux the seal's key is made in the test's own configuration folder.
    CredentialsFile() : config_("XDG_CONFIG_HOME", dir_.MakeDir("config").c_str()) {}
    test_support::TempDir dir_;
    test_support::ScopedEnv config_;
};

TEST_F(CredentialsFile, TheHostsPlainFileNeedsExactlyTwoLines) {
    struct Case {
        const char* text;
        bool read;
    } cases[] = {
        {"mario.rossi\r\nSegreta!1\r\n", true},
        {"mario.rossi\nSegreta!1", true},
        {"mario.rossi\r\nSegreta!1\r\n\r\n", false},  // a third, empty line
        {"mario.rossi\r\n", false},
        {"", false},
        {"a\r\nb\r\nc\r\n", false},
    };
    for (const auto& c : cases) {
        std::string path = dir_.Write("lf", c.text);
        auto credentials = ReadCredentialsFile(path);
        EXPECT_EQ(credentials.has_value(), c.read) << c.text;
        if (credentials && c.read) {
            EXPECT_EQ(credentials->userName, "mario.rossi");
            EXPECT_EQ(credentials->password, "Segreta!1");
        }
    }
    EXPECT_FALSE(ReadCredentialsFile(dir_.File("missing")).has_value());
}

TEST_F(CredentialsFile, APlainFileInWindows1252IsRead) {
    auto credentials = ReadCredentialsFile(dir_.Write("lf", "nicol\xF2\r\np\xE0ss\r\n"));
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->userName, "nicol\xC3\xB2");
    EXPECT_EQ(credentials->password, "p\xC3\xA0ss");
}

TEST_F(CredentialsFile, WrittenFileSealsThePassword) {
    std::string path = dir_.File("lf");
    WriteCredentialsFile(path, {"mario.rossi", "Segreta!1 \xC3\xA0"});
    std::string text = dir_.Read("lf");
    EXPECT_EQ(text.find("Segreta"), std::string::npos);
    EXPECT_EQ(text.rfind("mario.rossi\r\n" + std::string(kSealedPasswordPrefix), 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    auto credentials = ReadCredentialsFile(path);
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->userName, "mario.rossi");
    EXPECT_EQ(credentials->password, "Segreta!1 \xC3\xA0");

    // Rewriting replaces the file.
    WriteCredentialsFile(path, {"anna.bianchi", "Altra"});
    EXPECT_EQ(ReadCredentialsFile(path)->userName, "anna.bianchi");
    EXPECT_EQ(ReadCredentialsFile(path)->password, "Altra");
}

TEST_F(CredentialsFile, ASealedPasswordOpensOnlyForItsUserAndWhole) {
    std::string path = dir_.File("lf");
    WriteCredentialsFile(path, {"mario.rossi", "Segreta"});
    std::string text = dir_.Read("lf");
    // Another user name on line 1: the seal does not open.
    dir_.Write("lf2", "anna.bianchi" + text.substr(text.find("\r\n")));
    EXPECT_FALSE(ReadCredentialsFile(dir_.File("lf2")));
    // A changed byte of the seal.
    std::string tampered = text;
    size_t at = tampered.find(kSealedPasswordPrefix) + std::string(kSealedPasswordPrefix).size() + 20;
    tampered[at] = tampered[at] == 'A' ? 'B' : 'A';
    dir_.Write("lf3", tampered);
    EXPECT_FALSE(ReadCredentialsFile(dir_.File("lf3")));
}

TEST_F(CredentialsFile, AFolderThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
    EXPECT_THROW(WriteCredentialsFile(dir_.File("missing/lf"), {"u", "p"}), CredentialsError);
    EXPECT_FALSE(dir_.Exists("missing"));
}

}  // namespace
}  // namespace sendflows
