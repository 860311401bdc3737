// HttpFetcher: asynchronous requests for callers that live on one thread (the main loop). Each request runs
// on a worker thread of its own; the answer travels back through the caller's delivery function.
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/http_client.h"

namespace platform {

struct HttpFetcher::Shared {
    std::mutex mu;
    bool alive = true;
    int inFlight = 0;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::thread> workers;
    // Workers that have finished their job and wait to be joined.
    std::vector<std::uint64_t> finished;
};

HttpFetcher::HttpFetcher(std::shared_ptr<HttpClient> client, Deliver deliver)
    : client_(std::move(client)), deliver_(std::move(deliver)), shared_(std::make_shared<Shared>()) {}

HttpFetcher::~HttpFetcher() {
    std::map<std::uint64_t, std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(shared_->mu);
        shared_->alive = false;
        workers.swap(shared_->workers);
    }
    for (auto& [id, w] : workers)
        w.join();
}

void HttpFetcher::fetch(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    std::lock_guard<std::mutex> lock(shared_->mu);
    for (std::uint64_t id : shared_->finished) {
        auto it = shared_->workers.find(id);
        if (it == shared_->workers.end()) continue;
        it->second.join();
        shared_->workers.erase(it);
    }
    shared_->finished.clear();
    ++shared_->inFlight;
    std::uint64_t id = shared_->nextId++;
    std::shared_ptr<Shared> shared = shared_;
    std::shared_ptr<HttpClient> client = client_;
    Deliver deliver = deliver_;
    shared_->workers.emplace(id, std::thread([id, shared, client, deliver, request = std::move(request),
                                              done = std::move(done)]() mutable {
                                 auto response = std::make_shared<HttpResponse>(client->send(request));
                                 bool alive;
                                 {
                                     std::lock_guard<std::mutex> lock(shared->mu);
                                     alive = shared->alive;
                                 }
                                 if (alive)
                                     deliver([shared, response, done = std::move(done)] {
                                         {
                                             std::lock_guard<std::mutex> lock(shared->mu);
                                             if (!shared->alive) return;
                                             --shared->inFlight;
                                         }
                                         if (done) done(*response);
                                     });
                                 std::lock_guard<std::mutex> lock(shared->mu);
                                 shared->finished.push_back(id);
                             }));
}

int HttpFetcher::inFlight() const {
    std::lock_guard<std::mutex> lock(shared_->mu);
    return shared_->inFlight;
}

}  // namespace platform
