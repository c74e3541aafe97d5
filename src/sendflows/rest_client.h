#pragma once
// The HTTPS calls to the flow service (libcurl): HTTP/1.1, Basic credentials
// sent with the first request, the service's Accept and User-Agent headers,
// the system's proxy if any (system_proxy.h), no redirect followed, no
// compression asked, the server's certificate verified (its revocation as
// revocation_check.h says). GET and POST share
// one connection handle and so its cookies for the whole run; every DELETE
// gets a handle of its own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/errors.h"
#include "sendflows/revocation_check.h"

namespace sendflows {

// A status outside 2xx; the text is the status line as received.
class HttpStatusError : public platform::AppError {
public:
    HttpStatusError(int32_t code, const std::string& statusLine) : AppError(statusLine), code_(code) {}
    int32_t Code() const { return code_; }

private:
    int32_t code_;
};

// The request could not be made or completed (connection, TLS, file to send).
class TransportError : public platform::AppError {
public:
    using platform::AppError::AppError;
};

// Bounds of every call, so that no server can keep the program waiting or
// fill its memory: a server that cannot be reached within `connectSeconds`
// (TLS handshake included), a transfer that moves no byte for `idleSeconds`,
// one that moves fewer than `minBytesPerSecond` for `slowSeconds` (a server
// that drips its answer), or an answer longer than `maxAnswerBytes` ends the
// call with a TransportError. A silence is slow too: the speed is judged over
// `idleSeconds` when that is longer, so a silence the limits allow is never
// cut as slow.
struct TransportLimits {
    long connectSeconds = 30;
    long idleSeconds = 60;
    uint64_t maxAnswerBytes = 8u << 20;
    // A poor school line uploading a large flow moves several KB a second; a
    // dripping server, a few bytes. Ended within about two minutes.
    long minBytesPerSecond = 1024;
    long slowSeconds = 120;
};

struct Credentials {
    std::string userName;
    std::string password;
};

struct HttpAnswer {
    int32_t code = 0;
    std::string statusLine;  // "HTTP/1.1 200 OK"
    std::string body;        // the bytes as received
};

inline constexpr char kAcceptHeader[] = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr char kUserAgent[] = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr char kUploadContentType[] = "application/x-zip-compressed";

class RestClient {
public:
    // `caFile` empty: the system's trusted authorities.
    RestClient(std::string baseUrl, std::string caFile, TransportLimits limits = {},
               RevocationCheck revocation = RevocationCheck::Tolerant);
    ~RestClient();
    RestClient(const RestClient&) = delete;
    RestClient& operator=(const RestClient&) = delete;

    const std::string& BaseUrl() const { return baseUrl_; }
    void SetBaseUrl(std::string baseUrl) { baseUrl_ = std::move(baseUrl); }

    // Each returns a 2xx answer and throws HttpStatusError for any other
    // status, TransportError when no answer came. `path` is appended to the
    // base address as it is.
    HttpAnswer Get(const std::string& path, const Credentials& credentials);
    // Sends the file as the one part "file" of a multipart/form-data body,
    // read from disk while it is sent. The file is opened before the request.
    HttpAnswer Post(const std::string& path, const std::string& fileName, const Credentials& credentials);
    HttpAnswer Delete(const std::string& path, const Credentials& credentials);

    // Ends the call in progress (from another thread) with a TransportError.
    void Cancel() { cancelled_ = true; }

private:
    struct Handle;
    std::string baseUrl_;
    std::string caFile_;
    TransportLimits limits_;
    RevocationCheck revocation_;
    std::unique_ptr<Handle> shared_;  // GET and POST
    std::atomic<bool> cancelled_{false};
};

}  // namespace sendflows
