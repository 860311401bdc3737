// The loopback server through real requests: what reaches the handler, what the browser gets back, that it
// answers on 127.0.0.1 only, that a connection which sends nothing holds nobody up, and that stop() ends it.
#include "platform/loopback_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace platform {
namespace {

int connectTo(const char* address, int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = inet_addr(address);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class LoopbackServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start([this](const LoopbackRequest& request) {
            std::lock_guard lock(mu_);
            seen_.push_back(request);
            LoopbackResponse answer;
            answer.status = request.field("status").empty() ? 200 : std::stoi(request.field("status"));
            answer.body = "<p>" + request.field("say") + "</p>";
            answer.headers = {{"Cache-Control", "no-store"}};
            return answer;
        }));
        ASSERT_GT(server_.port(), 0);
    }
    std::vector<LoopbackRequest> seen() {
        std::lock_guard lock(mu_);
        return seen_;
    }

    LoopbackServer server_;
    std::mutex mu_;
    std::vector<LoopbackRequest> seen_;
};

TEST_F(LoopbackServerTest, TheHandlerSeesTheRequestAndTheBrowserItsAnswer) {
    httplib::Client client("127.0.0.1", server_.port());
    client.set_url_encode(false);  // the target as a browser sends it
    auto res = client.Get("/back/here?say=hello+there%21&status=400&say=second&flag");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(res->body, "<p>hello there!</p>");
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(res->get_header_value("Connection"), "close");

    auto post = client.Post("/?say=posted", "ignored", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->body, "<p>posted</p>");

    auto requests = seen();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/back/here");
    // The first of a repeated field counts; a field without a value is there, empty.
    EXPECT_EQ(requests[0].query,
              (std::map<std::string, std::string>{{"say", "hello there!"}, {"status", "400"}, {"flag", ""}}));
    EXPECT_TRUE(requests[0].has("flag"));
    EXPECT_FALSE(requests[0].has("missing"));
    EXPECT_EQ(requests[1].method, "POST");
}

TEST(LoopbackQuery, FieldsAreReadWhole) {
    struct Case {
        const char* target;
        std::map<std::string, std::string> query;
    } cases[] = {
        {"/", {}},
        {"/?", {{"", ""}}},
        {"/?code=4/0Ab%2Bc=d&state=x", {{"code", "4/0Ab+c=d"}, {"state", "x"}}},
        {"/?a=%E2%82%AC&b=+x+", {{"a", "\xE2\x82\xAC"}, {"b", " x "}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loopbackQuery(c.target), c.query) << c.target;
}

TEST_F(LoopbackServerTest, AnswersOnTheLoopbackAddressOnly) {
    int fd = connectTo("127.0.0.1", server_.port());
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
    // Another address of the loopback interface reaches a socket bound to every address, not this one.
    fd = connectTo("127.0.0.2", server_.port());
    EXPECT_LT(fd, 0);
    if (fd >= 0) close(fd);
}

TEST_F(LoopbackServerTest, ASilentConnectionHoldsUpNoOtherAndStopEndsTheServer) {
    int silent = connectTo("127.0.0.1", server_.port());
    ASSERT_GE(silent, 0);
    httplib::Client client("127.0.0.1", server_.port());
    client.set_read_timeout(5);
    auto res = client.Get("/?say=through");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "<p>through</p>");

    const auto start = std::chrono::steady_clock::now();
    server_.stop();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, LoopbackServer::kIdleSeconds + 1.5);  // the silent connection is dropped, not waited for
    EXPECT_LT(connectTo("127.0.0.1", server_.port()), 0);
    server_.stop();  // again: nothing to do
    close(silent);
}

TEST(LoopbackServer, StartsOnce) {
    LoopbackServer server;
    EXPECT_EQ(server.port(), 0);
    ASSERT_TRUE(server.start([](const LoopbackRequest&) { return LoopbackResponse{}; }));
    std::string error;
    EXPECT_FALSE(server.start([](const LoopbackRequest&) { return LoopbackResponse{}; }, &error));
    EXPECT_EQ(error, "the loopback server was started before");
}

}  // namespace
}  // namespace platform
