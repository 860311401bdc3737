// Stored authorisations, PKCE, the token endpoint and the loopback redirect listener.
#include "calendar/oauth.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

namespace calendar {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- text coding ----

std::string base64UrlEncode(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += kAlphabet[(v >> 18) & 63], out += kAlphabet[(v >> 12) & 63], out += kAlphabet[(v >> 6) & 63],
            out += kAlphabet[v & 63];
    }
    if (bytes.size() - i == 1) {
        unsigned v = at(i) << 16;
        out += kAlphabet[(v >> 18) & 63], out += kAlphabet[(v >> 12) & 63];
    } else if (bytes.size() - i == 2) {
        unsigned v = (at(i) << 16) | (at(i + 1) << 8);
        out += kAlphabet[(v >> 18) & 63], out += kAlphabet[(v >> 12) & 63], out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::string base64UrlDecode(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '-' || c == '+') return 62;
        if (c == '_' || c == '/') return 63;
        return -1;
    };
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = value(c);
        if (v < 0) continue;
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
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
    if (fd < 0) return fail("cannot write " + temp);
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return fail("cannot write " + path);
    }
    return true;
}

std::optional<Authorization> TokenStore::load(const std::string& itemName, std::string* error) const {
    std::string path = pathFor(itemName);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return std::nullopt;
    struct stat dir {};
    if (!S_ISREG(st.st_mode) || !privateToUs(st) || lstat(folder_.c_str(), &dir) != 0 || !privateToUs(dir)) {
        if (error) *error = path + " may be read by others or belongs to another user; it is not used";
        return std::nullopt;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 && text.size() < (1u << 20))
        text.append(buf, static_cast<std::size_t>(n));
    close(fd);
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        if (error) *error = path + " is not a stored authorisation";
        return std::nullopt;
    }
    Authorization a;
    a.accessToken = j.value("access_token", "");
    a.refreshToken = j.value("refresh_token", "");
    a.expiresAt = j.value("expires_at", 0.0);
    a.email = j.value("email", "");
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

double nowSeconds() {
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
    return parseTokenAnswer(resp.body, nowSeconds(), auth, error);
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

LoopbackRedirect::LoopbackRedirect() {
    if (pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
}

LoopbackRedirect::~LoopbackRedirect() {
    cancel();
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    for (int f : wake_)
        if (f >= 0) close(f);
}

bool LoopbackRedirect::listen(std::string* error) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 16) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (error) *error = "cannot listen on 127.0.0.1";
        return false;
    }
    port_ = ntohs(addr.sin_port);
    return true;
}

std::string LoopbackRedirect::redirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void LoopbackRedirect::cancel() {
    if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
}

namespace {

std::map<std::string, std::string> queryOf(const std::string& target) {
    std::map<std::string, std::string> out;
    auto q = target.find('?');
    if (q == std::string::npos) return out;
    std::string query = target.substr(q + 1);
    std::size_t start = 0;
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        std::string pair = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        auto eq = pair.find('=');
        std::string k = pair.substr(0, eq), v = eq == std::string::npos ? "" : pair.substr(eq + 1);
        for (auto* s : {&k, &v})
            for (auto& c : *s)
                if (c == '+') c = ' ';
        out.emplace(platform::urlUnescape(k), platform::urlUnescape(v));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

void answer(int fd, int status, const std::string& text) {
    std::string body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sign-in</title></head><body><p>" + text +
        "</p></body></html>";
    std::string head = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Bad Request") +
                       "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: "
                       "close\r\nContent-Length: " +
                       std::to_string(body.size()) + "\r\n\r\n";
    std::string all = head + body;
    (void)!send(fd, all.data(), all.size(), MSG_NOSIGNAL);
}

}  // namespace

namespace {

// A connection to the listener and what it has sent so far.
struct PendingRequest {
    int fd;
    std::chrono::steady_clock::time_point since;
    std::string text;
};

constexpr std::size_t kMaxRequestBytes = 16384;
constexpr std::size_t kMaxConnections = 8;
constexpr auto kConnectionTimeLimit = std::chrono::seconds(5);

}  // namespace

// Any local program can connect to the port, so a request that does not carry this sign-in's state is
// answered and dropped while the listener goes on waiting, until the sign-in's time-out. Several connections
// are read side by side, so one that sends nothing holds up no other.
void LoopbackRedirect::waitForCode(const std::string& expectedState, double timeoutSeconds,
                                   std::function<void(std::string code, std::string error)> done) {
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this, expectedState, timeoutSeconds, done = std::move(done)] {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(timeoutSeconds));
        std::vector<PendingRequest> clients;
        auto drop = [&clients](std::size_t i) {
            close(clients[i].fd);
            clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
        };
        auto finish = [&](std::string code, std::string error) {
            while (!clients.empty())
                drop(0);
            done(std::move(code), std::move(error));
        };
        if (expectedState.empty()) return finish({}, "the sign-in has no state to check its answer by");
        for (;;) {
            const auto now = Clock::now();
            if (now >= deadline) return finish({}, "the sign-in timed out");
            for (std::size_t i = clients.size(); i-- > 0;)
                if (now - clients[i].since > kConnectionTimeLimit) drop(i);
            std::vector<pollfd> fds = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            for (const auto& c : clients)
                fds.push_back({c.fd, POLLIN, 0});
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            wait = std::min<long long>(wait + 1, 1000);
            int rc = poll(fds.data(), fds.size(), static_cast<int>(wait));
            if (rc < 0 && errno != EINTR) return finish({}, "the sign-in answer could not be read");
            if (rc <= 0) continue;
            if (fds[1].revents & POLLIN) return finish({}, "the sign-in was cancelled");
            // Read what arrived before taking new connections, so the indexes still match.
            for (std::size_t i = clients.size(); i-- > 0;) {
                if (!(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[2048];
                ssize_t n = recv(clients[i].fd, buf, sizeof buf, 0);
                if (n <= 0) {
                    drop(i);
                    continue;
                }
                clients[i].text.append(buf, static_cast<std::size_t>(n));
                if (clients[i].text.find("\r\n\r\n") == std::string::npos) {
                    if (clients[i].text.size() > kMaxRequestBytes) drop(i);
                    continue;
                }
                const std::string& request = clients[i].text;
                std::string line = request.substr(0, request.find("\r\n"));
                auto sp1 = line.find(' '), sp2 = line.rfind(' ');
                std::string target =
                    sp1 != std::string::npos && sp2 > sp1 ? line.substr(sp1 + 1, sp2 - sp1 - 1) : "";
                auto q = queryOf(target);
                if (line.rfind("GET ", 0) != 0 || q["state"] != expectedState) {
                    answer(clients[i].fd, 400, "The sign-in answer did not match this request.");
                    drop(i);
                    continue;
                }
                const int fd = clients[i].fd;
                std::string code = q.count("code") ? q["code"] : "";
                if (code.empty()) {
                    answer(fd, 400, "The sign-in was not completed.");
                    return finish({},
                                  q.count("error") ? "the sign-in was refused" : "the sign-in gave no code");
                }
                answer(fd, 200, "Signed in. You can close this page.");
                return finish(code, {});
            }
            if (fds[0].revents & POLLIN) {
                int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (client >= 0) {
                    if (clients.size() >= kMaxConnections) drop(0);
                    clients.push_back({client, Clock::now(), {}});
                }
            }
        }
    });
}

}  // namespace calendar
