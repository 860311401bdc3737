// The HTTP client against the local test server: methods and bodies, the address rules, redirects,
// cookies, retries, time-outs and the asynchronous fetcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/http_client.h"
#include "platform/main_loop.h"
#include "testsupport/http_test_server.h"

namespace platform {
namespace {

using testsupport::CannedResponse;
using testsupport::HttpTestServer;
using testsupport::RecordedRequest;

// GoogleTest builds a new fixture for each test, so recorded requests, canned answers and client
// state never carry over. The fatal assertion in SetUp keeps the test body from running without a
// server.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }
    // The path is joined to the base address as it stands, so it has to begin with a slash. Tests
    // change the returned request where they need another method, limit or time-out.
    HttpRequest get(const std::string& path) {
        HttpRequest r;
        r.url = server_.baseUrl() + path;
        r.timeoutSeconds = 10;
        return r;
    }
    HttpTestServer server_;
    CurlHttpClient client_;
};

TEST(HttpUrlRules, PlainHttpOnlyForLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.org/a", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.9.3.1/x", true},
        {"http://localhost/x", true},
        {"http://LOCALHOST:1/x", true},
        {"http://[::1]:99/x", true},
        {"http://example.org/a", false},
        {"http://128.0.0.1/a", false},
        {"http://localhost.example.org/a", false},
        {"http://127.0.0.1.example.org/a", false},
        {"ftp://127.0.0.1/a", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(httpUrlAllowed(c.url, &why), c.allowed) << c.url;
        // A reason is required only on refusal; what an allowed address leaves in the string is
        // not checked.
        if (!c.allowed) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

// Messages show an address without what its query, fragment or user part may carry (codes, tokens).
TEST(HttpUrlText, AddressesAreShownWithoutQueryFragmentOrUser) {
    // An @ counts as the end of a user part only before the first slash of the path, so a@b in a
    // path stays while user:pw@ goes.
    const std::pair<const char*, const char*> cases[] = {
        {"http://evil.example.org/cb?code=secret&state=s", "http://evil.example.org/cb"},
        {"https://a.example.org/p#access_token=t", "https://a.example.org/p"},
        {"https://user:pw@a.example.org/p?x=1", "https://a.example.org/p"},
        {"https://a.example.org/p/q", "https://a.example.org/p/q"},
        {"https://a.example.org/a@b?c", "https://a.example.org/a@b"},
        {"/relative?code=secret", "/relative"},
    };
    for (const auto& [url, shown] : cases)
        EXPECT_EQ(urlForDisplay(url), shown) << url;
}

// Letters, digits and - . _ ~ stay as they are and other bytes become %XX, one by one, so a
// three-byte UTF-8 character gives three escapes. A space becomes %20, not a plus sign, and
// unescaping likewise leaves a plus alone.
TEST(HttpUrlText, EscapeAndUnescape) {
    EXPECT_EQ(urlEscape("a&b=c#d"), "a%26b%3Dc%23d");
    EXPECT_EQ(urlEscape("A-z0.9_~ /+"), "A-z0.9_~%20%2F%2B");
    EXPECT_EQ(urlEscape("\xE4\xB8\xAD"), "%E4%B8%AD");
    // The cut-off %2 at the end is kept as text instead of failing. The expected literal is split
    // because a hex escape swallows the hex digits after it: the a would otherwise become part of
    // \xAD.
    EXPECT_EQ(urlUnescape("%E4%B8%ADa+b%2"),
              "\xE4\xB8\xAD"
              "a+b%2");
    EXPECT_EQ(urlUnescape("%zz%41"), "%zzA");
    // Names and values are escaped before they are joined, so the & in k& and the lone = cannot be
    // taken for separators.
    EXPECT_EQ(formEncode({{"q", "x y"}, {"k&", "="}}), "q=x%20y&k%26=%3D");
}

// A bare name replaces the last path segment and drops the base's query, a leading slash replaces
// the whole path but keeps host and port, and a full address wins outright. A base that cannot be
// parsed gives an empty string.
TEST(HttpUrlText, ResolvesReferences) {
    EXPECT_EQ(resolveUrl("http://127.0.0.1:5/a/b?x=1", "c"), "http://127.0.0.1:5/a/c");
    EXPECT_EQ(resolveUrl("http://127.0.0.1:5/a/b", "/z?q=2"), "http://127.0.0.1:5/z?q=2");
    EXPECT_EQ(resolveUrl("http://127.0.0.1:5/a", "https://example.org/p"), "https://example.org/p");
    EXPECT_EQ(resolveUrl("nonsense", "/x"), "");
}

TEST(HttpMultipart, PartsInOrderWithAFreshBoundary) {
    // The second part ends in a line break and two dashes, which is how a delimiter begins. It has
    // to come through unchanged, since only the full boundary ends a part.
    MultipartBody m =
        makeMultipartRelated({{"application/json", "{\"title\":\"a\"}"}, {"image/png", "PNG\r\n--"}});
    const std::string prefix = "multipart/related; boundary=";
    ASSERT_EQ(m.contentType.rfind(prefix, 0), 0u);
    // The boundary is not known beforehand, so it is read from the content type and used to build
    // the expected body. The closing delimiter differs from the others by its two trailing dashes.
    std::string b = m.contentType.substr(prefix.size());
    EXPECT_EQ(m.body, "--" + b + "\r\nContent-Type: application/json\r\n\r\n{\"title\":\"a\"}\r\n--" + b +
                          "\r\nContent-Type: image/png\r\n\r\nPNG\r\n--\r\n--" + b + "--\r\n");
}

TEST_F(HttpClientTest, GetSendsAgentAndHeadersAndReadsTheAnswer) {
    server_.setResponse("GET", "/page",
                        {200, "hello \xE4\xB8\xAD", "text/html; charset=utf-8", {{"X-One", "1"}}});
    HttpRequest r = get("/page?q=a%26b");
    r.userAgent = "Agent/1.0";
    r.headers = {{"Accept-Language", "en"}};
    HttpResponse resp = client_.send(r);
    ASSERT_TRUE(resp.success()) << resp.error;
    EXPECT_EQ(resp.status, 200);
    EXPECT_EQ(resp.body, "hello \xE4\xB8\xAD");
    // The server sent X-One, so finding it as x-one shows that header lookup ignores case.
    EXPECT_EQ(resp.header("x-one"), "1");
    EXPECT_EQ(resp.header("content-type"), "text/html; charset=utf-8");
    auto reqs = server_.requests();
    // This has to be fatal, as the lines below index the first request.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].path, "/page");
    // The recorded query keeps its escapes, while param decodes them: a%26b is read as a&b.
    EXPECT_EQ(reqs[0].query, "q=a%26b");
    EXPECT_EQ(reqs[0].param("q"), "a&b");
    EXPECT_EQ(reqs[0].header("User-Agent"), "Agent/1.0");
    EXPECT_EQ(reqs[0].header("Accept-Language"), "en");
}

TEST_F(HttpClientTest, MethodsCarryTheirBodies) {
    // Handlers match by path prefix, so the one for / also answers /items. It echoes method and
    // body, which lets the response prove what arrived.
    server_.setHandler("/", [](const RecordedRequest& r) {
        return CannedResponse{201, r.method + ":" + r.body, "text/plain", {}};
    });
    for (const char* method : {"POST", "PUT", "PATCH", "DELETE"}) {
        HttpRequest r = get("/items");
        r.method = method;
        r.body = std::string("{\"m\":\"") + method + "\"}";
        r.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer t"}};
        HttpResponse resp = client_.send(r);
        ASSERT_TRUE(resp.received()) << method << ": " << resp.error;
        EXPECT_EQ(resp.status, 201);
        EXPECT_EQ(resp.body, std::string(method) + ":" + r.body);
        // send returns only once the answer is in, so the last recorded request is the one just
        // made.
        RecordedRequest seen = server_.requests().back();
        EXPECT_EQ(seen.method, method);
        EXPECT_EQ(seen.header("Content-Type"), "application/json");
        EXPECT_EQ(seen.header("Authorization"), "Bearer t");
        // A header that was not sent reads as empty. libcurl can add Expect: 100-continue by
        // itself, which holds the body back until the server reacts.
        EXPECT_EQ(seen.header("Expect"), "");
    }
    HttpRequest empty = get("/items");
    empty.method = "POST";
    EXPECT_EQ(client_.send(empty).body, "POST:");
}

TEST_F(HttpClientTest, RefusedAddressesSendNothing) {
    for (const char* url : {"http://example.org/", "ftp://127.0.0.1/", "gopher://x"}) {
        HttpRequest r;
        r.url = url;
        r.maxTries = 3;
        HttpResponse resp = client_.send(r);
        EXPECT_FALSE(resp.received()) << url;
        EXPECT_EQ(resp.status, 0);
        // Three tries are permitted but one is counted: a refused address is final, as trying
        // again could not change the outcome.
        EXPECT_EQ(resp.tries, 1) << url;
    }
}

TEST_F(HttpClientTest, RedirectsFollowOnlyAllowedAddresses) {
    server_.setResponse("GET", "/final", {200, "done", "text/plain", {}});
    server_.setResponse("GET", "/hop", {302, "", "text/plain", {{"Location", "/final"}}});
    server_.setResponse("GET", "/away", {302, "", "text/plain", {{"Location", "http://example.org/x"}}});
    server_.setResponse("GET", "/loop", {301, "", "text/plain", {{"Location", "/loop"}}});
    // A GET to /see would get 405, so the test passes only if the client goes on to /final after
    // the 303.
    server_.setHandler("/see", [](const RecordedRequest& r) {
        return r.method == "POST" ? CannedResponse{303, "", "text/plain", {{"Location", "/final"}}}
                                  : CannedResponse{405, "", "text/plain", {}};
    });

    HttpResponse hop = client_.send(get("/hop"));
    EXPECT_EQ(hop.status, 200);
    EXPECT_EQ(hop.body, "done");
    // The response carries the address that finally answered, with the relative Location made
    // absolute.
    EXPECT_EQ(hop.url, server_.baseUrl() + "/final");

    // A redirect to a refused address turns the whole request into an error; the 302 is not handed
    // back as the result.
    HttpResponse away = client_.send(get("/away"));
    EXPECT_FALSE(away.received());
    EXPECT_NE(away.error.find("http"), std::string::npos);

    // The address redirects to itself, so only a limit on the number of hops ends this, and it
    // ends as an error.
    HttpResponse loop = client_.send(get("/loop"));
    EXPECT_FALSE(loop.received());

    HttpRequest post = get("/see");
    post.method = "POST";
    post.body = "x=1";
    HttpResponse seen = client_.send(post);
    EXPECT_EQ(seen.status, 200);
    // After a 303 the POST is continued as a GET, so the last request seen is the one for /final.
    EXPECT_EQ(server_.requests().back().method, "GET");

    HttpRequest noFollow = get("/hop");
    noFollow.followRedirects = false;
    EXPECT_EQ(client_.send(noFollow).status, 302);
}

TEST_F(HttpClientTest, CredentialsStayWithTheirOrigin) {
    // Two servers running at once cannot share address and port, so the second one counts as
    // another origin even on the same machine.
    HttpTestServer other;
    ASSERT_TRUE(other.start());
    other.setResponse("GET", "/there", {200, "there", "text/plain", {}});
    server_.setResponse("GET", "/here", {200, "here", "text/plain", {}});
    server_.setResponse("GET", "/to-other",
                        {307, "", "text/plain", {{"Location", other.baseUrl() + "/there"}}});
    server_.setResponse("GET", "/to-here", {307, "", "text/plain", {{"Location", "/here"}}});
    HttpRequest r = get("/to-other");
    r.headers = {{"Authorization", "Bearer secret"}};
    EXPECT_EQ(client_.send(r).body, "there");
    EXPECT_EQ(other.requests().back().header("Authorization"), "");
    // The same request, with its Authorization header still set, now stays on one server, where
    // the header must survive the redirect.
    r.url = server_.baseUrl() + "/to-here";
    EXPECT_EQ(client_.send(r).body, "here");
    EXPECT_EQ(server_.requests().back().header("Authorization"), "Bearer secret");
}

// Cookies could return at two points: on the hop from /set to /next, and on the later separate
// request through the same client. The loop checks the three recorded requests for both.
TEST_F(HttpClientTest, CookiesAreNeverSentBack) {
    server_.setResponse("GET", "/set",
                        {302, "", "text/plain", {{"Set-Cookie", "sid=1; Path=/"}, {"Location", "/next"}}});
    server_.setResponse("GET", "/next", {200, "ok", "text/plain", {{"Set-Cookie", "b=2; Path=/"}}});
    EXPECT_EQ(client_.send(get("/set")).status, 200);
    EXPECT_EQ(client_.send(get("/next")).status, 200);
    for (const auto& r : server_.requests())
        EXPECT_EQ(r.header("Cookie"), "") << r.path;
}

TEST_F(HttpClientTest, RetriesAreBoundedAndOnlyForPassingFailures) {
    struct Case {
        int status;
        int tries;
    } cases[] = {{500, 3}, {503, 3}, {429, 3}, {404, 1}, {401, 1}, {400, 1}};
    for (const auto& c : cases) {
        // The request count below is per case, so what earlier cases recorded has to go first.
        server_.clearRequests();
        server_.setResponse("*", "/status", {c.status, "s", "text/plain", {}});
        HttpRequest r = get("/status");
        r.maxTries = 3;
        HttpResponse resp = client_.send(r);
        EXPECT_EQ(resp.status, c.status);
        EXPECT_EQ(resp.tries, c.tries) << c.status;
        // The client's own count is compared with what the server saw. For 500 both are 3, and the
        // last answer is still returned with its status; for 404 both are 1.
        EXPECT_EQ(server_.requestCount(), static_cast<std::size_t>(c.tries)) << c.status;
    }
    // A failure that passes: the second try succeeds.
    std::atomic<int> calls{0};
    // The handler refers to a local variable while server_ lives longer, so no request for /flaky
    // may come after this test body. The first call gives 502 and the second 200, so tries ends at
    // 2 with one left over.
    server_.setHandler("/flaky", [&](const RecordedRequest&) {
        return ++calls == 1 ? CannedResponse{502, "", "text/plain", {}}
                            : CannedResponse{200, "up", "text/plain", {}};
    });
    HttpRequest r = get("/flaky");
    r.maxTries = 3;
    HttpResponse resp = client_.send(r);
    EXPECT_EQ(resp.body, "up");
    EXPECT_EQ(resp.tries, 2);
}

TEST_F(HttpClientTest, NoServerAndTimeOutAreErrors) {
    server_.setHandler("/slow", [](const RecordedRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return CannedResponse{200, "late", "text/plain", {}};
    });
    HttpRequest slow = get("/slow");
    // 0.1 seconds runs out well before the handler's 800 milliseconds, so the late answer must
    // leave neither status nor body behind.
    slow.timeoutSeconds = 0.1;
    HttpResponse resp = client_.send(slow);
    EXPECT_FALSE(resp.received());
    EXPECT_EQ(resp.status, 0);
    EXPECT_TRUE(resp.body.empty());

    // Starting and stopping a server yields an address where nothing listens any more. The address
    // is taken while the server still runs.
    HttpTestServer closed;
    ASSERT_TRUE(closed.start());
    std::string url = closed.baseUrl() + "/x";
    closed.stop();
    HttpRequest r;
    r.url = url;
    r.maxTries = 2;
    HttpResponse none = client_.send(r);
    EXPECT_FALSE(none.received());
    // A failed connection may pass, so unlike a refused address it uses up the tries it is given.
    EXPECT_EQ(none.tries, 2);
}

TEST_F(HttpClientTest, OversizedAnswerFails) {
    server_.setResponse("GET", "/big", {200, std::string(5000, 'x'), "text/plain", {}});
    HttpRequest r = get("/big");
    // 5000 bytes against a limit of 1000 fail outright: no shortened body is returned, and no
    // retry is made although three tries are permitted.
    r.maxResponseBytes = 1000;
    r.maxTries = 3;
    HttpResponse resp = client_.send(r);
    EXPECT_FALSE(resp.received());
    EXPECT_TRUE(resp.body.empty());
    EXPECT_EQ(resp.tries, 1);
}

TEST_F(HttpClientTest, FetcherDeliversOnTheLoopAndDropsAfterItsEnd) {
    server_.setResponse("GET", "/a", {200, "A", "text/plain", {}});
    MainLoop loop;
    std::vector<std::string> got;
    // The fetcher's results reach the loop through this function, which holds a reference to loop.
    // The loop is therefore declared outside the block, so that it outlives the fetcher.
    auto deliver = [&loop](std::function<void()> job) { loop.post(std::move(job)); };
    {
        HttpFetcher fetcher(std::make_shared<CurlHttpClient>(), deliver);
        for (int i = 0; i < 3; ++i) {
            // Answers may arrive in any order, so each one carries its index and the list is
            // sorted before it is compared. The list needs no lock because callbacks run on the
            // loop thread.
            fetcher.fetch(get("/a"), [&, i](const HttpResponse& r) {
                EXPECT_TRUE(loop.isLoopThread());
                got.push_back(std::to_string(i) + r.body);
            });
        }
        EXPECT_TRUE(loop.runUntil([&] { return got.size() == 3; }, 10));
        EXPECT_EQ(fetcher.inFlight(), 0);
        fetcher.fetch(get("/a"), [&](const HttpResponse&) { got.push_back("late"); });
        // Three requests came before, so waiting for the fourth makes sure that the last fetch has
        // reached the server before the fetcher is destroyed at the end of the block.
        ASSERT_TRUE(server_.waitForRequests(4, 10));
    }
    // The loop runs once more to give a leftover callback the chance to show itself: late would
    // then appear in the list.
    loop.runFor(0.05);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"0A", "1A", "2A"}));
}

// /api/v2/fixed fits both handlers and the canned answer, and the canned one wins. /api/v2/x fits
// both handlers, and the longer prefix wins.
TEST(HttpTestServerRoutes, CannedBeforeHandlersLongestPrefixAndUnmatched) {
    HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.setHandler("/api", [](const RecordedRequest&) {
        return CannedResponse{200, "api", "text/plain", {}};
    });
    server.setHandler("/api/v2", [](const RecordedRequest&) {
        return CannedResponse{200, "v2", "text/plain", {}};
    });
    server.setResponse("GET", "/api/v2/fixed", {200, "fixed", "text/plain", {}});
    CurlHttpClient client;
    struct Case {
        const char* path;
        long status;
        const char* body;
    } cases[] = {{"/api/x", 200, "api"},
                 {"/api/v2/x", 200, "v2"},
                 {"/api/v2/fixed", 200, "fixed"},
                 {"/none", 404, ""}};
    for (const auto& c : cases) {
        HttpRequest r;
        r.url = server.baseUrl() + c.path;
        HttpResponse resp = client.send(r);
        EXPECT_EQ(resp.status, c.status) << c.path;
        if (c.status == 200) {
            EXPECT_EQ(resp.body, c.body) << c.path;
        }
    }
    // The unmatched request is recorded too, and the 404 is not retried, so four paths make four
    // requests.
    EXPECT_EQ(server.requestCount(), 4u);
}

}  // namespace
}  // namespace platform
