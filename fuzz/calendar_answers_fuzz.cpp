// The calendar client reading the services' answers from outside, and the loopback sign-in listener's one
// request. The first byte picks the road:
//  0  the token endpoint's answer (tokens, expiry and the id_token's claims);
//  1  one request to the sign-in listener, from a local program, as raw bytes on its socket;
//  2  a whole export: the rest, split at "\n--\n", is the answers of the token refresh, the calendar list,
//     the file list, the contacts feed (XML), a folder made, a file uploaded, its sharing and the event
//     inserted, each given to every request of its kind by a stand-in client (no network). The client is
//     signed in from a stored authorisation that has expired, so its first request refreshes it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/calendar_client.h"
#include "calendar/oauth.h"
#include "fuzz_support.h"
#include "platform/diagnostics.h"
#include "platform/main_loop.h"

namespace {

// The kind of answer a request asks for, as the parts of road 2 are ordered.
size_t kindOf(const platform::HttpRequest& r) {
    auto has = [&](const char* piece) { return r.url.find(piece) != std::string::npos; };
    if (has("/token")) return 0;
    if (has("/events")) return 7;
    if (has("/calendar/v3/")) return 1;  // the list, and a calendar made
    if (has("/m8/feeds/")) return 3;
    if (has("/permissions")) return 6;
    if (has("/upload/")) return 5;
    return r.method == "GET" ? 2 : 4;  // the file list; a folder made
}

// Answers each request by what it asks for, always with status 200.
struct Answers : platform::HttpClient {
    std::vector<std::string> parts;
    platform::HttpResponse send(const platform::HttpRequest& request) override {
        const size_t kind = kindOf(request);
        platform::HttpResponse r;
        r.status = 200;
        r.url = request.url;
        r.tries = 1;
        r.body = kind < parts.size() ? parts[kind] : std::string();
        return r;
    }
};

void tokenAnswer(const std::string& body) {
    calendar::Authorization auth;
    auth.refreshToken = "kept";
    std::string error;
    (void)calendar::parseTokenAnswer(body, 1700000000.0, auth, &error);
}

void listenerRequest(const std::string& bytes) {
    calendar::LoopbackRedirect redirect;
    if (!redirect.listen()) return;
    const std::string uri = redirect.redirectUri();
    const int port = std::atoi(uri.c_str() + uri.rfind(':') + 1);
    std::atomic<bool> finished{false};
    redirect.waitForCode("fuzz-state", 5, [&](std::string, std::string) { finished = true; });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        // The listener answers and closes once it has read the request.
        char sink[512];
        while (::recv(fd, sink, sizeof sink, 0) > 0) {
        }
    }
    if (fd >= 0) ::close(fd);
    redirect.cancel();
    while (!finished)
        ::usleep(1000);
}

void exportWithAnswers(const std::string& body) {
    auto answers = std::make_shared<Answers>();
    answers->parts = fuzzsupport::split(body, "\n--\n");
    const auto& dir = fuzzsupport::scratchDir();
    calendar::CalendarServiceConfig config;
    config.oauth = {"fuzz-client", "fuzz-secret", "http://127.0.0.1:9", "http://127.0.0.1:9", "scope"};
    config.apiBase = config.contactsBase = "http://127.0.0.1:9";
    config.tokenFolder = (dir / "tokens").string();
    calendar::Authorization stored{"old-token", "refresh-token", 1000.0, "user@example.org"};
    calendar::TokenStore(config.tokenFolder).save(calendar::kKeychainItemName, stored);
    const std::string page = (dir / "page.png").string();
    const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    fuzzsupport::writeFile(page, png, sizeof png);
    {
        calendar::QZCalendar client(config, answers);
        if (client.signInFromStore()) {
            const calendar::QZDateTime start{platform::Date{1700000000.0}, "UTC"},
                end{platform::Date{1700003600.0}, "UTC"};
            calendar::QZCalendarEvent event;
            event.title = "Memo";
            event.start = &start;
            event.end = &end;
            event.attendees = std::vector<std::string>{"a@example.org"};
            event.imagePaths = std::vector<std::string>{page};
            platform::MainLoop::main().runUntil([&] { return client.pending() == 0; }, 10);
            client.export2CalendarEvent(&event, nullptr);
            platform::MainLoop::main().runUntil([&] { return client.pending() == 0; }, 10);
            (void)client.getAllContacts();
        }
    }
    fuzzsupport::clearScratch();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        setenv("XDG_CONFIG_HOME", fuzzsupport::scratchDir().c_str(), 1);
        platform::setDiagnosticSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            tokenAnswer(body);
            break;
        case 1:
            listenerRequest(body);
            break;
        default:
            exportWithAnswers(body);
            break;
    }
    return 0;
}
