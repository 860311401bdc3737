// The sign-in's loopback listener: any local program may connect to its port, so only the request that
// carries the sign-in's state ends the wait; the others are refused while it goes on listening.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "calendar/oauth.h"

namespace calendar {
namespace {

struct Outcome {
    std::string code, error;
};

int connectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int portOf(const LoopbackRedirect& r) {
    const std::string uri = r.redirectUri();  // http://127.0.0.1:PORT/
    return std::stoi(uri.substr(uri.rfind(':') + 1));
}

// Sends a request and answers the status line of the reply.
std::string ask(int port, const std::string& target) {
    int fd = connectTo(port);
    if (fd < 0) return "no connection";
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buf[1024];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
        reply.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return reply.substr(0, reply.find("\r\n"));
}

class LoopbackListener : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(redirect_.listen()); }
    void wait(double seconds) {
        redirect_.waitForCode("the-state", seconds, [this](std::string code, std::string error) {
            done_.set_value({std::move(code), std::move(error)});
        });
    }
    Outcome outcome(double seconds = 10) {
        auto f = done_.get_future();
        if (f.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready)
            return {"", "no outcome"};
        return f.get();
    }

    LoopbackRedirect redirect_;
    std::promise<Outcome> done_;
};

TEST_F(LoopbackListener, RequestsWithoutTheStateAreRefusedAndTheRightOneIsWaitedFor) {
    wait(20);
    const int port = portOf(redirect_);
    // A connection that sends nothing holds up no other.
    int silent = connectTo(port);
    ASSERT_GE(silent, 0);
    struct Case {
        const char* target;
    } refused[] = {{"/?state=other&code=theirs"}, {"/?code=theirs"}, {"/favicon.ico"}, {"/?state=the-stat"}};
    for (const auto& c : refused)
        EXPECT_EQ(ask(port, c.target), "HTTP/1.1 400 Bad Request") << c.target;
    EXPECT_EQ(ask(port, "/?state=the-state&code=ours"), "HTTP/1.1 200 OK");
    Outcome o = outcome();
    EXPECT_EQ(o.code, "ours");
    EXPECT_EQ(o.error, "");
    close(silent);
}

TEST_F(LoopbackListener, TheRightStateWithoutACodeEndsTheSignInWithItsReason) {
    wait(20);
    EXPECT_EQ(ask(portOf(redirect_), "/?state=the-state&error=access_denied"), "HTTP/1.1 400 Bad Request");
    Outcome o = outcome();
    EXPECT_EQ(o.code, "");
    EXPECT_EQ(o.error, "the sign-in was refused");
}

TEST_F(LoopbackListener, RefusedRequestsDoNotOutlastTheSignInsTimeOut) {
    const auto start = std::chrono::steady_clock::now();
    wait(1.0);
    EXPECT_EQ(ask(portOf(redirect_), "/?state=other&code=theirs"), "HTTP/1.1 400 Bad Request");
    Outcome o = outcome();
    EXPECT_EQ(o.error, "the sign-in timed out");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 5.0);
}

TEST_F(LoopbackListener, CancelEndsTheWait) {
    wait(20);
    redirect_.cancel();
    EXPECT_EQ(outcome().error, "the sign-in was cancelled");
}

}  // namespace
}  // namespace calendar
