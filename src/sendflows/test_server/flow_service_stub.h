#pragma once
// A stand-in for the ministry's flow service: an HTTPS server on 127.0.0.1
// that answers from a script of rules and records every request it receives.
// The tests run it in-process; the flowservice-stub program runs it on its own
// for the sample script. One connection at a time, HTTP/1.1, bodies with
// Content-Length or chunked; every answer closes its connection, so a client
// that keeps one connection open never blocks the next one.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sendflows/test_server/stub_socket.h"

struct ssl_st;  // OpenSSL's SSL

namespace flowstub {

inline constexpr char kServicePath[] = "/FlussiFinanziariWS/rest/";

struct HttpHeader {
    std::string name;
    std::string value;
};

struct RecordedRequest {
    std::string method;
    std::string target;   // as sent, e.g. /FlussiFinanziariWS/rest/exports/pianoConti
    std::string version;  // "HTTP/1.1"
    std::vector<HttpHeader> headers;
    std::string body;        // up to the recording limit
    uint64_t bodySize = 0;   // the whole body, also beyond the limit

    // First header of that name (case-insensitive); "" when absent.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
    // The target without the service path ("exports/pianoConti").
    std::string ServicePath() const;
};

// How a hostile or broken server answers, for the tests of the client's bounds.
enum class Misbehaviour {
    None,
    Stall,      // reads the request, then sends nothing until the client leaves
    StallBody,  // sends the headers and the first bytes of the body, then nothing
    Flood,      // sends a chunked body without end (no length announced)
    Drip,       // sends the headers, then the body a byte at a time, ten bytes a second
};

struct StubResponse {
    std::string statusLine = "HTTP/1.1 200 OK";
    std::vector<HttpHeader> headers;
    std::string body;
    bool chunked = false;  // send the body with chunked transfer encoding
    Misbehaviour misbehaviour = Misbehaviour::None;
};

struct StubRule {
    std::string method;      // "" answers any method
    std::string pathPrefix;  // a relative prefix is taken under the service path
    StubResponse response;
    int times = -1;          // how many requests it answers; -1 without end
};

// Rules from a JSON script: an array of objects with "method", "path",
// "status" (the whole status line or "200 OK"), "headers" (object),
// "body" (text) or "bodyJson" (any JSON value, written compact), "chunked", "times",
// "misbehaviour" ("stall", "stall-body", "flood" or "drip").
std::vector<StubRule> ParseScript(std::string_view json);
// One recorded request as a line of JSON (body as text, headers as an array of pairs).
std::string RequestToJson(const RecordedRequest& request);

class FlowServiceStub {
public:
    FlowServiceStub(const std::string& certFile, const std::string& keyFile);
    ~FlowServiceStub();
    FlowServiceStub(const FlowServiceStub&) = delete;
    FlowServiceStub& operator=(const FlowServiceStub&) = delete;

    // Listens on 127.0.0.1:port (0: a free port chosen by the system).
    void Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return port_; }
    // https://localhost:PORT/FlussiFinanziariWS/rest/: by name, as a real
    // service is reached; libcurl's Schannel matches a certificate's DNS
    // names only, not its IP addresses.
    std::string BaseUrl() const;

    void AddRule(StubRule rule);
    void ClearRules();
    // Bodies longer than this are counted but not kept (default 16 MiB).
    void SetRecordLimit(uint64_t bytes);
    // Called on the server's thread after each request has been answered.
    void SetObserver(std::function<void(const RecordedRequest&)> observer);

    std::vector<RecordedRequest> Requests() const;
    void ClearRequests();
    // Connections that ended before a request was read (TLS refused, for example).
    int FailedConnections() const { return failedConnections_; }

private:
    void AcceptLoop();
    void Serve(SocketHandle socket);
    StubResponse Answer(const RecordedRequest& request);
    // Holds the connection without sending until the client leaves or the stub stops.
    void WaitForClientToLeave(ssl_st* ssl, SocketHandle socket);
    void Flood(ssl_st* ssl);
    void Drip(ssl_st* ssl, const std::string& body);

    struct SslContext;
    SslContext* ssl_;
    SocketHandle listenSocket_ = kNoSocket;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> failedConnections_{0};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<StubRule> rules_;
    std::vector<RecordedRequest> requests_;
    uint64_t recordLimit_ = 16u << 20;
    std::function<void(const RecordedRequest&)> observer_;
};

// Writes a self-signed certificate for 127.0.0.1 and localhost, usable as its
// own trusted CA, and its private key (PEM files). Valid for a few days.
void MakeTestCertificate(const std::string& certFile, const std::string& keyFile);

}  // namespace flowstub
