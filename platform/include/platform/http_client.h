// HttpClient: requests to web services over libcurl. One request is sent on the calling thread and blocks it
// until the answer, a time-out or a transport failure. The transport rules are fixed for every caller: plain
// http only to loopback hosts (the test servers), https elsewhere with certificate and host checks, no
// cookies, redirects followed only to addresses that pass the same rules. Retries are bounded and only for
// answers a retry can mend (no answer, 408, 429 and 5xx).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    // Sent as the body of methods other than GET and HEAD (an empty body is sent as Content-Length: 0).
    std::string body;
    // Whole-request time-out; the connection phase is bounded by the smaller of this and connectSeconds.
    double timeoutSeconds = 60.0;
    double connectSeconds = 15.0;
    // Empty: no User-Agent header.
    std::string userAgent;
    // Tries in all, at least one.
    int maxTries = 1;
    bool followRedirects = true;
    // An answer larger than this fails instead of filling memory.
    std::size_t maxResponseBytes = 64u << 20;
};

struct HttpResponse {
    // The HTTP status of the final answer; 0 when none arrived.
    long status = 0;
    HttpHeaders headers;
    std::string body;
    // Empty when an answer arrived; otherwise why not (refused address, time-out, transport error).
    std::string error;
    // The address that gave the final answer (after redirects).
    std::string url;
    int tries = 0;

    bool received() const { return error.empty(); }
    bool success() const { return error.empty() && status >= 200 && status < 300; }
    // The value of the first header of that name (case-insensitive), or empty.
    std::string header(std::string_view name) const;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

// The libcurl client. Thread-safe: every send uses its own handle.
class CurlHttpClient : public HttpClient {
  public:
    CurlHttpClient();
    HttpResponse send(const HttpRequest& request) override;
};

// The process's client, made on first use; tests may replace it (null restores the real one).
std::shared_ptr<HttpClient> sharedHttpClient();
void setSharedHttpClient(std::shared_ptr<HttpClient> client);

// Whether an address may be requested: http or https with a host; http only when the host is loopback
// (127.0.0.0/8, ::1 or "localhost"). `why` gets the reason of a refusal.
bool httpUrlAllowed(std::string_view url, std::string* why = nullptr);
bool isLoopbackHost(std::string_view host);
// An address as logs and messages show it: without its query and fragment, which may carry codes and
// tokens, and without a user name or password.
std::string urlForDisplay(std::string_view url);

// Percent-escapes everything except A-Z a-z 0-9 - . _ ~ (a query value or a path segment).
std::string urlEscape(std::string_view text);
// The inverse; '+' stays '+'. Bad escapes are kept as they stand.
std::string urlUnescape(std::string_view text);
// "k1=v1&k2=v2" with both sides escaped, in the given order.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);
// `base` joined to a relative reference (as a browser resolves a link); empty when either is unusable.
std::string resolveUrl(std::string_view base, std::string_view reference);

// A multipart/related body (metadata part, then content parts), as upload APIs take it.
struct MultipartPart {
    std::string contentType;
    std::string data;
};
struct MultipartBody {
    std::string contentType;  // "multipart/related; boundary=..."
    std::string body;
};
// The boundary is random and checked against every part's data.
MultipartBody makeMultipartRelated(const std::vector<MultipartPart>& parts);

// Sends on a worker thread and runs `done` with the answer through `deliver` (typically a post to the
// main loop). The fetcher's destructor waits for the requests in flight; their answers are then dropped.
class HttpFetcher {
  public:
    using Deliver = std::function<void(std::function<void()>)>;
    HttpFetcher(std::shared_ptr<HttpClient> client, Deliver deliver);
    ~HttpFetcher();
    HttpFetcher(const HttpFetcher&) = delete;
    HttpFetcher& operator=(const HttpFetcher&) = delete;

    void fetch(HttpRequest request, std::function<void(const HttpResponse&)> done);
    HttpClient& client() { return *client_; }
    // Requests sent and not yet delivered.
    int inFlight() const;

  private:
    struct Shared;
    std::shared_ptr<HttpClient> client_;
    Deliver deliver_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform
