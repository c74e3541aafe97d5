/*
 * Makes the HTTPS calls to the flow service through libcurl and turns each result into an
 * HttpAnswer or an exception. Get and Post share one handle, created at the first call, while
 * Delete uses a handle of its own; each sets its method and then goes through Handle::Perform.
 * During a transfer the callbacks write to an Exchange on Perform's stack, and OnProgress polls
 * the client's cancel flag. Perform then reads the Exchange before libcurl's result code, since
 * the callbacks know more precisely why a call was stopped.
 */
#include "sendflows/rest_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/files/file_system.h"
#include "platform/files/paths.h"
#include "sendflows/pipe_signal.h"
#include "sendflows/system_proxy.h"

namespace sendflows {
namespace {

// Runs ahead of the first curl_easy_init, as libcurl requires; call_once makes a second thread
// wait until the set-up is complete.
void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // A server hanging up during an upload must be a transport error, not the end of the program.
        IgnoreBrokenPipeSignal();
    });
}

using Clock = std::chrono::steady_clock;

// The state of a single call. Perform makes a new one each time, so no flag, byte count or partial
// body carries over to the next call on the same handle.
struct Exchange {
    std::string statusLine;
    std::string body;
    uint64_t maxBody = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
    // A silence is timed from the moment the request goes out; until then
    // the connection's own time-out bounds the call.
    std::chrono::seconds idleLimit{0};
    // Read in two places: OnProgress starts timing silence only once it is set, and Perform uses
    // it to tell a slow transfer from a failed connection.
    bool requestSent = false;
    curl_off_t bytesMoved = 0;
    Clock::time_point lastMoved;
    bool idle = false;
};

// The speed is judged over the idle limit when that is longer: a silence the
// limits allow is not cut as slow.
long SlowPeriodSeconds(const TransportLimits& limits) { return std::max(limits.slowSeconds, limits.idleSeconds); }

// libcurl passes one header line per call, not null-terminated, hence the explicit length.
// Returning anything but the full size would abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    std::string_view line(data, size * count);
    // Every status line replaces the previous one: an interim 1xx answer is not the outcome.
    if (line.substr(0, 5) == "HTTP/") {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        exchange->statusLine.assign(line);
    }
    return size * count;
}

// A body of exactly maxBody bytes is still accepted; the first block that would pass it is dropped
// whole.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    // Refused as soon as it passes the limit, before it takes the memory.
    if (exchange->body.size() + size * count > exchange->maxBody) {
        // Returning 0 makes libcurl fail with a general write error, so the flag is what lets
        // Perform report the size limit instead.
        exchange->tooLarge = true;
        return 0;
    }
    exchange->body.append(data, size * count);
    return size * count;
}

// libcurl calls this once the connection is ready and before the request is sent. Restarting the
// clock here keeps name lookup, connection and TLS handshake out of the idle time.
int OnRequestStart(void* user, char*, char*, int, int) {
    auto* exchange = static_cast<Exchange*>(user);
    exchange->requestSent = true;
    exchange->lastMoved = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// Called while the call runs, at least about once a second.
int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto* exchange = static_cast<Exchange*>(user);
    // Tested before requestSent, so a cancel also stops a call that is still connecting. The
    // result is CURLE_ABORTED_BY_CALLBACK, which the table words as a cancelled call.
    if (exchange->cancelled->load()) return 1;
    if (!exchange->requestSent) return 0;
    const Clock::time_point now = Clock::now();
    // Both directions count as activity: while a large file goes up, received stays 0 but sent
    // grows, so the sum changes and the clock restarts.
    if (received + sent != exchange->bytesMoved) {
        exchange->bytesMoved = received + sent;
        exchange->lastMoved = now;
    } else if (now - exchange->lastMoved >= exchange->idleLimit) {
        // Idle stops and cancels end in the same libcurl code; this flag tells them apart.
        exchange->idle = true;
        return 1;
    }
    return 0;
}

// A count of 0 means end of file to libcurl, so a read error has to be told apart from it, or a
// truncated file would look complete.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* file) {
    size_t n = std::fread(buffer, size, count, static_cast<std::FILE*>(file));
    if (n == 0 && std::ferror(static_cast<std::FILE*>(file))) return CURL_READFUNC_ABORT;
    return n;
}

// Lets libcurl rewind the file when it must send the body again, for example after a reused
// connection turns out to be closed.
int SeekUpload(void* file, curl_off_t offset, int origin) {
    return fseeko(static_cast<std::FILE*>(file), offset, origin) == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

constexpr char kNoAnswerText[] = "Il servizio non ha risposto entro il tempo previsto: chiamata interrotta";

// What went wrong, in the user's words; libcurl's own text follows as the
// technical detail.
struct TransportReason {
    CURLcode code;
    const char* text;
};
// A code not listed here gets the general text set at the start of TransportText.
constexpr TransportReason kTransportReasons[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, "Indirizzo del servizio non valido (serve https://)"},
    {CURLE_URL_MALFORMAT, "Indirizzo del servizio non valido"},
    {CURLE_COULDNT_RESOLVE_HOST, "Impossibile collegarsi al servizio: server non trovato (nome sconosciuto)"},
    {CURLE_COULDNT_CONNECT, "Impossibile collegarsi al servizio: il server non accetta la connessione"},
    {CURLE_OPERATION_TIMEDOUT, kNoAnswerText},
    {CURLE_PEER_FAILED_VERIFICATION, "Connessione sicura con il servizio non riuscita: certificato del server non attendibile"},
    {CURLE_SSL_CONNECT_ERROR, "Connessione sicura con il servizio non riuscita"},
    {CURLE_SSL_CACERT_BADFILE, "Connessione sicura con il servizio non riuscita: file dei certificati non leggibile"},
    {CURLE_SSL_CERTPROBLEM, "Connessione sicura con il servizio non riuscita: certificato non valido"},
    {CURLE_SSL_CIPHER, "Connessione sicura con il servizio non riuscita: cifratura non disponibile"},
    {CURLE_SSL_ISSUER_ERROR, "Connessione sicura con il servizio non riuscita: emittente del certificato non valido"},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, "Connessione sicura con il servizio non riuscita: chiave del server inattesa"},
    {CURLE_SEND_ERROR, "Connessione con il servizio interrotta durante l'invio"},
    {CURLE_RECV_ERROR, "Connessione con il servizio interrotta durante la ricezione"},
    {CURLE_GOT_NOTHING, "Il servizio ha chiuso la connessione senza rispondere"},
    {CURLE_PARTIAL_FILE, "Risposta del servizio incompleta"},
    {CURLE_WEIRD_SERVER_REPLY, "Risposta del servizio non valida"},
    {CURLE_READ_ERROR, "Errore di lettura del file da inviare"},
    {CURLE_OUT_OF_MEMORY, "Memoria insufficiente per la chiamata al servizio"},
    {CURLE_ABORTED_BY_CALLBACK, "Chiamata al servizio annullata"},
};

// The detail is the handle's error buffer, which may be empty; libcurl's standard text for the
// code then takes its place. For the two handshake codes a revocation text, when there is one,
// replaces the table's reason.
std::string TransportText(CURLcode code, const char* detail, RevocationCheck revocation) {
    std::string reason = "Errore di comunicazione con il servizio";
    for (const auto& known : kTransportReasons)
        if (known.code == code) reason = known.text;
    // Schannel tells a revocation failure only in the handshake's error text.
    if (code == CURLE_SSL_CONNECT_ERROR || code == CURLE_PEER_FAILED_VERIFICATION)
        if (std::optional<std::string> revocationText = RevocationFailureText(detail, revocation))
            reason = std::move(*revocationText);
    return reason + " (dettaglio tecnico: " + (detail[0] ? detail : curl_easy_strerror(code)) + ")";
}

std::string IdleText(long seconds) {
    return std::string(kNoAnswerText) + " (dettaglio tecnico: nessun byte trasferito per " + std::to_string(seconds) +
           " secondi, impostazione TimeoutInattivita)";
}

// Quotes the period actually given to libcurl: with slowSeconds 30 and idleSeconds 60 the message
// says 60.
std::string TooSlowText(const TransportLimits& limits, const char* detail) {
    return "Il servizio trasferisce i dati troppo lentamente: meno di " + std::to_string(limits.minBytesPerSecond) +
           " byte al secondo per " + std::to_string(SlowPeriodSeconds(limits)) +
           " secondi (impostazioni VelocitaMinima e TempoVelocitaMinima): chiamata interrotta (dettaglio tecnico: " +
           (detail[0] ? detail : curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)) + ")";
}

// The division rounds down: a limit of 1048576 bytes is shown as 1024 KB, one of 1536 bytes as 1
// KB.
std::string TooLargeText(uint64_t maxBytes) {
    return "Risposta del servizio troppo grande: supera il limite di " + std::to_string(maxBytes / 1024) +
           " KB (impostazione RispostaMassimaKB): chiamata interrotta";
}

}  // namespace

// Owns a curl handle and its header list. The constructor sets what is the same for each call,
// Perform what changes; keeping the handle between calls lets libcurl reuse the connection and the
// session's cookies.
struct RestClient::Handle {
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    // libcurl keeps the address of this buffer, so a Handle must stay where it was built for as
    // long as curl is in use.
    char error[CURL_ERROR_SIZE] = {};

    TransportLimits limits;
    RevocationCheck revocation;
    // Points to the flag inside the RestClient, which therefore has to outlive the handle.
    const std::atomic<bool>* cancelled;

    Handle(const std::string& caFile, const TransportLimits& callLimits, RevocationCheck revocationCheck,
           const std::atomic<bool>* cancelFlag)
        : limits(callLimits), revocation(revocationCheck), cancelled(cancelFlag) {
        GlobalInitOnce();
        curl = curl_easy_init();
        if (!curl) throw TransportError("Errore di comunicazione con il servizio: libcurl non disponibile");
        headers = curl_slist_append(headers, (std::string("Accept: ") + kAcceptHeader).c_str());
        // The service's own client never waits for "100 Continue".
        headers = curl_slist_append(headers, "Expect:");
        // libcurl does not copy the list; it must exist until the handle is cleaned up.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        // A redirect is not followed: its 3xx code reaches the check at the end of Perform and
        // becomes an HttpStatusError.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // cookie engine of this handle only
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 requires the certificate to match the host name.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, CurlSslOptions(revocation));
        // Calls run on worker threads, where libcurl's signal-based time-outs must not be used.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
        // A transfer slower than that for the whole period: the server drips
        // (the silence of a stalled server is timed by OnProgress).
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.minBytesPerSecond);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, SlowPeriodSeconds(limits));
        // An answer that announces its length is refused before its body comes.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxAnswerBytes));
        // libcurl's progress reporting is off by default; without this line OnProgress would not
        // run, and neither cancelling nor the idle limit would work.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, OnRequestStart);
    }
    ~Handle() {
        // The handle goes first because it still refers to the header list.
        curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
    }

    // The caller must have set the method, and the body if there is one. Blocks until the call
    // ends; returns only for a 2xx code and throws otherwise.
    HttpAnswer Perform(const std::string& url, const Credentials& credentials) {
        Exchange exchange;
        exchange.maxBody = limits.maxAnswerBytes;
        exchange.cancelled = cancelled;
        exchange.idleLimit = std::chrono::seconds(limits.idleSeconds);
        // The buffer outlives a call, so text left by an earlier failure could otherwise appear as
        // this one's detail.
        error[0] = 0;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // The system's proxy or none: never one from the environment.
        const std::optional<std::string> proxy = ProxyFor(url);
        // An empty proxy string, unlike an unset option, stops libcurl from looking at the proxy
        // environment variables.
        curl_easy_setopt(curl, CURLOPT_PROXY, proxy ? proxy->c_str() : "");
        curl_easy_setopt(curl, CURLOPT_NOPROXY, proxy ? "" : "*");
        curl_easy_setopt(curl, CURLOPT_USERNAME, credentials.userName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, credentials.password.c_str());
        // These pointers are valid only until Perform returns; each call replaces them before
        // using the handle.
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_PREREQDATA, &exchange);
        CURLcode result = curl_easy_perform(curl);
        // The password stays in the handle no longer than the call.
        curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
        // Two ways to the same message: OnBody counted too many bytes, or the announced length was
        // over the limit and libcurl refused it.
        if (exchange.tooLarge || result == CURLE_FILESIZE_EXCEEDED) throw TransportError(TooLargeText(limits.maxAnswerBytes));
        if (exchange.idle) throw TransportError(IdleText(limits.idleSeconds));
        // Once the request is out, the only time-out left to libcurl is the speed's.
        if (result == CURLE_OPERATION_TIMEDOUT && exchange.requestSent) throw TransportError(TooSlowText(limits, error));
        if (result != CURLE_OK) throw TransportError(TransportText(result, error, revocation));
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        HttpAnswer answer;
        answer.code = static_cast<int32_t>(code);
        answer.statusLine = std::move(exchange.statusLine);
        answer.body = std::move(exchange.body);
        // The error carries the code and status line only; the body of a non-2xx answer is
        // dropped.
        if (code < 200 || code > 299) throw HttpStatusError(answer.code, answer.statusLine);
        return answer;
    }
};

RestClient::RestClient(std::string baseUrl, std::string caFile, TransportLimits limits, RevocationCheck revocation)
    : baseUrl_(std::move(baseUrl)), caFile_(std::move(caFile)), limits_(limits), revocation_(revocation) {}

// Defined here because the owning pointer can delete a Handle only where its type is complete.
RestClient::~RestClient() = default;

HttpAnswer RestClient::Get(const std::string& path, const Credentials& credentials) {
    // Clears a cancel left from an earlier call, which OnProgress would otherwise apply to this
    // one.
    cancelled_ = false;
    if (!shared_) shared_ = std::make_unique<Handle>(caFile_, limits_, revocation_, &cancelled_);
    // Set each time, since a Post before it leaves the shared handle on another method.
    curl_easy_setopt(shared_->curl, CURLOPT_HTTPGET, 1L);
    return shared_->Perform(baseUrl_ + path, credentials);
}

HttpAnswer RestClient::Post(const std::string& path, const std::string& fileName, const Credentials& credentials) {
    // A folder or a missing file is refused here, before any connection is made.
    const platform::FileStatus status = platform::StatPath(fileName);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        status.regular ? platform::OpenFileStream(fileName, "rb") : nullptr, std::fclose);
    if (!file) throw TransportError("Impossibile aprire il file da inviare: " + fileName);
    cancelled_ = false;
    if (!shared_) shared_ = std::make_unique<Handle>(caFile_, limits_, revocation_, &cancelled_);
    CURL* curl = shared_->curl;
    std::unique_ptr<curl_mime, void (*)(curl_mime*)> mime(curl_mime_init(curl), curl_mime_free);
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, "file");
    // The file is streamed from disk during the call, not loaded into memory; the size given here
    // lets libcurl announce the length in advance.
    curl_mime_data_cb(part, static_cast<curl_off_t>(status.size), ReadUpload, SeekUpload, nullptr, file.get());
    // Only the file's name is sent, without its folder.
    curl_mime_filename(part, platform::ExtractFileName(fileName).c_str());
    curl_mime_type(part, kUploadContentType);
    // Said as a part header rather than with curl's "binary" encoder, whose
    // small internal buffer makes a large upload several times slower.
    curl_slist* partHeaders = curl_slist_append(nullptr, "Content-Transfer-Encoding: binary");
    curl_mime_headers(part, partHeaders, 1);  // the part owns the list
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    // Declared last, so it is destroyed first, also when Perform throws: the shared handle lets go
    // of the form, then the form is freed, then the file is closed. In another order the handle
    // would keep a pointer to a freed form.
    struct Detach {
        CURL* curl;
        ~Detach() { curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr); }
    } detach{curl};
    return shared_->Perform(baseUrl_ + path, credentials);
}

HttpAnswer RestClient::Delete(const std::string& path, const Credentials& credentials) {
    cancelled_ = false;
    // The custom method would stay set on a shared handle and turn a later Get or Post into a
    // DELETE; this handle ends with the call. It therefore shares neither connection nor cookies
    // with the other calls.
    Handle handle(caFile_, limits_, revocation_, &cancelled_);
    curl_easy_setopt(handle.curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    return handle.Perform(baseUrl_ + path, credentials);
}

}  // namespace sendflows
