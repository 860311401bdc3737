// LoopbackServer: a small HTTP server for answers that come back to this program through the user's browser
// (a sign-in's redirect). It listens on 127.0.0.1 only, on a port the system chooses, and hands each request
// to the caller's handler on a thread of the server; the handler's answer is sent and the connection closed
// (one request a connection). Any local program may connect, so no connection may hold the server up: one
// that sends nothing, or stalls in the middle of its request, for kIdleSeconds is dropped.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/http_client.h"

namespace platform {

struct LoopbackRequest {
    std::string method;  // as sent: "GET", "POST", ...
    std::string path;    // the target before its query, unescaped
    // The query's fields, unescaped, '+' read as a blank; of a name given twice the first counts.
    std::map<std::string, std::string> query;

    bool has(const std::string& name) const { return query.count(name) != 0; }
    // "" when the field is absent.
    std::string field(const std::string& name) const;
};

struct LoopbackResponse {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    HttpHeaders headers;  // further headers of the answer
};

class LoopbackServer {
  public:
    static constexpr int kIdleSeconds = 2;

    // Called on the server's threads, possibly for several requests at once.
    using Handler = std::function<LoopbackResponse(const LoopbackRequest&)>;

    LoopbackServer();
    ~LoopbackServer();  // stop()
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Binds 127.0.0.1 on a free port and serves requests to `handler` until stop(). False, with the reason,
    // when no port can be had or the server was started before.
    bool start(Handler handler, std::string* error = nullptr);
    // The bound port; 0 before start().
    int port() const;
    // Takes no more connections and returns once no request is being handled. Later calls do nothing.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The query of a request target ("/path?a=1&b=2"), read as LoopbackRequest::query is.
std::map<std::string, std::string> loopbackQuery(const std::string& target);

}  // namespace platform
