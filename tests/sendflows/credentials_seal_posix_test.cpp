// The seal on Linux: a key of the user's own, private like the file it opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "sendflows/credentials_file.h"
#include "support/temp_dir.h"

namespace sendflows {
namespace {

class CredentialsKey : public ::testing::Test {
protected:
    CredentialsKey() : config_("XDG_CONFIG_HOME", dir_.MakeDir("config").c_str()) {}
    static unsigned Mode(const std::string& path) {
        struct stat info{};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    }
    test_support::TempDir dir_;
    test_support::ScopedEnv config_;
};

TEST_F(CredentialsKey, TheFileAndItsKeyAreReadableByTheirOwnerOnly) {
    std::string path = dir_.File("lf");
    WriteCredentialsFile(path, {"mario.rossi", "Segreta"});
    EXPECT_EQ(dir_.Read("lf").rfind("mario.rossi\r\n{kv-aes256gcm}", 0), 0u);
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(dir_.File("config/kormavale")), 0700u);
    EXPECT_EQ(Mode(dir_.File("config/kormavale/sendflows.key")), 0600u);
    // Rewriting reuses the key.
    std::string key = dir_.Read("config/kormavale/sendflows.key");
    WriteCredentialsFile(path, {"anna.bianchi", "Altra"});
    EXPECT_EQ(dir_.Read("config/kormavale/sendflows.key"), key);
    EXPECT_EQ(ReadCredentialsFile(path)->password, "Altra");
}

TEST_F(CredentialsKey, ASealDoesNotOpenWithAnotherUsersKey) {
    std::string path = dir_.File("lf");
    WriteCredentialsFile(path, {"mario.rossi", "Segreta"});
    test_support::ScopedEnv other("XDG_CONFIG_HOME", dir_.MakeDir("other").c_str());
    EXPECT_FALSE(ReadCredentialsFile(path));
}

TEST_F(CredentialsKey, AKeyOthersCanReadIsNotUsed) {
    WriteCredentialsFile(dir_.File("lf"), {"mario.rossi", "Segreta"});
    std::string key = dir_.File("config/kormavale/sendflows.key");
    ASSERT_EQ(chmod(key.c_str(), 0644), 0);
    EXPECT_FALSE(ReadCredentialsFile(dir_.File("lf")));
    EXPECT_THROW(WriteCredentialsFile(dir_.File("lf"), {"mario.rossi", "Segreta"}), CredentialsError);
}

TEST_F(CredentialsKey, AKeyFolderOthersCouldEnterIsClosed) {
    std::string folder = dir_.MakeDir("config/kormavale");
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    WriteCredentialsFile(dir_.File("lf"), {"mario.rossi", "Segreta"});
    EXPECT_EQ(Mode(folder), 0700u);
}

}  // namespace
}  // namespace sendflows
