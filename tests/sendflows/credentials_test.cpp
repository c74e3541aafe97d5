// The credentials file: the host's plain form read, sendflows' own form
// written with the password sealed and owner-only permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "sendflows/credentials_file.h"
#include "support/temp_dir.h"

namespace sendflows {
namespace {

class CredentialsFile : public ::testing::Test {
protected:
    CredentialsFile() : config_("XDG_CONFIG_HOME", dir_.MakeDir("config").c_str()) {}
    static unsigned Mode(const std::string& path) {
        struct stat info{};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    }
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

TEST_F(CredentialsFile, WrittenFileSealsThePasswordAndIsPrivate) {
    std::string path = dir_.File("lf");
    WriteCredentialsFile(path, {"mario.rossi", "Segreta!1 \xC3\xA0"});
    std::string text = dir_.Read("lf");
    EXPECT_EQ(text.find("Segreta"), std::string::npos);
    EXPECT_EQ(text.rfind("mario.rossi\r\n" + std::string(kSealedPasswordPrefix), 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(dir_.File("config/kormavale")), 0700u);
    EXPECT_EQ(Mode(dir_.File("config/kormavale/sendflows.key")), 0600u);

    auto credentials = ReadCredentialsFile(path);
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->userName, "mario.rossi");
    EXPECT_EQ(credentials->password, "Segreta!1 \xC3\xA0");

    // Rewriting replaces the file and reuses the key.
    std::string key = dir_.Read("config/kormavale/sendflows.key");
    WriteCredentialsFile(path, {"anna.bianchi", "Altra"});
    EXPECT_EQ(dir_.Read("config/kormavale/sendflows.key"), key);
    EXPECT_EQ(ReadCredentialsFile(path)->userName, "anna.bianchi");
    EXPECT_EQ(ReadCredentialsFile(path)->password, "Altra");
}

TEST_F(CredentialsFile, ASealedPasswordOpensOnlyWithItsKeyAndUser) {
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
    // Without the key (another user's configuration folder).
    test_support::ScopedEnv other("XDG_CONFIG_HOME", dir_.MakeDir("other").c_str());
    EXPECT_FALSE(ReadCredentialsFile(path));
}

TEST_F(CredentialsFile, AKeyOthersCanReadIsNotUsed) {
    WriteCredentialsFile(dir_.File("lf"), {"mario.rossi", "Segreta"});
    std::string key = dir_.File("config/kormavale/sendflows.key");
    ASSERT_EQ(chmod(key.c_str(), 0644), 0);
    EXPECT_FALSE(ReadCredentialsFile(dir_.File("lf")));
    EXPECT_THROW(WriteCredentialsFile(dir_.File("lf"), {"mario.rossi", "Segreta"}), CredentialsError);
}

TEST_F(CredentialsFile, AKeyFolderOthersCouldEnterIsClosed) {
    std::string folder = dir_.MakeDir("config/kormavale");
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    WriteCredentialsFile(dir_.File("lf"), {"mario.rossi", "Segreta"});
    EXPECT_EQ(Mode(folder), 0700u);
}

TEST_F(CredentialsFile, AFolderThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
    EXPECT_THROW(WriteCredentialsFile(dir_.File("missing/lf"), {"u", "p"}), CredentialsError);
    EXPECT_FALSE(dir_.Exists("missing"));
}

}  // namespace
}  // namespace sendflows
