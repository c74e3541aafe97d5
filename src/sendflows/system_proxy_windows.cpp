/*
 * Answers ProxyFor on Windows from the current user's proxy settings. UserProxyConfig reads them
 * once and owns their strings; the pure rules then pick the https server and check the bypass
 * list.
 */
#include "sendflows/system_proxy.h"

#include <windows.h>
#include <winhttp.h>

#include "platform/text/wide_text.h"

namespace sendflows {
namespace {

// The strings of the configuration belong to the caller, who frees them.
class UserProxyConfig {
public:
    UserProxyConfig() : read_(WinHttpGetIEProxyConfigForCurrentUser(&config_) != FALSE) {}
    ~UserProxyConfig() {
        // The address of the automatic configuration is freed too, though nothing here reads it.
        for (LPWSTR text : {config_.lpszAutoConfigUrl, config_.lpszProxy, config_.lpszProxyBypass})
            if (text != nullptr) GlobalFree(text);
    }
    // A copy would free the same strings a second time.
    UserProxyConfig(const UserProxyConfig&) = delete;
    UserProxyConfig& operator=(const UserProxyConfig&) = delete;

    std::string Proxy() const { return read_ ? Text(config_.lpszProxy) : ""; }
    std::string Bypass() const { return read_ ? Text(config_.lpszProxyBypass) : ""; }

private:
    static std::string Text(LPCWSTR text) { return text != nullptr ? platform::WideToUtf8(text) : ""; }

    // Must stay declared before read_, whose initializer fills it: members are initialized in this
    // order, and the destructor needs null pointers if the call fails.
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config_{};
    bool read_;
};

}  // namespace

std::optional<std::string> ProxyFor(const std::string& url) {
    try {
        const UserProxyConfig config;
        std::optional<std::string> server = HttpsProxyServer(config.Proxy());
        if (!server || BypassesProxy(config.Bypass(), UrlHost(url))) return std::nullopt;
        return server;
    } catch (const std::exception&) {
        return std::nullopt;  // settings that are not text: as if there were none
    }
}

}  // namespace sendflows
