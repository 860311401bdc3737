// The libcurl backend of HttpClient: one easy handle per attempt, redirects followed here so that every hop
// passes the address rules, bounded retries with a short back-off.
#include <curl/curl.h>
#include <strings.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/http_client.h"

namespace platform {
namespace {

constexpr int kMaxRedirects = 10;

struct Transfer {
    HttpResponse* response;
    std::size_t limit;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->response->body.size() + n > t->limit) {
        t->tooLarge = true;
        return 0;
    }
    t->response->body.append(data, n);
    return n;
}

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    // Each status line (an interim 100 answer, then the real one) starts a new header set.
    if (line.rfind("HTTP/", 0) == 0) {
        t->response->headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
        t->response->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return n;
}

bool sameOrigin(const std::string& a, const std::string& b) {
    auto origin = [](const std::string& url) {
        CURLU* h = curl_url();
        std::string out;
        if (h && curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
            for (CURLUPart p : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
                char* v = nullptr;
                if (curl_url_get(h, p, &v, CURLU_DEFAULT_PORT) == CURLUE_OK && v) {
                    out += v;
                    curl_free(v);
                }
                out += '|';
            }
        }
        curl_url_cleanup(h);
        return out;
    };
    return origin(a) == origin(b);
}

// One exchange without redirects or retries.
HttpResponse exchange(const HttpRequest& req, bool* permanent) {
    HttpResponse resp;
    *permanent = false;
    resp.url = req.url;
    std::string why;
    if (!httpUrlAllowed(req.url, &why)) {
        *permanent = true;
        resp.error = why + ": " + urlForDisplay(req.url);
        return resp;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        resp.error = "the HTTP transport could not be set up";
        return resp;
    }
    Transfer t{&resp, req.maxResponseBytes};
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& [k, v] : req.headers)
        headers = curl_slist_append(headers, (k + ": " + v).c_str());
    // No "Expect: 100-continue" round trip before a body.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    long total = static_cast<long>(req.timeoutSeconds * 1000.0);
    long connect = static_cast<long>(std::min(req.timeoutSeconds, req.connectSeconds) * 1000.0);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, total));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, connect));
    if (!req.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, req.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    if (req.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (req.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.data());
        if (req.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }

    CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resp.status);
    } else {
        resp.status = 0;
        resp.headers.clear();
        resp.body.clear();
        *permanent = t.tooLarge || rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL;
        resp.error = t.tooLarge
                         ? "the answer is larger than " + std::to_string(req.maxResponseBytes) + " bytes"
                         : std::string(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return resp;
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool retryable(const HttpResponse& r, bool permanent) {
    if (permanent) return false;
    if (!r.received()) return true;
    return r.status == 408 || r.status == 429 || r.status >= 500;
}

HttpResponse sendFollowing(HttpRequest req, bool* permanent) {
    HttpResponse resp;
    for (int hop = 0;; ++hop) {
        resp = exchange(req, permanent);
        if (!req.followRedirects || !resp.received() || !isRedirect(resp.status)) return resp;
        std::string location = resp.header("Location");
        if (location.empty()) return resp;
        if (hop == kMaxRedirects) {
            *permanent = true;
            resp.error = "too many redirects";
            resp.status = 0;
            return resp;
        }
        std::string next = resolveUrl(req.url, location);
        if (next.empty()) {
            *permanent = true;
            resp.error = "bad redirect address: " + urlForDisplay(location);
            resp.status = 0;
            return resp;
        }
        // A credential is only sent back to the origin that was given it.
        if (!sameOrigin(req.url, next)) {
            std::erase_if(req.headers, [](const auto& h) {
                return strcasecmp(h.first.c_str(), "Authorization") == 0 ||
                       strcasecmp(h.first.c_str(), "Cookie") == 0;
            });
        }
        if (resp.status == 303 || ((resp.status == 301 || resp.status == 302) && req.method == "POST")) {
            req.method = "GET";
            req.body.clear();
        }
        req.url = next;
    }
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttpClient::send(const HttpRequest& request) {
    int tries = std::max(1, request.maxTries);
    HttpResponse resp;
    for (int i = 1; i <= tries; ++i) {
        bool permanent = false;
        resp = sendFollowing(request, &permanent);
        resp.tries = i;
        if (i == tries || !retryable(resp, permanent)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100 << (i - 1)));
    }
    return resp;
}

namespace {
std::mutex gSharedMu;
std::shared_ptr<HttpClient> gShared;
}  // namespace

std::shared_ptr<HttpClient> sharedHttpClient() {
    std::lock_guard<std::mutex> lock(gSharedMu);
    if (!gShared) gShared = std::make_shared<CurlHttpClient>();
    return gShared;
}

void setSharedHttpClient(std::shared_ptr<HttpClient> client) {
    std::lock_guard<std::mutex> lock(gSharedMu);
    gShared = std::move(client);
}

}  // namespace platform
