// The rules that pick the user's proxy on Windows, checked on both systems:
// the https entry of a proxy list, the bypass list, the host of an address.
#include <gtest/gtest.h>

#include "sendflows/system_proxy.h"

namespace sendflows {
namespace {

TEST(SystemProxy, HttpsServerOfAProxyList) {
    struct Case {
        const char* list;
        const char* expected;  // nullptr: direct
    } cases[] = {
        {"proxy.scuola.it:3128", "proxy.scuola.it:3128"},
        {"http=p1:80;https=p2:443;ftp=p3:21", "p2:443"},
        {"HTTPS=p2:443", "p2:443"},
        {"http=p1:80; ftp=p3:21", nullptr},
        {"http=p1:80;p4:8080", "p4:8080"},
        {"p4:8080;https=p2:443", "p2:443"},
        {"https=http://p2:8080", "http://p2:8080"},
        {"https=", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> server = HttpsProxyServer(c.list);
        EXPECT_EQ(server.has_value(), c.expected != nullptr) << c.list;
        if (server && c.expected) {
            EXPECT_EQ(*server, c.expected) << c.list;
        }
    }
}

TEST(SystemProxy, BypassList) {
    struct Case {
        const char* list;
        const char* host;
        bool direct;
    } cases[] = {
        {"<local>", "intranet", true},
        {"<local>", "flussi.istruzione.it", false},
        {"<local>", "[fe80::1]", false},
        {"*.scuola.it", "srv.scuola.it", true},
        {"*.scuola.it", "scuola.it", false},
        {"*.SCUOLA.it", "Srv.Scuola.IT", true},
        {".scuola.it", "a.b.scuola.it", true},
        {"10.*", "10.1.2.3", true},
        {"10.*", "110.1.2.3", false},
        {"srv*.it", "srv01.it", true},
        {"flussi.istruzione.it", "flussi.istruzione.it", true},
        {"flussi.istruzione.it", "flussifinanziari.istruzione.it", false},
        {"https://flussi.istruzione.it:443", "flussi.istruzione.it", true},
        {"a.it;  b.it ;<local>", "b.it", true},
        {"", "localhost", true},
        {"", "127.0.0.1", true},
        {"", "[::1]", true},
        {"<-loopback>", "127.0.0.1", false},
        {"", "flussi.istruzione.it", false},
    };
    for (const Case& c : cases) EXPECT_EQ(BypassesProxy(c.list, c.host), c.direct) << c.list << " / " << c.host;
}

TEST(SystemProxy, HostOfAnAddress) {
    EXPECT_EQ(UrlHost("https://flussifinanziari.istruzione.it/FlussiFinanziariWS/rest/x"),
              "flussifinanziari.istruzione.it");
    EXPECT_EQ(UrlHost("https://user:pw@Srv.Scuola.IT:8443/a?b#c"), "srv.scuola.it");
    EXPECT_EQ(UrlHost("https://[::1]:8443/"), "[::1]");
    EXPECT_EQ(UrlHost("https://127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(UrlHost("flussi.istruzione.it/rest"), "");
}

}  // namespace
}  // namespace sendflows
