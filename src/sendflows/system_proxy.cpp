/*
 * Decides, from plain strings alone, whether an https call goes through a proxy. HttpsProxyServer
 * picks a server from a proxy list, UrlHost cuts the host out of an address, and BypassesProxy
 * tests such a host against a bypass list. Both lists are split by Entries, and hosts are
 * lower-cased before they are compared.
 */
#include "sendflows/system_proxy.h"

#include <vector>

#include "platform/text/encoding.h"

namespace sendflows {
namespace {

// Windows separates the entries of both lists with ";", and tolerates blanks.
std::vector<std::string> Entries(std::string_view list) {
    std::vector<std::string> entries;
    std::string entry;
    for (const char c : list) {
        if (c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!entry.empty()) entries.push_back(std::move(entry));
            // A moved-from string has an unspecified value, so it is emptied before reuse.
            entry.clear();
        } else {
            entry += c;
        }
    }
    if (!entry.empty()) entries.push_back(std::move(entry));
    return entries;
}

// "*" matches any run of characters, itself included.
bool Matches(std::string_view pattern, std::string_view text) {
    // star is the last "*" seen and resume the text position where its run ends. On a mismatch the
    // run grows by one character and the rest is tried again: "*.it" on "a.it.it" matches ".it" at
    // 1, finds text left over, and succeeds at 4.
    size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The host part of a bypass entry: without a scheme, and without a port
// unless it is an IPv6 address, whose colons are its own.
std::string EntryHost(std::string entry) {
    const size_t scheme = entry.find("://");
    if (scheme != std::string::npos) entry.erase(0, scheme + 3);
    const size_t colon = entry.rfind(':');
    if (colon != std::string::npos && entry.find(':') == colon) entry.erase(colon);
    return entry;
}

}  // namespace

std::optional<std::string> HttpsProxyServer(std::string_view proxyList) {
    std::optional<std::string> everyProtocol;
    for (const std::string& entry : Entries(proxyList)) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            // Only a fallback, as a later "https=" entry wins: "proxy:8080;https=p2:443" gives
            // "p2:443".
            if (!everyProtocol) everyProtocol = entry;
        } else if (platform::AsciiLower(entry.substr(0, equals)) == "https" && equals + 1 < entry.size()) {
            return entry.substr(equals + 1);
        }
    }
    return everyProtocol;
}

bool BypassesProxy(std::string_view bypassList, std::string_view host) {
    const std::string name = platform::AsciiLower(host);
    const std::vector<std::string> entries = Entries(platform::AsciiLower(bypassList));
    // "<-loopback>" may stand anywhere in the list, so the whole list is searched before the
    // loopback rule applies.
    bool loopbackToo = true;
    for (const std::string& entry : entries) loopbackToo = loopbackToo && entry != "<-loopback>";
    if (loopbackToo && IsLoopback(name)) return true;
    for (const std::string& entry : entries) {
        if (entry == "<local>") {
            // An IPv6 address has no dot either; its colons keep it from passing for a local name.
            if (name.find('.') == std::string::npos && name.find(':') == std::string::npos) return true;
            continue;
        }
        const std::string pattern = EntryHost(entry);
        if (pattern.empty()) continue;
        if (Matches(pattern, name) || (pattern[0] == '.' && Matches("*" + pattern, name))) return true;
    }
    return false;
}

std::string UrlHost(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return "";
    std::string_view rest = url.substr(scheme + 3);
    // The path goes first, so that an "@" inside it is not taken for the end of the user name.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const size_t at = rest.rfind('@');
    if (at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (!rest.empty() && rest[0] == '[') return platform::AsciiLower(rest.substr(0, rest.find(']') + 1));
    return platform::AsciiLower(rest.substr(0, rest.find(':')));
}

}  // namespace sendflows
