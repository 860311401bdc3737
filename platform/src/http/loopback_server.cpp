// LoopbackServer over cpp-httplib: every request, whatever its method or path, goes to the handler before
// the library's routing, so the library only reads requests and writes answers.
#include "platform/loopback_server.h"

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace platform {

std::string LoopbackRequest::field(const std::string& name) const {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

std::map<std::string, std::string> loopbackQuery(const std::string& target) {
    std::map<std::string, std::string> out;
    auto q = target.find('?');
    if (q == std::string::npos) return out;
    std::string query = target.substr(q + 1);
    std::size_t start = 0;
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        std::string pair = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        auto eq = pair.find('=');
        std::string key = pair.substr(0, eq), value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        for (auto* s : {&key, &value})
            for (auto& c : *s)
                if (c == '+') c = ' ';
        out.emplace(urlUnescape(key), urlUnescape(value));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    std::mutex mu;  // start() and stop()
    int port = 0;
    bool started = false;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {}

LoopbackServer::~LoopbackServer() {
    stop();
}

bool LoopbackServer::start(Handler handler, std::string* error) {
    std::lock_guard lock(impl_->mu);
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (impl_->started) return fail("the loopback server was started before");
    httplib::Server& server = impl_->server;
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(kIdleSeconds);
    server.set_read_timeout(kIdleSeconds);
    server.set_write_timeout(kIdleSeconds);
    server.set_pre_routing_handler(
        [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
            LoopbackRequest request{req.method, req.path, loopbackQuery(req.target)};
            LoopbackResponse answer = handler(request);
            res.status = answer.status;
            for (const auto& [name, value] : answer.headers)
                res.set_header(name.c_str(), value);
            res.set_content(answer.body, answer.contentType.c_str());
            return httplib::Server::HandlerResponse::Handled;
        });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return fail("cannot listen on 127.0.0.1");
    impl_->port = port;
    impl_->started = true;
    impl_->thread = std::thread([&server] { server.listen_after_bind(); });
    // stop() ends the serving only once it has begun.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

int LoopbackServer::port() const {
    return impl_->port;
}

void LoopbackServer::stop() {
    std::lock_guard lock(impl_->mu);
    if (!impl_->thread.joinable()) return;
    impl_->server.stop();
    impl_->thread.join();
}

}  // namespace platform
