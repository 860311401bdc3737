// HttpTestServer: a small HTTP server for tests and local stand-ins of web services. It listens on
// 127.0.0.1 only, on a free port, serves canned answers by method and path (or a handler for a path
// prefix), and records every request it is sent.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct RecordedRequest {
    std::string method;
    std::string path;                                // without the query
    std::string query;                               // the raw query, without "?"
    std::multimap<std::string, std::string> params;  // decoded query (and form) parameters
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string header(const std::string& name) const;  // case-insensitive; empty when absent
    std::string param(const std::string& name) const;   // first value; empty when absent
};

struct CannedResponse {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers = {};
};

class HttpTestServer {
  public:
    using Handler = std::function<CannedResponse(const RecordedRequest&)>;

    HttpTestServer();
    // Stops listening and waits for the server thread.
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Starts listening on 127.0.0.1; port 0 takes a free one. Answers whether it listens.
    bool start(int port = 0);
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;

    // The same answer to every request of that method ("*": any) and exact path.
    void setResponse(const std::string& method, const std::string& path, CannedResponse response);
    // A handler for every request whose path starts with `prefix`; the longest matching prefix wins, and an
    // exact canned answer comes before any handler. Unmatched requests get 404.
    void setHandler(const std::string& prefix, Handler handler);

    std::vector<RecordedRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();
    // Waits until at least `count` requests were recorded or the time-out passes.
    bool waitForRequests(std::size_t count, double timeoutSeconds) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

}  // namespace testsupport
