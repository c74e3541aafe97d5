#pragma once
// The proxy the calls to the service go through. The programs have no proxy
// setting of their own: on Windows they take the user's (Internet Options),
// as a school network may require; on Linux they connect directly.
#include <optional>
#include <string>
#include <string_view>

namespace sendflows {

// The proxy for a call to `url`, as CURLOPT_PROXY takes it ("host:port" or
// "http://host:port"); nullopt to connect directly.
std::optional<std::string> ProxyFor(const std::string& url);

// The pure parts of the Windows rules, for both systems.

// The https proxy of a Windows proxy list: "proxy:8080" serves every
// protocol; "http=p1:80;https=p2:443" one each (no "https=" entry: direct).
std::optional<std::string> HttpsProxyServer(std::string_view proxyList);

// Whether `host` is connected to directly by the bypass list ("<local>;
// *.scuola.it;10.*;intranet"): "<local>" names every host without a dot,
// "*" stands for any characters, a leading "." for any subdomain; case is
// ignored. The loopback addresses always go direct, unless "<-loopback>".
bool BypassesProxy(std::string_view bypassList, std::string_view host);

// The host of an address: "https://user@Host.it:8443/a" gives "host.it";
// "[::1]" keeps its brackets. "" when there is none.
std::string UrlHost(std::string_view url);

}  // namespace sendflows
