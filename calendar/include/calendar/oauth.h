// OAuth 2.0 for an installed program: the stored authorisation (one private file per item name), the
// sign-in through the user's browser with a one-shot loopback listener, PKCE and a checked state, and
// the token endpoint's code exchange and refresh.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/http_client.h"
#include "platform/loopback_server.h"

namespace calendar {

struct Authorization {
    std::string accessToken;
    std::string refreshToken;
    double expiresAt = 0;  // seconds since 1970; 0: unknown
    std::string email;
    bool canAuthorize() const { return !accessToken.empty() || !refreshToken.empty(); }
    bool expired(double now) const { return accessToken.empty() || (expiresAt > 0 && now + 60 >= expiresAt); }
};

// One JSON file per item name in a folder of its own (mode 0700), each file mode 0600, written atomically.
// A file that others may read or that another user owns is reported and not used.
class TokenStore {
  public:
    explicit TokenStore(std::string folder) : folder_(std::move(folder)) {}
    // $XDG_DATA_HOME/<bundle id> (else ~/.local/share/<bundle id>).
    static std::string defaultFolder(const std::string& bundleIdentifier);

    bool save(const std::string& itemName, const Authorization& auth, std::string* error = nullptr) const;
    // Nothing (and `error` says why when the file exists but is refused or unreadable).
    std::optional<Authorization> load(const std::string& itemName, std::string* error = nullptr) const;
    bool remove(const std::string& itemName) const;
    std::string pathFor(const std::string& itemName) const;
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
};

struct OAuthClientConfig {
    std::string clientId;
    std::string clientSecret;
    std::string authorizeBase;  // the sign-in page's base URL; "/o/oauth2/v2/auth" is added
    std::string tokenBase;      // the token endpoint's base URL; "/token" is added
    std::string scope;          // scopes joined by one blank
};

// Random text of URL-safe characters, `bytes` random bytes long before coding.
std::string randomUrlSafe(std::size_t bytes);
// base64url(SHA-256(verifier)) without padding.
std::string pkceChallenge(const std::string& verifier);
std::string base64UrlEncode(const std::string& bytes);
std::string base64UrlDecode(const std::string& text);

// Parses a token endpoint's answer into `auth` (keeping its refresh token when the answer brings none).
bool parseTokenAnswer(const std::string& body, double now, Authorization& auth, std::string* error);
// The code exchange and the refresh, blocking.
bool exchangeCode(platform::HttpClient& http, const OAuthClientConfig& cfg, const std::string& code,
                  const std::string& redirectUri, const std::string& verifier, Authorization& auth,
                  std::string* error);
bool refreshAuthorization(platform::HttpClient& http, const OAuthClientConfig& cfg, Authorization& auth,
                          std::string* error);

// The loopback half of a sign-in: listens on 127.0.0.1 (a free port, through platform::LoopbackServer) for
// the request to its redirect address that carries the sign-in's state, answers it with a short page and
// hands over its code. Requests without that state (any local program may connect) are refused and the
// listener goes on waiting. One wait a listener: the listener closes when the wait ends.
class LoopbackRedirect {
  public:
    LoopbackRedirect();
    ~LoopbackRedirect();
    bool listen(std::string* error = nullptr);
    std::string redirectUri() const;
    // Waits on a thread of its own for the request with the state (or the time-out, or cancel()); `done`
    // gets the code, or an empty code and the reason.
    void waitForCode(const std::string& expectedState, double timeoutSeconds,
                     std::function<void(std::string code, std::string error)> done);
    void cancel();

  private:
    platform::LoopbackResponse answer(const platform::LoopbackRequest& request);

    platform::LoopbackServer server_;
    std::mutex mu_;
    std::condition_variable changed_;
    std::string expectedState_;
    enum class Phase { Before, Waiting, Over } phase_ = Phase::Before;
    bool cancelled_ = false;
    bool closing_ = false;
    std::optional<std::pair<std::string, std::string>> outcome_;  // the code, or none and the reason
    std::thread thread_;
};

// The sign-in address with the PKCE challenge and the state.
std::string authorizationUrl(const OAuthClientConfig& cfg, const std::string& redirectUri,
                             const std::string& state, const std::string& challenge);

}  // namespace calendar
