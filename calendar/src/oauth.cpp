// Stored authorisations, PKCE, the token endpoint and the loopback redirect listener.
#include "calendar/oauth.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "foundation/ns_data_base64.h"

namespace calendar {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- text coding ----

// base64url is the web-safe alphabet without the padding.
std::string base64UrlEncode(const std::string& bytes) {
    std::string text =
        foundation::NSDataBase64::base64EncodedWebSafeString(platform::Bytes(bytes.begin(), bytes.end()));
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

std::string base64UrlDecode(const std::string& text) {
    std::string padded = text;
    padded.resize((text.size() + 3) / 4 * 4, '=');
    auto bytes = foundation::NSDataBase64::dataWithBase64EncodedWebSafeString(padded);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string randomUrlSafe(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) std::abort();
    return base64UrlEncode(raw);
}

std::string pkceChallenge(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64UrlEncode(std::string(reinterpret_cast<char*>(digest), sizeof digest));
}

// ---- token store ----

std::string TokenStore::defaultFolder(const std::string& bundleIdentifier) {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && *data) {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : ".") + "/.local/share";
    }
    return base + "/" + bundleIdentifier;
}

std::string TokenStore::pathFor(const std::string& itemName) const {
    return folder_ + "/" + platform::urlEscape(itemName) + ".json";
}

namespace {
bool privateToUs(const struct stat& st) {
    return st.st_uid == getuid() && (st.st_mode & 077) == 0;
}
}  // namespace

bool TokenStore::save(const std::string& itemName, const Authorization& auth, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    fs::create_directories(fs::path(folder_).parent_path(), ec);
    if (mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return fail("cannot create " + folder_);
    struct stat st {};
    if (lstat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return fail(folder_ + " is not a folder of this user");
    if ((st.st_mode & 077) != 0 && chmod(folder_.c_str(), 0700) != 0)
        return fail("cannot make " + folder_ + " private");

    json j = {{"access_token", auth.accessToken},
              {"refresh_token", auth.refreshToken},
              {"expires_at", auth.expiresAt},
              {"email", auth.email}};
    std::string text = j.dump();
    std::string path = pathFor(itemName);
    std::string temp = path + ".tmp-" + randomUrlSafe(6);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail("cannot write " + temp + ": " + std::strerror(errno));
    std::string why;
    for (std::size_t done = 0; why.empty() && done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            why = n < 0 ? std::strerror(errno) : "nothing written";
        else
            done += static_cast<std::size_t>(n);
    }
    if (why.empty() && fsync(fd) != 0) why = std::strerror(errno);
    if (close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && rename(temp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
    if (!why.empty()) {
        unlink(temp.c_str());
        return fail("cannot write " + path + ": " + why);
    }
    // The new name lasts as the bytes do (as far as the folder can be synced: the file is in place).
    int folder = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

std::optional<Authorization> TokenStore::load(const std::string& itemName, std::string* error) const {
    std::string path = pathFor(itemName);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    struct stat dir {};
    const bool folderOurs =
        lstat(folder_.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode) && dir.st_uid == getuid();
    const bool fileOurs = S_ISREG(st.st_mode) && st.st_uid == getuid();
    if (fileOurs && folderOurs && (!privateToUs(st) || !privateToUs(dir))) {
        // Tokens that others could read are as good as theirs: they go, and the user signs in again.
        const bool removed = unlink(path.c_str()) == 0;
        if (error)
            *error =
                "the sign-in tokens in " + path + " were exposed: others could read " +
                (privateToUs(st) ? "their folder" : "the file") + "; " +
                (removed ? std::string("the file is removed, sign in again")
                         : "it is not used and could not be removed: " + std::string(std::strerror(errno)));
        return std::nullopt;
    }
    if (!fileOurs || !folderOurs || !privateToUs(st) || !privateToUs(dir)) {
        if (error) *error = path + " may be read by others or belongs to another user; it is not used";
        return std::nullopt;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 && bytes.size() < (1u << 20))
        bytes.append(buf, static_cast<std::size_t>(n));
    close(fd);
    json j = json::parse(bytes, nullptr, false);
    if (!j.is_object()) {
        if (error) *error = path + " is not a stored authorisation";
        return std::nullopt;
    }
    // A field of another type reads as missing.
    auto text = [&j](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    Authorization a;
    a.accessToken = text("access_token");
    a.refreshToken = text("refresh_token");
    auto expires = j.find("expires_at");
    a.expiresAt = expires != j.end() && expires->is_number() ? expires->get<double>() : 0.0;
    a.email = text("email");
    return a;
}

bool TokenStore::remove(const std::string& itemName) const {
    return unlink(pathFor(itemName).c_str()) == 0;
}

// ---- token endpoint ----

bool parseTokenAnswer(const std::string& body, double now, Authorization& auth, std::string* error) {
    json j = json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("access_token") || !j["access_token"].is_string()) {
        if (error) *error = "the token endpoint gave no access token";
        return false;
    }
    auth.accessToken = j["access_token"].get<std::string>();
    if (j.contains("refresh_token") && j["refresh_token"].is_string())
        auth.refreshToken = j["refresh_token"].get<std::string>();
    if (j.contains("expires_in") && j["expires_in"].is_number())
        auth.expiresAt = now + j["expires_in"].get<double>();
    // The account's address: the identity token's claim, else a plain field.
    if (j.contains("id_token") && j["id_token"].is_string()) {
        std::string token = j["id_token"].get<std::string>();
        auto a = token.find('.'), b = token.find('.', a == std::string::npos ? 0 : a + 1);
        if (a != std::string::npos && b != std::string::npos) {
            json claims = json::parse(base64UrlDecode(token.substr(a + 1, b - a - 1)), nullptr, false);
            if (claims.is_object() && claims.contains("email") && claims["email"].is_string())
                auth.email = claims["email"].get<std::string>();
        }
    }
    if (j.contains("email") && j["email"].is_string()) auth.email = j["email"].get<std::string>();
    return true;
}

namespace {

double oauthNowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool postToken(platform::HttpClient& http, const OAuthClientConfig& cfg,
               const std::vector<std::pair<std::string, std::string>>& form, Authorization& auth,
               std::string* error) {
    platform::HttpRequest r;
    r.method = "POST";
    r.url = cfg.tokenBase + "/token";
    r.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
    r.body = platform::formEncode(form);
    r.timeoutSeconds = 30;
    r.maxTries = 3;
    platform::HttpResponse resp = http.send(r);
    if (!resp.success()) {
        if (error)
            *error =
                resp.received() ? "the token endpoint answered " + std::to_string(resp.status) : resp.error;
        return false;
    }
    return parseTokenAnswer(resp.body, oauthNowSeconds(), auth, error);
}

}  // namespace

bool exchangeCode(platform::HttpClient& http, const OAuthClientConfig& cfg, const std::string& code,
                  const std::string& redirectUri, const std::string& verifier, Authorization& auth,
                  std::string* error) {
    return postToken(http, cfg,
                     {{"grant_type", "authorization_code"},
                      {"code", code},
                      {"redirect_uri", redirectUri},
                      {"client_id", cfg.clientId},
                      {"client_secret", cfg.clientSecret},
                      {"code_verifier", verifier}},
                     auth, error);
}

bool refreshAuthorization(platform::HttpClient& http, const OAuthClientConfig& cfg, Authorization& auth,
                          std::string* error) {
    if (auth.refreshToken.empty()) {
        if (error) *error = "no refresh token";
        return false;
    }
    return postToken(http, cfg,
                     {{"grant_type", "refresh_token"},
                      {"refresh_token", auth.refreshToken},
                      {"client_id", cfg.clientId},
                      {"client_secret", cfg.clientSecret}},
                     auth, error);
}

std::string authorizationUrl(const OAuthClientConfig& cfg, const std::string& redirectUri,
                             const std::string& state, const std::string& challenge) {
    return cfg.authorizeBase + "/o/oauth2/v2/auth?" +
           platform::formEncode({{"response_type", "code"},
                                 {"client_id", cfg.clientId},
                                 {"redirect_uri", redirectUri},
                                 {"scope", cfg.scope},
                                 {"state", state},
                                 {"code_challenge", challenge},
                                 {"code_challenge_method", "S256"},
                                 {"access_type", "offline"}});
}

// ---- loopback redirect ----

namespace {

platform::LoopbackResponse page(int status, const std::string& text) {
    platform::LoopbackResponse answer;
    answer.status = status;
    answer.body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign-in</title></head><body><p>" + text +
        "</p></body></html>";
    answer.headers = {{"Cache-Control", "no-store"}};
    return answer;
}

}  // namespace

LoopbackRedirect::LoopbackRedirect() = default;

LoopbackRedirect::~LoopbackRedirect() {
    {
        std::lock_guard lock(mu_);
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    // The handler uses the members below, so the server stops before they go.
    server_.stop();
}

bool LoopbackRedirect::listen(std::string* error) {
    return server_.start([this](const platform::LoopbackRequest& request) { return answer(request); }, error);
}

std::string LoopbackRedirect::redirectUri() const {
    return "http://127.0.0.1:" + std::to_string(server_.port()) + "/";
}

void LoopbackRedirect::cancel() {
    {
        std::lock_guard lock(mu_);
        cancelled_ = true;
    }
    changed_.notify_all();
}

// Any local program can connect to the port, so a request that does not carry this sign-in's state is
// answered and refused while the wait goes on, until the sign-in's time-out.
platform::LoopbackResponse LoopbackRedirect::answer(const platform::LoopbackRequest& request) {
    std::unique_lock lock(mu_);
    // A request that comes before the wait has begun is held until it begins.
    changed_.wait(lock, [this] { return phase_ != Phase::Before || cancelled_ || closing_; });
    if (phase_ != Phase::Waiting || outcome_ || request.method != "GET" ||
        request.field("state") != expectedState_)
        return page(400, "The sign-in answer did not match this request.");
    std::string code = request.field("code");
    if (code.empty()) {
        outcome_.emplace(std::string(),
                         request.has("error") ? "the sign-in was refused" : "the sign-in gave no code");
        changed_.notify_all();
        return page(400, "The sign-in was not completed.");
    }
    outcome_.emplace(code, std::string());
    changed_.notify_all();
    return page(200, "Signed in. You can close this page.");
}

void LoopbackRedirect::waitForCode(const std::string& expectedState, double timeoutSeconds,
                                   std::function<void(std::string code, std::string error)> done) {
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard lock(mu_);
        expectedState_ = expectedState;
        outcome_.reset();
        phase_ = expectedState.empty() ? Phase::Over : Phase::Waiting;
    }
    changed_.notify_all();
    thread_ = std::thread([this, noState = expectedState.empty(), timeoutSeconds, done = std::move(done)] {
        if (noState) return done({}, "the sign-in has no state to check its answer by");
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(timeoutSeconds));
        std::pair<std::string, std::string> result;
        {
            std::unique_lock lock(mu_);
            changed_.wait_until(lock, deadline, [this] { return outcome_ || cancelled_ || closing_; });
            if (outcome_)
                result = *outcome_;
            else if (cancelled_ || closing_)
                result = {{}, "the sign-in was cancelled"};
            else
                result = {{}, "the sign-in timed out"};
            phase_ = Phase::Over;
        }
        // The listener is one-shot: stopping it also waits until the page of the answer has been sent.
        server_.stop();
        done(std::move(result.first), std::move(result.second));
    });
}

}  // namespace calendar
