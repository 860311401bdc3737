// The sign-in's loopback listener through real requests: any local program may connect to its port, so only
// the request that carries the sign-in's state ends the wait and hands its code to the caller; the others
// are refused with the page that says so while it goes on listening.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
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

struct Reply {
    int status = 0;  // 0: no answer
    std::string body;
};

const std::string kRefusedPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign-in</title></head><body><p>The sign-in "
    "answer did not match this request.</p></body></html>";
const std::string kSignedInPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign-in</title></head><body><p>Signed in. You "
    "can close this page.</p></body></html>";
const std::string kNotCompletedPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign-in</title></head><body><p>The sign-in "
    "was not completed.</p></body></html>";

int portOf(const LoopbackRedirect& r) {
    const std::string uri = r.redirectUri();  // http://127.0.0.1:PORT/
    return std::stoi(uri.substr(uri.rfind(':') + 1));
}

// A request as the browser sends it to the redirect address.
Reply ask(int port, const std::string& target, const std::string& method = "GET") {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    client.set_read_timeout(10);
    httplib::Result res =
        method == "GET" ? client.Get(target.c_str()) : client.Post(target.c_str(), "", "text/plain");
    if (!res) return {};
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << target;
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store") << target;
    return {res->status, res->body};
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

TEST_F(LoopbackListener, ListensOnTheLoopbackAddressOnly) {
    const std::string uri = redirect_.redirectUri();
    EXPECT_EQ(uri.rfind("http://127.0.0.1:", 0), 0u) << uri;
    EXPECT_EQ(uri.back(), '/');
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = inet_addr("127.0.0.2");
    addr.sin_port = htons(static_cast<uint16_t>(portOf(redirect_)));
    EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
}

TEST_F(LoopbackListener, RequestsWithoutTheStateAreRefusedAndTheRightOneIsWaitedFor) {
    wait(20);
    const int port = portOf(redirect_);
    // A connection that sends nothing holds up no other.
    int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(connect(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    struct Case {
        const char* target;
        const char* method;
    } refused[] = {{"/?state=other&code=theirs", "GET"},
                   {"/?code=theirs", "GET"},
                   {"/favicon.ico", "GET"},
                   {"/?state=the-stat", "GET"},
                   {"/?state=the-state+&code=theirs", "GET"},
                   {"/?state=the-state&code=theirs", "POST"}};
    for (const auto& c : refused) {
        Reply r = ask(port, c.target, c.method);
        EXPECT_EQ(r.status, 400) << c.method << " " << c.target;
        EXPECT_EQ(r.body, kRefusedPage) << c.method << " " << c.target;
    }
    // The state and the code as a browser brings them back: escaped, the state given first.
    Reply r = ask(port, "/?state=the%2Dstate&code=4%2F0Ab-c&state=other&scope=x");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, kSignedInPage);
    Outcome o = outcome();
    EXPECT_EQ(o.code, "4/0Ab-c");
    EXPECT_EQ(o.error, "");
    close(silent);
    // The listener is one-shot: once the code is handed over nothing answers on the port.
    EXPECT_EQ(ask(port, "/?state=the-state&code=again").status, 0);
}

TEST_F(LoopbackListener, TheRightStateWithoutACodeEndsTheSignInWithItsReason) {
    struct Case {
        const char* target;
        const char* reason;
    } cases[] = {{"/?state=the-state&error=access_denied", "the sign-in was refused"},
                 {"/?state=the-state&code=", "the sign-in gave no code"}};
    for (const auto& c : cases) {
        LoopbackRedirect redirect;
        ASSERT_TRUE(redirect.listen());
        std::promise<Outcome> done;
        redirect.waitForCode("the-state", 20, [&](std::string code, std::string error) {
            done.set_value({std::move(code), std::move(error)});
        });
        Reply r = ask(portOf(redirect), c.target);
        EXPECT_EQ(r.status, 400) << c.target;
        EXPECT_EQ(r.body, kNotCompletedPage) << c.target;
        auto f = done.get_future();
        ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.target;
        Outcome o = f.get();
        EXPECT_EQ(o.code, "") << c.target;
        EXPECT_EQ(o.error, c.reason) << c.target;
    }
}

TEST_F(LoopbackListener, ARequestBeforeTheWaitIsAnsweredOnceItBegins) {
    const int port = portOf(redirect_);
    auto early = std::async(std::launch::async, [port] { return ask(port, "/?state=the-state&code=early"); });
    EXPECT_EQ(early.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    wait(20);
    Reply r = early.get();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(outcome().code, "early");
}

TEST_F(LoopbackListener, RefusedRequestsDoNotOutlastTheSignInsTimeOut) {
    const auto start = std::chrono::steady_clock::now();
    wait(1.0);
    EXPECT_EQ(ask(portOf(redirect_), "/?state=other&code=theirs").status, 400);
    Outcome o = outcome();
    EXPECT_EQ(o.code, "");
    EXPECT_EQ(o.error, "the sign-in timed out");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 5.0);
}

TEST_F(LoopbackListener, CancelEndsTheWait) {
    wait(20);
    redirect_.cancel();
    Outcome o = outcome(3);
    EXPECT_EQ(o.code, "");
    EXPECT_EQ(o.error, "the sign-in was cancelled");
}

TEST_F(LoopbackListener, AWaitWithoutAStateEndsAtOnce) {
    redirect_.waitForCode("", 20, [this](std::string code, std::string error) {
        done_.set_value({std::move(code), std::move(error)});
    });
    EXPECT_EQ(outcome(3).error, "the sign-in has no state to check its answer by");
}

}  // namespace
}  // namespace calendar
