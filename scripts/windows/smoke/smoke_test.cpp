/*
 * Checks that the libraries a Windows build links against work at run time: libcurl, libzip,
 * pugixml, GoogleMock and the standard threads. Each test exercises one library through a small
 * real operation, and the curl and zip tests also reach the system's sockets and file system. The
 * tests share no state, so they can run in any order.
 */
#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Curl, UsesSchannelAndZlib) {
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    ASSERT_NE(info->ssl_version, nullptr);
    EXPECT_THAT(std::string(info->ssl_version), testing::HasSubstr("Schannel"));
    // The features field is a bit mask, so one flag is tested without regard to the others.
    EXPECT_TRUE(info->features & CURL_VERSION_SSL);
    EXPECT_NE(info->libz_version, nullptr);
    std::vector<std::string> protocols;
    // The protocols array ends with a null pointer and carries no count.
    for (const char* const* p = info->protocols; *p; ++p) protocols.emplace_back(*p);
    // The match is exact in both directions: a further protocol in the build fails the test just
    // as a missing one does.
    EXPECT_THAT(protocols, testing::UnorderedElementsAre("http", "https"));
    std::printf("%s\n", curl_version());
    curl_global_cleanup();
}

TEST(Curl, RefusedConnectionIsReported) {
    // curl_easy_init does the global initialisation itself when none is in force, so this test
    // does not rely on the one above.
    CURL* curl = curl_easy_init();
    ASSERT_NE(curl, nullptr);
    // Port 1 on loopback: nothing listens, so Winsock itself must answer.
    curl_easy_setopt(curl, CURLOPT_URL, "http://127.0.0.1:1/");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    EXPECT_EQ(curl_easy_perform(curl), CURLE_COULDNT_CONNECT);
    curl_easy_cleanup(curl);
}

TEST(Zip, WritesAndReadsAnArchive) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kv-smoke-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    // A name outside ASCII, as Italian file names are: libzip takes UTF-8 paths.
    const std::u8string utf8 = (dir / u8"prova-\u00e8.zip").u8string();
    // char8_t is a type of its own, so the UTF-8 bytes are copied one by one into the plain string
    // that zip_open takes.
    const std::string path(utf8.begin(), utf8.end());
    const std::string text = "contenuto di prova\n";

    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << "zip_open error " << error;
    // The final 0 leaves the buffer with the caller: libzip reads it only when the archive is
    // closed, so text must live until zip_close.
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(archive, "cartella/file.txt", source, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
    EXPECT_TRUE(fs::exists(dir / u8"prova-\u00e8.zip"));

    archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr) << "zip_open error " << error;
    EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
    zip_file_t* file = zip_fopen(archive, "cartella/file.txt", 0);
    ASSERT_NE(file, nullptr);
    std::string read(64, '\0');
    const zip_int64_t n = zip_fread(file, read.data(), read.size());
    // zip_fread returns -1 on failure, which becomes an empty string and fails the comparison
    // below. On success the 64 bytes shrink to the 19 read.
    read.resize(n < 0 ? 0 : static_cast<size_t>(n));
    zip_fclose(file);
    zip_close(archive);
    EXPECT_EQ(read, text);
    fs::remove_all(dir);
}

TEST(Pugixml, ParsesAndQueries) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<flussi><flusso id=\"1\">a</flusso><flusso id=\"2\">b</flusso></flussi>"));
    EXPECT_EQ(doc.select_nodes("//flusso").size(), 2u);
    EXPECT_STREQ(doc.select_node("//flusso[@id='2']").node().child_value(), "b");
}

class Sender {
public:
    virtual ~Sender() = default;
    virtual bool send(const std::string& what) = 0;
};
class MockSender : public Sender {
public:
    MOCK_METHOD(bool, send, (const std::string& what), (override));
};

TEST(Gmock, MocksWork) {
    MockSender sender;
    // The expectation must be set before the call. WillOnce also demands exactly one call,
    // verified when sender is destroyed.
    EXPECT_CALL(sender, send("flusso")).WillOnce(testing::Return(true));
    EXPECT_TRUE(sender.send("flusso"));
}

TEST(Threads, StdThreadRuns) {
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&count] { ++count; });
    for (auto& t : threads) t.join();
    EXPECT_EQ(count.load(), 4);
}

}  // namespace
