// A local stand-in of the calendar, file-storage, contacts and sign-in services on the test HTTP server:
// it answers at the services' own paths under one base address, keeps what it is sent for the rest of its
// run, and logs each request as a JSON line.
#pragma once

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testsupport/http_test_server.h"

namespace calendartest {

struct ServiceOptions {
    std::string clientId = "test-client";
    std::string clientSecret = "test-secret";
    std::string email = "user@example.org";
    std::string failPath;           // requests under this path prefix get 500
    bool unauthorizedOnce = false;  // the first API request gets 401
    bool loopNext = false;          // the contacts feed's next link points at itself
    bool hideMadeFolders = false;   // a folder made is answered but never listed
    std::string logPath;
};

class CalendarTestService {
  public:
    explicit CalendarTestService(ServiceOptions options, nlohmann::json fixtures = nlohmann::json::object());
    bool start(int port = 0);
    void stop() { server_.stop(); }
    int port() const { return server_.port(); }
    std::string baseUrl() const { return server_.baseUrl(); }

    // What the service holds and was asked, as JSON (tests read it).
    nlohmann::json events() const;
    nlohmann::json files() const;
    nlohmann::json permissions() const;
    nlohmann::json calendars() const;
    std::vector<nlohmann::json> log() const;
    void setFailPath(const std::string& prefix);

  private:
    testsupport::CannedResponse handle(const testsupport::RecordedRequest& r);
    testsupport::CannedResponse api(const testsupport::RecordedRequest& r);
    bool authorized(const testsupport::RecordedRequest& r) const;

    ServiceOptions options_;
    testsupport::HttpTestServer server_;
    mutable std::mutex mu_;
    nlohmann::json calendars_ = nlohmann::json::array();
    nlohmann::json files_ = nlohmann::json::array();
    nlohmann::json permissions_ = nlohmann::json::array();
    nlohmann::json events_ = nlohmann::json::array();
    nlohmann::json contactPages_ = nlohmann::json::array();  // each: array of {name, email, deleted}
    std::vector<nlohmann::json> log_;
    int nextId_ = 1;
    int filePageSize_ = 150;
    std::string pendingChallenge_, pendingRedirect_, pendingCode_;
    std::vector<std::string> accessTokens_;
    std::string refreshToken_;
    bool refused_ = false;
};

}  // namespace calendartest
