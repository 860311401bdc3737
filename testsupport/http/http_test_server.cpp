// The cpp-httplib backend of HttpTestServer.
#include "testsupport/http_test_server.h"

#include <httplib.h>
#include <strings.h>

#include <chrono>
#include <condition_variable>
#include <thread>

namespace testsupport {

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
    return {};
}

std::string RecordedRequest::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

struct HttpTestServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mu;
    mutable std::condition_variable cv;
    std::map<std::pair<std::string, std::string>, CannedResponse> canned;
    std::map<std::string, Handler> handlers;
    std::vector<RecordedRequest> log;

    void serve(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        auto q = req.target.find('?');
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        for (const auto& [k, v] : req.params)
            r.params.emplace(k, v);
        for (const auto& [k, v] : req.headers)
            r.headers.emplace_back(k, v);
        r.body = req.body;

        CannedResponse answer{404, "not found", "text/plain; charset=utf-8", {}};
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(mu);
            log.push_back(r);
            auto exact = canned.find({r.method, r.path});
            if (exact == canned.end()) exact = canned.find({"*", r.path});
            if (exact != canned.end()) {
                answer = exact->second;
            } else {
                std::size_t best = 0;
                for (const auto& [prefix, h] : handlers) {
                    if (r.path.rfind(prefix, 0) == 0 && (!handler || prefix.size() > best)) {
                        best = prefix.size();
                        handler = h;
                    }
                }
            }
        }
        cv.notify_all();
        if (handler) answer = handler(r);
        res.status = answer.status;
        for (const auto& [k, v] : answer.headers)
            res.set_header(k, v);
        res.set_content(answer.body, answer.contentType);
    }
};

HttpTestServer::HttpTestServer() : impl_(std::make_unique<Impl>()) {
    auto serve = [this](const httplib::Request& req, httplib::Response& res) { impl_->serve(req, res); };
    impl_->server.Get(".*", serve);
    impl_->server.Post(".*", serve);
    impl_->server.Put(".*", serve);
    impl_->server.Patch(".*", serve);
    impl_->server.Delete(".*", serve);
    impl_->server.Options(".*", serve);
}

HttpTestServer::~HttpTestServer() {
    stop();
}

bool HttpTestServer::start(int port) {
    if (impl_->thread.joinable()) return true;
    if (port == 0) {
        port_ = impl_->server.bind_to_any_port("127.0.0.1");
    } else {
        port_ = impl_->server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (port_ <= 0) {
        port_ = 0;
        return false;
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // stop() before the loop runs would be lost, so wait for it.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!impl_->server.is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->server.is_running();
}

void HttpTestServer::stop() {
    if (!impl_->thread.joinable()) return;
    impl_->server.stop();
    impl_->thread.join();
}

std::string HttpTestServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void HttpTestServer::setResponse(const std::string& method, const std::string& path,
                                 CannedResponse response) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->canned[{method, path}] = std::move(response);
}

void HttpTestServer::setHandler(const std::string& prefix, Handler handler) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->handlers[prefix] = std::move(handler);
}

std::vector<RecordedRequest> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->log;
}

std::size_t HttpTestServer::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->log.size();
}

void HttpTestServer::clearRequests() {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->log.clear();
}

bool HttpTestServer::waitForRequests(std::size_t count, double timeoutSeconds) const {
    std::unique_lock<std::mutex> lock(impl_->mu);
    return impl_->cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                              [&] { return impl_->log.size() >= count; });
}

}  // namespace testsupport
