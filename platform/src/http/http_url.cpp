// Address rules and text coding of the HTTP client: which addresses may be requested, escaping, joining
// relative references, and multipart bodies.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <random>

#include "platform/http_client.h"

namespace platform {
namespace {

struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
    std::string part(CURLUPart which) const {
        char* out = nullptr;
        if (curl_url_get(h, which, &out, 0) != CURLUE_OK || !out) return {};
        std::string s(out);
        curl_free(out);
        return s;
    }
};

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [k, v] : headers) {
        if (k.size() == name.size() && strncasecmp(k.data(), name.data(), k.size()) == 0) return v;
    }
    return {};
}

bool isLoopbackHost(std::string_view host) {
    std::string h(host);
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
    if (strcasecmp(h.c_str(), "localhost") == 0) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, h.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

bool httpUrlAllowed(std::string_view url, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    UrlHandle u;
    if (!u.h || curl_url_set(u.h, CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return refuse("not a valid address");
    std::string scheme = u.part(CURLUPART_SCHEME);
    std::string host = u.part(CURLUPART_HOST);
    if (host.empty()) return refuse("the address has no host");
    if (scheme == "https") return true;
    if (scheme != "http") return refuse("only http and https addresses are requested");
    if (!isLoopbackHost(host)) return refuse("plain http is only used for loopback hosts; use https");
    return true;
}

std::string urlForDisplay(std::string_view url) {
    std::string_view shown = url.substr(0, url.find_first_of("?#"));
    // "scheme://user:password@host/..." loses what stands before the '@' of its authority.
    const std::size_t authority = shown.find("://");
    if (authority != std::string_view::npos) {
        const std::size_t start = authority + 3;
        const std::size_t end = std::min(shown.find('/', start), shown.size());
        const std::size_t at = shown.substr(start, end - start).rfind('@');
        if (at != std::string_view::npos)
            return std::string(shown.substr(0, start)) + std::string(shown.substr(start + at + 1));
    }
    return std::string(shown);
}

std::string urlEscape(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string urlUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        if (!out.empty()) out += '&';
        out += urlEscape(k);
        out += '=';
        out += urlEscape(v);
    }
    return out;
}

std::string resolveUrl(std::string_view base, std::string_view reference) {
    UrlHandle u;
    if (!u.h || curl_url_set(u.h, CURLUPART_URL, std::string(base).c_str(), 0) != CURLUE_OK) return {};
    if (curl_url_set(u.h, CURLUPART_URL, std::string(reference).c_str(), 0) != CURLUE_OK) return {};
    return u.part(CURLUPART_URL);
}

MultipartBody makeMultipartRelated(const std::vector<MultipartPart>& parts) {
    std::random_device rd;
    std::string boundary;
    for (;;) {
        boundary = "part-";
        for (int i = 0; i < 4; ++i) {
            char buf[9];
            snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
            boundary += buf;
        }
        bool clash = false;
        for (const auto& p : parts)
            clash = clash || p.data.find(boundary) != std::string::npos;
        if (!clash) break;
    }
    MultipartBody out;
    out.contentType = "multipart/related; boundary=" + boundary;
    for (const auto& p : parts) {
        out.body += "--" + boundary + "\r\nContent-Type: " + p.contentType + "\r\n\r\n";
        out.body += p.data;
        out.body += "\r\n";
    }
    out.body += "--" + boundary + "--\r\n";
    return out;
}

}  // namespace platform
