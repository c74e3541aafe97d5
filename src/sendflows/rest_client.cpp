#include "sendflows/rest_client.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdio>
#include <mutex>

#include "platform/paths.h"

namespace sendflows {
namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Exchange {
    std::string statusLine;
    std::string body;
};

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

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Exchange*>(user)->body.append(data, size * count);
    return size * count;
}

size_t ReadUpload(char* buffer, size_t size, size_t count, void* file) {
    size_t n = std::fread(buffer, size, count, static_cast<std::FILE*>(file));
    if (n == 0 && std::ferror(static_cast<std::FILE*>(file))) return CURL_READFUNC_ABORT;
    return n;
}

int SeekUpload(void* file, curl_off_t offset, int origin) {
    return fseeko(static_cast<std::FILE*>(file), offset, origin) == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

std::string TransportText(CURLcode code, const char* detail) {
    std::string reason = detail[0] ? detail : curl_easy_strerror(code);
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return "Connessione sicura con il servizio non riuscita: " + reason;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return "Impossibile collegarsi al servizio: " + reason;
    default:
        return "Errore di comunicazione con il servizio: " + reason;
    }
}

}  // namespace

struct RestClient::Handle {
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    explicit Handle(const std::string& caFile) {
        GlobalInitOnce();
        curl = curl_easy_init();
        if (!curl) throw TransportError("Errore di comunicazione con il servizio: libcurl non disponibile");
        headers = curl_slist_append(headers, (std::string("Accept: ") + kAcceptHeader).c_str());
        // The service's own client never waits for "100 Continue".
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // cookie engine of this handle only
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    }
    ~Handle() {
        curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
    }

    HttpAnswer Perform(const std::string& url, const Credentials& credentials) {
        Exchange exchange;
        error[0] = 0;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_USERNAME, credentials.userName.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, credentials.password.c_str());
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
        CURLcode result = curl_easy_perform(curl);
        // The password stays in the handle no longer than the call.
        curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
        if (result != CURLE_OK) throw TransportError(TransportText(result, error));
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        HttpAnswer answer;
        answer.code = static_cast<int32_t>(code);
        answer.statusLine = std::move(exchange.statusLine);
        answer.body = std::move(exchange.body);
        if (code < 200 || code > 299) throw HttpStatusError(answer.code, answer.statusLine);
        return answer;
    }
};

RestClient::RestClient(std::string baseUrl, std::string caFile)
    : baseUrl_(std::move(baseUrl)), caFile_(std::move(caFile)) {}

RestClient::~RestClient() = default;

HttpAnswer RestClient::Get(const std::string& path, const Credentials& credentials) {
    if (!shared_) shared_ = std::make_unique<Handle>(caFile_);
    curl_easy_setopt(shared_->curl, CURLOPT_HTTPGET, 1L);
    return shared_->Perform(baseUrl_ + path, credentials);
}

HttpAnswer RestClient::Post(const std::string& path, const std::string& fileName, const Credentials& credentials) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"), std::fclose);
    struct stat info{};
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
        throw TransportError("Impossibile aprire il file da inviare: " + fileName);
    if (!shared_) shared_ = std::make_unique<Handle>(caFile_);
    CURL* curl = shared_->curl;
    std::unique_ptr<curl_mime, void (*)(curl_mime*)> mime(curl_mime_init(curl), curl_mime_free);
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, "file");
    curl_mime_data_cb(part, static_cast<curl_off_t>(info.st_size), ReadUpload, SeekUpload, nullptr, file.get());
    curl_mime_filename(part, platform::ExtractFileName(fileName).c_str());
    curl_mime_type(part, kUploadContentType);
    // Said as a part header rather than with curl's "binary" encoder, whose
    // small internal buffer makes a large upload several times slower.
    curl_slist* partHeaders = curl_slist_append(nullptr, "Content-Transfer-Encoding: binary");
    curl_mime_headers(part, partHeaders, 1);  // the part owns the list
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    struct Detach {
        CURL* curl;
        ~Detach() { curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr); }
    } detach{curl};
    return shared_->Perform(baseUrl_ + path, credentials);
}

HttpAnswer RestClient::Delete(const std::string& path, const Credentials& credentials) {
    Handle handle(caFile_);
    curl_easy_setopt(handle.curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    return handle.Perform(baseUrl_ + path, credentials);
}

}  // namespace sendflows
