// The HTTPS calls as the flow service sees them, against the local stand-in.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/files/textfile.h"
#include "sendflows/rest_client.h"
#include "sendflows_fixture.h"
#include "support/system_traits.h"

namespace sendflows {
namespace {

using sendflows_test::Answer;
using sendflows_test::Rule;
using sendflows_test::TestCertificate;

class RestClientTest : public sendflows_test::FlowServiceTest {
protected:
    RestClient Client() { return RestClient(stub_.BaseUrl(), TestCertificate().cert); }
    const Credentials credentials_{"mario.rossi", "Segreta:1"};
};

TEST_F(RestClientTest, GetCarriesTheServiceHeadersAndBasicCredentialsAtOnce) {
    stub_.AddRule(Rule("GET", "exports/pianoConti", Answer("{\"a\":1}")));
    RestClient client = Client();
    HttpAnswer answer = client.Get("exports/pianoConti", credentials_);
    EXPECT_EQ(answer.code, 200);
    EXPECT_EQ(answer.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(answer.body, "{\"a\":1}");

    auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 1u);  // no round trip waiting for a 401 challenge
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/FlussiFinanziariWS/rest/exports/pianoConti");
    EXPECT_EQ(r.version, "HTTP/1.1");
    EXPECT_EQ(r.Header("Authorization"), "Basic bWFyaW8ucm9zc2k6U2VncmV0YTox");  // mario.rossi:Segreta:1
    EXPECT_EQ(r.Header("Accept"), kAcceptHeader);
    EXPECT_EQ(r.Header("User-Agent"), kUserAgent);
    EXPECT_FALSE(r.HasHeader("Accept-Encoding"));
    EXPECT_FALSE(r.HasHeader("Expect"));
    EXPECT_EQ(r.bodySize, 0u);
}

TEST_F(RestClientTest, PostSendsTheFileAsOneMultipartPart) {
    stub_.AddRule(Rule("POST", "programma-annuale/", Answer("{}")));
    sendflows_test::WorkingFolder folder;
    RestClient client = Client();
    client.Post("programma-annuale/x", folder.Archive(), credentials_);

    auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    std::string contentType = r.Header("Content-Type");
    ASSERT_EQ(contentType.rfind("multipart/form-data; boundary=", 0), 0u) << contentType;
    std::string boundary = contentType.substr(std::string("multipart/form-data; boundary=").size());
    std::string expected = "--" + boundary +
                           "\r\n"
                           "Content-Disposition: form-data; name=\"file\"; filename=\"viproann2024.zip\"\r\n"
                           "Content-Type: application/x-zip-compressed\r\n"
                           "Content-Transfer-Encoding: binary\r\n"
                           "\r\n" +
                           sendflows_test::WorkingFolder::ArchiveBytes() + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(r.body, expected);
    EXPECT_EQ(r.Header("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(r.Header("Authorization"), "Basic bWFyaW8ucm9zc2k6U2VncmV0YTox");
}

TEST_F(RestClientTest, AFileThatCannotBeOpenedStopsBeforeAnyRequest) {
    RestClient client = Client();
    EXPECT_THROW(client.Post("programma-annuale/x", "/nonexistent/flusso.zip", credentials_), TransportError);
    test_support::TempDir dir;
    EXPECT_THROW(client.Post("programma-annuale/x", dir.Path(), credentials_), TransportError);  // a folder
    EXPECT_TRUE(stub_.Requests().empty());
}

TEST_F(RestClientTest, DeleteUsesTheDeleteMethodAndReturnsTheBody) {
    stub_.AddRule(Rule("DELETE", "elimina-flusso/", Answer("{\"esito\":\"OK\"}")));
    RestClient client = Client();
    HttpAnswer answer = client.Delete("elimina-flusso/a", credentials_);
    EXPECT_EQ(answer.body, "{\"esito\":\"OK\"}");
    auto requests = stub_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "DELETE");
    EXPECT_EQ(requests[0].Header("Authorization"), "Basic bWFyaW8ucm9zc2k6U2VncmV0YTox");
    EXPECT_EQ(requests[0].Header("User-Agent"), kUserAgent);
}

TEST_F(RestClientTest, StatusHandling) {
    struct Case {
        const char* statusLine;
        bool returned;
        bool chunked;
    } cases[] = {
        {"HTTP/1.1 200 OK", true, false},
        {"HTTP/1.1 200 OK", true, true},
        {"HTTP/1.1 201 Created", true, false},
        {"HTTP/1.1 204 No Content", true, false},
        {"HTTP/1.1 299 Strano", true, false},
        {"HTTP/1.1 301 Moved Permanently", false, false},
        {"HTTP/1.1 304 Not Modified", false, false},
        {"HTTP/1.1 401 Unauthorized", false, false},
        {"HTTP/1.1 404 Not Found", false, false},
        {"HTTP/1.1 500 Internal Server Error", false, false},
    };
    RestClient client = Client();
    for (const auto& c : cases) {
        stub_.ClearRules();
        std::string body = std::string(c.statusLine).find(" 204 ") != std::string::npos ? "" : "{\"corpo\":\"di prova\"}";
        flowstub::StubResponse response = Answer(body, c.statusLine);
        response.chunked = c.chunked;
        response.headers.push_back({"Location", "https://127.0.0.1:1/altrove"});
        stub_.AddRule(Rule("", "", response));
        try {
            HttpAnswer answer = client.Get("x", credentials_);
            EXPECT_TRUE(c.returned) << c.statusLine;
            EXPECT_EQ(answer.statusLine, c.statusLine);
            EXPECT_EQ(answer.code, std::stoi(std::string(c.statusLine).substr(9, 3)));
            EXPECT_EQ(answer.body, body);
        } catch (const HttpStatusError& e) {
            EXPECT_FALSE(c.returned) << c.statusLine;
            EXPECT_EQ(std::string(e.what()), c.statusLine);
        }
    }
    // No redirect was followed: one request per case.
    EXPECT_EQ(stub_.Requests().size(), std::size(cases));
}

TEST_F(RestClientTest, GetAndPostShareCookiesDeleteClientsDoNot) {
    flowstub::StubResponse withCookie = Answer("{}");
    withCookie.headers.push_back({"Set-Cookie", "JSESSIONID=abc123; Path=/"});
    stub_.AddRule(Rule("GET", "primo", withCookie));
    stub_.AddRule(Rule("DELETE", "", withCookie));
    stub_.AddRule(Rule("", "", Answer("{}")));
    sendflows_test::WorkingFolder folder;
    RestClient client = Client();
    client.Get("primo", credentials_);
    client.Get("secondo", credentials_);
    client.Post("terzo", folder.Archive(), credentials_);
    client.Delete("quarto", credentials_);
    client.Delete("quinto", credentials_);
    auto r = stub_.Requests();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_FALSE(r[0].HasHeader("Cookie"));
    EXPECT_EQ(r[1].Header("Cookie"), "JSESSIONID=abc123");
    EXPECT_EQ(r[2].Header("Cookie"), "JSESSIONID=abc123");
    EXPECT_FALSE(r[3].HasHeader("Cookie"));
    EXPECT_FALSE(r[4].HasHeader("Cookie"));  // the first DELETE's cookie stayed with its client
}

TEST_F(RestClientTest, CredentialsAreTakenAtEachCall) {
    stub_.AddRule(Rule("", "", Answer("{}")));
    RestClient client = Client();
    client.Get("a", {"primo", "p"});
    client.Get("b", {"secondo", "p"});
    auto r = stub_.Requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Header("Authorization"), "Basic cHJpbW86cA==");
    EXPECT_EQ(r[1].Header("Authorization"), "Basic c2Vjb25kbzpw");
}

TEST_F(RestClientTest, AServerNotTrustedIsRefusedBeforeAnythingIsSent) {
    if (test_support::UnderWine()) GTEST_SKIP() << test_support::kWineTrustsAnyServer;
    stub_.AddRule(Rule("", "", Answer("{}")));
    RestClient client(stub_.BaseUrl(), "");  // the system's authorities only
    try {
        client.Get("exports/pianoConti", credentials_);
        FAIL() << "an untrusted certificate was accepted";
    } catch (const TransportError& e) {
        EXPECT_NE(std::string(e.what()).find("Connessione sicura con il servizio non riuscita"), std::string::npos)
            << e.what();
        EXPECT_EQ(std::string(e.what()).find("Segreta"), std::string::npos);
    }
    EXPECT_TRUE(stub_.Requests().empty());
}

TEST_F(RestClientTest, PlainHttpAndUnreachableServersAreErrors) {
    RestClient plain("http://127.0.0.1:" + std::to_string(stub_.Port()) + "/FlussiFinanziariWS/rest/", "");
    EXPECT_THROW(plain.Get("x", credentials_), TransportError);
    stub_.Stop();
    RestClient gone(stub_.BaseUrl(), TestCertificate().cert);
    try {
        gone.Get("x", credentials_);
        FAIL();
    } catch (const TransportError& e) {
        EXPECT_NE(std::string(e.what()).find("Impossibile collegarsi al servizio"), std::string::npos) << e.what();
    }
}

// A server that stalls or floods ends the call within the limits, with an
// Italian message; the body never grows past the limit.
TEST_F(RestClientTest, AStallingOrFloodingServerEndsTheCallWithinTheLimits) {
    struct Case {
        const char* name;
        flowstub::Misbehaviour misbehaviour;
        size_t bodySize;  // of a well-behaved answer
        const char* message;
    } cases[] = {
        {"no answer", flowstub::Misbehaviour::Stall, 0, "Il servizio non ha risposto entro il tempo previsto"},
        {"body stalls", flowstub::Misbehaviour::StallBody, 10, "Il servizio non ha risposto entro il tempo previsto"},
        {"endless body", flowstub::Misbehaviour::Flood, 0, "Risposta del servizio troppo grande: supera il limite di 64 KB"},
        {"long body announced", flowstub::Misbehaviour::None, 65 * 1024,
         "Risposta del servizio troppo grande: supera il limite di 64 KB"},
    };
    RestClient client(stub_.BaseUrl(), TestCertificate().cert, TransportLimits{5, 1, 64 * 1024});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_.ClearRules();
        flowstub::StubResponse response = Answer(std::string(c.bodySize, 'x'));
        response.misbehaviour = c.misbehaviour;
        stub_.AddRule(Rule("", "", response));
        auto start = std::chrono::steady_clock::now();
        try {
            client.Get("exports/pianoConti", credentials_);
            ADD_FAILURE() << "the call returned";
        } catch (const TransportError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        // The idle time-out is 1 s; far less than the stub's own 30 s guard.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    }
}

// A server that drips its answer (ten bytes a second, never silent long enough
// for the idle time-out) ends the call once the speed has stayed below the
// minimum for the period; a transfer above the minimum, however slow, ends well.
TEST_F(RestClientTest, ADrippingServerEndsTheCallBelowTheMinimumSpeed) {
    flowstub::StubResponse drip = Answer(std::string(600, 'x'));  // a minute of dripping
    drip.misbehaviour = flowstub::Misbehaviour::Drip;
    stub_.AddRule(Rule("GET", "lento", drip));
    RestClient client(stub_.BaseUrl(), TestCertificate().cert, TransportLimits{5, 1, 64 * 1024, 1024, 2});
    auto start = std::chrono::steady_clock::now();
    try {
        client.Get("lento", credentials_);
        ADD_FAILURE() << "the call returned";
    } catch (const TransportError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Il servizio trasferisce i dati troppo lentamente: meno di 1024 byte al "
                                              "secondo per 2 secondi (impostazioni VelocitaMinima e "
                                              "TempoVelocitaMinima): chiamata interrotta (dettaglio tecnico: ",
                                              0),
                  0u)
            << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));

    flowstub::StubResponse steady = Answer("{\"esito\":1}");
    steady.misbehaviour = flowstub::Misbehaviour::Drip;
    stub_.AddRule(Rule("GET", "costante", steady));
    RestClient patient(stub_.BaseUrl(), TestCertificate().cert, TransportLimits{5, 1, 64 * 1024, 2, 2});
    EXPECT_EQ(patient.Get("costante", credentials_).body, "{\"esito\":1}");
}

TEST_F(RestClientTest, TransportErrorsAreToldInItalianWithTheLibraryTextAfter) {
    stub_.Stop();
    struct Case {
        std::string baseUrl;
        const char* message;
    } cases[] = {
        {stub_.BaseUrl(), "Impossibile collegarsi al servizio: il server non accetta la connessione"},
        {"https://nome-inesistente.invalid/FlussiFinanziariWS/rest/", "Impossibile collegarsi al servizio: server non trovato"},
        {"http://127.0.0.1:1/FlussiFinanziariWS/rest/", "Indirizzo del servizio non valido (serve https://)"},
        {"https://127.0.0.1:99999/FlussiFinanziariWS/rest/", "Indirizzo del servizio non valido"},
        {"", "Indirizzo del servizio non valido"},
    };
    for (const auto& c : cases) {
        RestClient client(c.baseUrl, TestCertificate().cert, TransportLimits{2, 2, 1024});
        try {
            client.Get("x", credentials_);
            ADD_FAILURE() << c.baseUrl;
        } catch (const TransportError& e) {
            std::string text = e.what();
            EXPECT_EQ(text.rfind(c.message, 0), 0u) << c.baseUrl << ": " << text;
            EXPECT_NE(text.find(" (dettaglio tecnico: "), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace sendflows
