/*
 * Runs a scripted HTTPS server on a thread of its own. AcceptLoop takes one client at a time and
 * hands it to Serve, which reads the request, records it, calls the observer, asks Answer for the
 * first rule that fits, and sends the response or plays its misbehaviour. The rules, the record,
 * the recording limit and the observer are shared with the calling threads under one mutex, while
 * stopping_ is an atomic that the waiting and sending loops poll. Stop has to join the thread
 * before the socket and the TLS context go away.
 */
#include "sendflows/test_server/flow_service_stub.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "sendflows/test_server/openssl_setup.h"
#include "sendflows/test_server/stub_socket.h"

namespace flowstub {
namespace {

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a plain char above
               // 127 can be, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes the oldest error off this thread's OpenSSL queue, so call it right after the call that
// failed.
std::string OpenSslError(const std::string& what) {
    char buffer[256] = {};
    ERR_error_string_n(ERR_get_error(), buffer, sizeof buffer);
    return what + ": " + buffer;
}

// Reads from a TLS connection through a buffer.
class TlsReader {
public:
    // Borrows the connection, which Serve creates and frees.
    explicit TlsReader(SSL* ssl) : ssl_(ssl) {}

    // Fills the buffer with more bytes; false at the end of the stream.
    bool More() {
        char chunk[64 * 1024];
        int n = SSL_read(ssl_, chunk, sizeof chunk);
        // An orderly close and an error look the same here; Line and Bytes turn both into an
        // exception.
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }
    // A line ended by CR LF (without it); throws at the end of the stream.
    std::string Line() {
        for (;;) {
            size_t end = buffer_.find("\r\n");
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                // What follows the line stays buffered for the next Line or Bytes, since one read
                // may run on into the body: "GET / HTTP/1.1\r\nHo" gives the request line and
                // keeps "Ho".
                buffer_.erase(0, end + 2);
                return line;
            }
            // Checked only while no line end is found, so a client that never sends one cannot
            // grow the buffer without end.
            if (buffer_.size() > 64 * 1024) throw std::runtime_error("line too long");
            if (!More()) throw std::runtime_error("connection closed");
        }
    }
    // Passes the next `count` bytes to `sink`.
    void Bytes(uint64_t count, const std::function<void(std::string_view)>& sink) {
        // Uses up buffered bytes before it reads more, and never takes bytes beyond count. With 10
        // bytes buffered and a count of 25, the sink gets 10, then the remaining 15 as they
        // arrive, in one piece or several.
        while (count > 0) {
            if (buffer_.empty() && !More()) throw std::runtime_error("connection closed in the body");
            size_t take = static_cast<size_t>(std::min<uint64_t>(count, buffer_.size()));
            sink(std::string_view(buffer_).substr(0, take));
            buffer_.erase(0, take);
            count -= take;
        }
    }

private:
    SSL* ssl_;
    std::string buffer_;
};

void WriteAll(SSL* ssl, std::string_view bytes) {
    while (!bytes.empty()) {
        // SSL_write takes its length as an int, so a piece is at most 1 MiB; the loop goes on from
        // however much was accepted.
        int n = SSL_write(ssl, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20)));
        if (n <= 0) throw std::runtime_error("write failed");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// "exports/" becomes "/FlussiFinanziariWS/rest/exports/" and "" the service path itself, so a rule
// without a path covers the whole service. A prefix of "/" is kept and fits any target that begins
// with a slash.
std::string WithServicePath(const std::string& prefix) {
    if (!prefix.empty() && prefix[0] == '/') return prefix;
    return kServicePath + prefix;
}

std::string CompactJson(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

}  // namespace

std::string RecordedRequest::Header(std::string_view name) const {
    for (const auto& h : headers)
        if (SameText(h.name, name)) return h.value;
    return "";
}

bool RecordedRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const HttpHeader& h) { return SameText(h.name, name); });
}

std::string RecordedRequest::ServicePath() const {
    std::string_view base = kServicePath;
    // A target shorter than the service path compares as different and is returned whole.
    if (target.compare(0, base.size(), base) == 0) return target.substr(base.size());
    return target;
}

// An optional field that is absent or of the wrong type keeps its default, while a rule that is
// not an object or names an unknown misbehaviour throws, and then no rule is returned. The paths
// stay as written here; AddRule completes them.
std::vector<StubRule> ParseScript(std::string_view json) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsArray()) throw std::runtime_error("the script is not a JSON array");
    std::vector<StubRule> rules;
    for (const auto& item : doc.GetArray()) {
        if (!item.IsObject()) throw std::runtime_error("a script rule is not an object");
        StubRule rule;
        auto text = [&](const char* name, std::string fallback) {
            auto it = item.FindMember(name);
            // Built with its length, so a text with a NUL character inside is not cut short.
            return it != item.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                                    : fallback;
        };
        rule.method = text("method", "");
        rule.pathPrefix = text("path", "");
        std::string status = text("status", "200 OK");
        // "404 Not Found" becomes "HTTP/1.1 404 Not Found"; a status that already begins with
        // "HTTP/" is sent as it stands.
        rule.response.statusLine = status.rfind("HTTP/", 0) == 0 ? status : "HTTP/1.1 " + status;
        rule.response.body = text("body", "");
        // Read after "body", so it wins when a rule has both.
        if (auto it = item.FindMember("bodyJson"); it != item.MemberEnd()) rule.response.body = CompactJson(it->value);
        if (auto it = item.FindMember("headers"); it != item.MemberEnd() && it->value.IsObject())
            for (const auto& m : it->value.GetObject())
                if (m.value.IsString()) rule.response.headers.push_back({m.name.GetString(), m.value.GetString()});
        if (auto it = item.FindMember("chunked"); it != item.MemberEnd() && it->value.IsBool())
            rule.response.chunked = it->value.GetBool();
        if (auto it = item.FindMember("times"); it != item.MemberEnd() && it->value.IsInt()) rule.times = it->value.GetInt();
        std::string misbehaviour = text("misbehaviour", "");
        if (misbehaviour == "stall")
            rule.response.misbehaviour = Misbehaviour::Stall;
        else if (misbehaviour == "stall-body")
            rule.response.misbehaviour = Misbehaviour::StallBody;
        else if (misbehaviour == "flood")
            rule.response.misbehaviour = Misbehaviour::Flood;
        else if (misbehaviour == "drip")
            rule.response.misbehaviour = Misbehaviour::Drip;
        else if (!misbehaviour.empty())
            throw std::runtime_error("unknown misbehaviour: " + misbehaviour);
        rules.push_back(std::move(rule));
    }
    return rules;
}

// The body is represented by its full size, including bytes beyond the recording limit. Headers
// are written as pairs rather than as an object, which keeps their order and repeated names.
std::string RequestToJson(const RecordedRequest& request) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("method");
    w.String(request.method.c_str());
    w.Key("target");
    w.String(request.target.c_str());
    w.Key("headers");
    w.StartArray();
    for (const auto& h : request.headers) {
        w.StartArray();
        w.String(h.name.c_str());
        w.String(h.value.c_str());
        w.EndArray();
    }
    w.EndArray();
    w.Key("bodySize");
    w.Uint64(request.bodySize);
    w.EndObject();
    return buffer.GetString();
}

// Defined here so that the header needs no OpenSSL include.
struct FlowServiceStub::SslContext {
    SSL_CTX* ctx = nullptr;
};

FlowServiceStub::FlowServiceStub(const std::string& certFile, const std::string& keyFile) : ssl_(new SslContext) {
    StartOpenSsl();
    ssl_->ctx = SSL_CTX_new(TLS_server_method());
    if (!ssl_->ctx) throw std::runtime_error(OpenSslError("SSL_CTX_new"));
    if (SSL_CTX_use_certificate_chain_file(ssl_->ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ssl_->ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        // The destructor does not run when a constructor throws, so the context is released here
        // by hand.
        std::string error = OpenSslError("certificate " + certFile);
        SSL_CTX_free(ssl_->ctx);
        delete ssl_;
        throw std::runtime_error(error);
    }
}

FlowServiceStub::~FlowServiceStub() {
    // The server thread makes its connections from this context, so it must have ended before the
    // context is freed.
    Stop();
    SSL_CTX_free(ssl_->ctx);
    delete ssl_;
}

// The socket and the flag are set before the thread starts, because AcceptLoop reads both at once.
// Clearing the flag lets a stopped stub start again. Call Stop before a second Start: assigning to
// a thread that is still joinable ends the program.
void FlowServiceStub::Start(uint16_t port) {
    listenSocket_ = ListenOnLoopback(port, port_);
    stopping_ = false;
    thread_ = std::thread([this] { AcceptLoop(); });
}

// Raises the flag, waits for the thread to notice it, and only then closes the socket the thread
// was polling. It must not be called from the observer, which runs on the very thread joined here.
void FlowServiceStub::Stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    CloseSocket(listenSocket_);
    listenSocket_ = kNoSocket;
}

std::string FlowServiceStub::BaseUrl() const {
    return "https://localhost:" + std::to_string(port_) + kServicePath;
}

// Rules are tried in the order they were added, so a specific one has to come before a general
// one. The prefix is completed here because Answer compares it with the raw target.
void FlowServiceStub::AddRule(StubRule rule) {
    std::lock_guard lock(mutex_);
    rule.pathPrefix = WithServicePath(rule.pathPrefix);
    rules_.push_back(std::move(rule));
}

void FlowServiceStub::ClearRules() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

// Serve reads the limit once per request, after the headers, so a change does not touch a body
// already being read.
void FlowServiceStub::SetRecordLimit(uint64_t bytes) {
    std::lock_guard lock(mutex_);
    recordLimit_ = bytes;
}

// Serve copies the observer before calling it, so the old one may still be called for a request in
// progress.
void FlowServiceStub::SetObserver(std::function<void(const RecordedRequest&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::vector<RecordedRequest> FlowServiceStub::Requests() const {
    std::lock_guard lock(mutex_);
    // A copy, which the caller can go through while the server goes on recording.
    return requests_;
}

void FlowServiceStub::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void FlowServiceStub::AcceptLoop() {
    while (!stopping_) {
        // The wait is short so that stopping_ is looked at again even when no client comes.
        if (!WaitReadable(listenSocket_, 50)) continue;
        // A client that stalls must not hang the tests for ever.
        SocketHandle client = AcceptClient(listenSocket_, 30);
        if (client == kNoSocket) continue;
        Serve(client);
        // Closed here on every path: Serve catches its failures, and freeing the TLS connection
        // leaves a socket given by SSL_set_fd open.
        CloseSocket(client);
    }
}

// Gives a copy of the first rule's response that fits, and a 404 naming the request when none
// does. With a rule of times 2 followed by a general one of times -1, the first two matching
// requests get the former and the third falls through to the latter.
StubResponse FlowServiceStub::Answer(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    for (auto& rule : rules_) {
        if (rule.times == 0) continue;
        if (!rule.method.empty() && rule.method != request.method) continue;
        if (request.target.compare(0, rule.pathPrefix.size(), rule.pathPrefix) != 0) continue;
        // Counted down under the lock; a negative count is left alone and so never runs out.
        if (rule.times > 0) --rule.times;
        return rule.response;
    }
    StubResponse missing;
    missing.statusLine = "HTTP/1.1 404 Not Found";
    missing.body = "no rule for " + request.method + " " + request.target;
    return missing;
}

void FlowServiceStub::WaitForClientToLeave(SSL* ssl, SocketHandle socket) {
    while (!stopping_) {
        if (!WaitReadable(socket, 50)) continue;
        char byte;
        // Bytes the client still sends are read and dropped; only a failed read or the end of the
        // stream counts as leaving.
        if (SSL_read(ssl, &byte, 1) <= 0) return;  // closed (or gone) on the client's side
    }
}

void FlowServiceStub::Flood(SSL* ssl) {
    // One complete chunk, built once: the size 65536 as "10000" in hexadecimal, the data, and the
    // closing line end. The empty chunk that would end the body is never sent.
    const std::string chunk = [] {
        std::string body(64 * 1024, 'x');
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", body.size());
        return size + body + "\r\n";
    }();
    // Until the client hangs up; 4 GiB at most, so a client without a limit ends too.
    for (uint64_t sent = 0; !stopping_ && sent < (4ull << 30); sent += chunk.size()) WriteAll(ssl, chunk);
}

void FlowServiceStub::Drip(SSL* ssl, const std::string& body) {
    // Ten bytes a second: below any sensible speed, yet never a silence long
    // enough to pass for a stalled server.
    for (size_t sent = 0; sent < body.size(); ++sent) {
        // Checked before each byte, so that Stop does not have to wait for the whole body: 50
        // bytes take at least five seconds.
        if (stopping_) throw std::runtime_error("stopped while dripping");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        WriteAll(ssl, std::string_view(body).substr(sent, 1));
    }
}

// Handles one connection from handshake to close. Any standard exception ends it, and the stalls
// and the flood use one on purpose to skip the rest of the answer and the TLS shutdown.
void FlowServiceStub::Serve(SocketHandle socket) {
    SSL* ssl = SSL_new(ssl_->ctx);
    SSL_set_fd(ssl, static_cast<int>(socket));
    bool requestRead = false;
    try {
        if (SSL_accept(ssl) != 1) throw std::runtime_error("handshake failed");
        TlsReader reader(ssl);
        RecordedRequest request;
        std::string requestLine = reader.Line();
        size_t firstBlank = requestLine.find(' ');
        size_t lastBlank = requestLine.rfind(' ');
        // Two different blanks are needed. In "GET /a HTTP/1.1" they are at 3 and 6, which gives
        // "GET", "/a" and "HTTP/1.1"; further blanks between them would stay in the target.
        if (firstBlank == std::string::npos || lastBlank == firstBlank) throw std::runtime_error("bad request line");
        request.method = requestLine.substr(0, firstBlank);
        request.target = requestLine.substr(firstBlank + 1, lastBlank - firstBlank - 1);
        request.version = requestLine.substr(lastBlank + 1);
        for (std::string line = reader.Line(); !line.empty(); line = reader.Line()) {
            size_t colon = line.find(':');
            if (colon == std::string::npos) throw std::runtime_error("bad header line");
            std::string value = line.substr(colon + 1);
            // A value of blanks alone becomes empty, as erase then gets npos and removes
            // everything.
            value.erase(0, value.find_first_not_of(" \t"));
            request.headers.push_back({line.substr(0, colon), value});
        }
        // Copied under the lock, so that the body can be read without holding it and other threads
        // are not blocked by a slow client.
        uint64_t limit;
        {
            std::lock_guard lock(mutex_);
            limit = recordLimit_;
        }
        // Counts every byte but keeps only those within the limit. With a limit of 10 and pieces
        // of 8 and 5 bytes, the body gets 8 and then 2, and bodySize is 13.
        auto keep = [&](std::string_view bytes) {
            request.bodySize += bytes.size();
            if (request.body.size() < limit)
                request.body.append(bytes.substr(0, static_cast<size_t>(std::min<uint64_t>(bytes.size(), limit - request.body.size()))));
        };
        // A client that sent this header may hold its body back until it gets this interim answer,
        // so it goes out before the body is read.
        if (SameText(request.Header("Expect"), "100-continue")) WriteAll(ssl, "HTTP/1.1 100 Continue\r\n\r\n");
        if (SameText(request.Header("Transfer-Encoding"), "chunked")) {
            for (;;) {
                // The size is hexadecimal, and stoull stops at the first other character, so
                // "1a;x" gives 26. A line that does not begin with a number throws and ends the
                // connection.
                uint64_t size = std::stoull(reader.Line(), nullptr, 16);
                if (size == 0) break;
                reader.Bytes(size, keep);
                // Takes the line end after the chunk's data; left there, it would be read as the
                // next size.
                reader.Line();
            }
            // Skips any trailer lines up to the empty line that ends the message.
            while (!reader.Line().empty()) {
            }
        } else if (request.HasHeader("Content-Length")) {
            reader.Bytes(std::stoull(request.Header("Content-Length")), keep);
        }
        // From here on a failure no longer counts as a failed connection.
        requestRead = true;
        // Recorded before the answer leaves, so a client that has its answer
        // always finds its request in the record.
        std::function<void(const RecordedRequest&)> observer;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            observer = observer_;
        }
        // Called without the lock, so an observer may use Requests or AddRule without blocking
        // itself.
        if (observer) observer(request);

        StubResponse response = Answer(request);
        if (response.misbehaviour == Misbehaviour::Stall) {
            WaitForClientToLeave(ssl, socket);
            throw std::runtime_error("stalled");
        }
        std::string head = response.statusLine + "\r\n";
        for (const auto& h : response.headers) head += h.name + ": " + h.value + "\r\n";
        if (response.misbehaviour == Misbehaviour::Flood) {
            WriteAll(ssl, head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
            Flood(ssl);
            throw std::runtime_error("flooded");
        }
        if (response.misbehaviour == Misbehaviour::StallBody) {
            // Announces 1000 bytes more than it sends: for a body of 20 the client is told 1020
            // and waits for the rest.
            WriteAll(ssl, head + "Content-Length: " + std::to_string(response.body.size() + 1000) +
                              "\r\nConnection: close\r\n\r\n" + response.body);
            WaitForClientToLeave(ssl, socket);
            throw std::runtime_error("stalled in the body");
        }
        // A drip announces its length, so that its bytes are all body.
        if (response.misbehaviour == Misbehaviour::Drip) response.chunked = false;
        if (response.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else
            head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        WriteAll(ssl, head);
        if (response.misbehaviour == Misbehaviour::Drip) {
            Drip(ssl, response.body);
        } else if (response.chunked) {
            // Two chunks when there is enough body, to exercise the client's reassembly.
            size_t half = response.body.size() / 2;
            // 7 bytes go as chunks of 3 and 4. A single byte gives an empty first half, which is
            // skipped, because a chunk of size 0 would end the body too early.
            for (std::string_view piece : {std::string_view(response.body).substr(0, half),
                                           std::string_view(response.body).substr(half)}) {
                if (piece.empty()) continue;
                char size[32];
                std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                WriteAll(ssl, size);
                WriteAll(ssl, piece);
                WriteAll(ssl, "\r\n");
            }
            WriteAll(ssl, "0\r\n\r\n");
        } else {
            WriteAll(ssl, response.body);
        }
        // Tells the client that the stream ended on purpose and was not cut off.
        SSL_shutdown(ssl);
    } catch (const std::exception&) {
        if (!requestRead) ++failedConnections_;
    }
    // The error queue belongs to the thread, which serves the next client too; errors left in it
    // could be taken for that client's.
    ERR_clear_error();
    SSL_free(ssl);
}

}  // namespace flowstub
