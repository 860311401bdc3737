// The local calendar service stand-in: sign-in and token endpoints, calendars and events, files,
// uploads and permissions, and the contacts feed.
#include "calendar_test_service.h"

#include <openssl/sha.h>

#include <fstream>

namespace calendartest {

using nlohmann::json;
using testsupport::CannedResponse;
using testsupport::RecordedRequest;

namespace {

std::string b64url(const std::string& bytes) {
    static const char kA[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kA[(acc >> bits) & 63];
        }
    }
    if (bits > 0) out += kA[(acc << (6 - bits)) & 63];
    return out;
}

std::string challengeOf(const std::string& verifier) {
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), d);
    return b64url(std::string(reinterpret_cast<char*>(d), sizeof d));
}

CannedResponse jsonAnswer(int status, const json& body) {
    return {status, body.dump(), "application/json; charset=UTF-8", {}};
}

CannedResponse error(int status, const std::string& message) {
    return jsonAnswer(status, {{"error", {{"code", status}, {"message", message}}}});
}

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool loopbackRedirect(const std::string& uri) {
    return uri.rfind("http://127.0.0.1:", 0) == 0 || uri.rfind("http://localhost:", 0) == 0 ||
           uri.rfind("http://[::1]:", 0) == 0;
}

}  // namespace

CalendarTestService::CalendarTestService(ServiceOptions options, json fixtures)
    : options_(std::move(options)) {
    if (fixtures.contains("calendars")) calendars_ = fixtures["calendars"];
    if (fixtures.contains("files")) files_ = fixtures["files"];
    if (fixtures.contains("filePageSize")) filePageSize_ = std::max(1, fixtures["filePageSize"].get<int>());
    if (fixtures.contains("contacts")) contactPages_ = fixtures["contacts"];
    refused_ = !options_.unauthorizedOnce;
    server_.setHandler("/", [this](const RecordedRequest& r) { return handle(r); });
}

bool CalendarTestService::start(int port) {
    return server_.start(port);
}

void CalendarTestService::setFailPath(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(mu_);
    options_.failPath = prefix;
}

json CalendarTestService::events() const {
    std::lock_guard<std::mutex> lock(mu_);
    return events_;
}
json CalendarTestService::files() const {
    std::lock_guard<std::mutex> lock(mu_);
    return files_;
}
json CalendarTestService::permissions() const {
    std::lock_guard<std::mutex> lock(mu_);
    return permissions_;
}
json CalendarTestService::calendars() const {
    std::lock_guard<std::mutex> lock(mu_);
    return calendars_;
}
std::vector<json> CalendarTestService::log() const {
    std::lock_guard<std::mutex> lock(mu_);
    return log_;
}

bool CalendarTestService::authorized(const RecordedRequest& r) const {
    std::string h = r.header("Authorization");
    if (h.rfind("Bearer ", 0) != 0) return false;
    return std::find(accessTokens_.begin(), accessTokens_.end(), h.substr(7)) != accessTokens_.end();
}

CannedResponse CalendarTestService::handle(const RecordedRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    // The log keeps no secret: the token endpoint's form is logged by its field names.
    json entry = {{"method", r.method}, {"path", r.path}, {"query", r.query}, {"body", r.body}};
    if (r.path == "/token") {
        json fields = json::array();
        for (const auto& [k, v] : r.params)
            fields.push_back(k);
        entry["body"] = fields;
    }
    log_.push_back(entry);
    if (!options_.logPath.empty()) {
        std::ofstream out(options_.logPath, std::ios::app);
        out << entry.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    }
    if (!options_.failPath.empty() && r.path.rfind(options_.failPath, 0) == 0)
        return error(500, "failing on purpose");

    if (r.method == "GET" && r.path == "/o/oauth2/v2/auth") {
        if (r.param("client_id") != options_.clientId) return error(400, "unknown client");
        if (!loopbackRedirect(r.param("redirect_uri")))
            return error(400, "redirect must be a loopback address");
        if (r.param("code_challenge_method") != "S256" || r.param("code_challenge").empty())
            return error(400, "PKCE S256 required");
        pendingChallenge_ = r.param("code_challenge");
        pendingRedirect_ = r.param("redirect_uri");
        pendingCode_ = "code-" + std::to_string(nextId_++);
        std::string location = pendingRedirect_ + "?code=" + pendingCode_ + "&state=" + r.param("state");
        return {302, "", "text/plain", {{"Location", location}}};
    }
    if (r.method == "POST" && r.path == "/token") {
        if (r.param("client_id") != options_.clientId || r.param("client_secret") != options_.clientSecret)
            return jsonAnswer(401, {{"error", "invalid_client"}});
        std::string grant = r.param("grant_type");
        if (grant == "authorization_code") {
            if (pendingCode_.empty() || r.param("code") != pendingCode_ ||
                r.param("redirect_uri") != pendingRedirect_ ||
                challengeOf(r.param("code_verifier")) != pendingChallenge_)
                return jsonAnswer(400, {{"error", "invalid_grant"}});
            pendingCode_.clear();
            refreshToken_ = "rt-" + std::to_string(nextId_++);
        } else if (grant != "refresh_token" || refreshToken_.empty() ||
                   r.param("refresh_token") != refreshToken_) {
            return jsonAnswer(400, {{"error", "invalid_grant"}});
        }
        std::string token = "at-" + std::to_string(nextId_++);
        accessTokens_.push_back(token);
        json claims = {{"email", options_.email}};
        json answer = {{"access_token", token},
                       {"expires_in", 3600},
                       {"token_type", "Bearer"},
                       {"id_token", b64url("{\"alg\":\"none\"}") + "." + b64url(claims.dump()) + ".x"}};
        if (grant == "authorization_code") answer["refresh_token"] = refreshToken_;
        return jsonAnswer(200, answer);
    }
    return api(r);
}

CannedResponse CalendarTestService::api(const RecordedRequest& r) {
    const std::string base = server_.baseUrl();
    if (!refused_) {
        refused_ = true;
        return error(401, "token refused once");
    }
    if (!authorized(r)) return error(401, "not signed in");

    if (r.method == "GET" && r.path == "/calendar/v3/users/me/calendarList")
        return jsonAnswer(200, {{"kind", "calendar#calendarList"}, {"items", calendars_}});
    if (r.method == "POST" && r.path == "/calendar/v3/calendars") {
        json body = json::parse(r.body, nullptr, false);
        if (!body.is_object() || !body.contains("summary")) return error(400, "summary required");
        json cal = {{"id", "cal-" + std::to_string(nextId_++)},
                    {"summary", body["summary"]},
                    {"timeZone", body.value("timeZone", "")}};
        calendars_.push_back(cal);
        return jsonAnswer(200, cal);
    }
    const std::string calPrefix = "/calendar/v3/calendars/";
    if (r.method == "POST" && r.path.rfind(calPrefix, 0) == 0 && r.path.size() > calPrefix.size() + 7 &&
        r.path.compare(r.path.size() - 7, 7, "/events") == 0) {
        std::string id = r.path.substr(calPrefix.size(), r.path.size() - calPrefix.size() - 7);
        bool known = false;
        for (const auto& c : calendars_)
            known = known || c.value("id", "") == id;
        if (!known) return error(404, "no such calendar");
        json ev = json::parse(r.body, nullptr, false);
        if (!ev.is_object()) return error(400, "bad event");
        ev["id"] = "ev-" + std::to_string(nextId_++);
        ev["calendarId"] = id;
        ev["supportsAttachments"] = r.param("supportsAttachments");
        ev["sendNotifications"] = r.param("sendNotifications");
        events_.push_back(ev);
        return jsonAnswer(200, ev);
    }
    if (r.method == "GET" && r.path == "/drive/v2/files") {
        int size = std::min(filePageSize_, std::max(1, std::atoi(r.param("maxResults").c_str())));
        int from = std::atoi(r.param("pageToken").c_str());
        json page = json::array();
        for (int i = from; i < static_cast<int>(files_.size()) && i < from + size; ++i)
            page.push_back(files_[i]);
        json answer = {{"kind", "drive#fileList"}, {"items", page}};
        if (from + size < static_cast<int>(files_.size()))
            answer["nextPageToken"] = std::to_string(from + size);
        return jsonAnswer(200, answer);
    }
    auto newFile = [&](const json& meta, std::size_t bytes) {
        std::string id = "file-" + std::to_string(nextId_++);
        json f = {{"id", id},
                  {"title", meta.value("title", "")},
                  {"mimeType", meta.value("mimeType", "")},
                  {"parents", meta.contains("parents") ? meta["parents"] : json::array()},
                  {"explicitlyTrashed", false},
                  {"alternateLink", base + "/file/d/" + id},
                  {"iconLink", base + "/icons/" + id + ".png"},
                  {"fileSize", std::to_string(bytes)}};
        files_.push_back(f);
        return f;
    };
    if (r.method == "POST" && r.path == "/drive/v2/files") {
        json meta = json::parse(r.body, nullptr, false);
        if (!meta.is_object()) return error(400, "bad metadata");
        json made = newFile(meta, 0);
        if (options_.hideMadeFolders) files_.erase(files_.end() - 1);
        return jsonAnswer(200, made);
    }
    if (r.method == "POST" && r.path == "/upload/drive/v2/files") {
        if (r.param("uploadType") != "multipart") return error(400, "multipart uploads only");
        std::string type = r.header("Content-Type");
        auto at = type.find("boundary=");
        if (type.rfind("multipart/related", 0) != 0 || at == std::string::npos)
            return error(400, "multipart/related");
        std::string boundary = "--" + type.substr(at + 9);
        std::vector<std::string> parts;
        std::size_t pos = r.body.find(boundary);
        while (pos != std::string::npos) {
            std::size_t start = pos + boundary.size();
            if (r.body.compare(start, 2, "--") == 0) break;
            std::size_t next = r.body.find("\r\n" + boundary, start);
            if (next == std::string::npos) break;
            std::string part = r.body.substr(start + 2, next - start - 2);
            auto blank = part.find("\r\n\r\n");
            parts.push_back(blank == std::string::npos ? std::string() : part.substr(blank + 4));
            pos = next + 2;
        }
        if (parts.size() != 2) return error(400, "metadata and content expected");
        json meta = json::parse(parts[0], nullptr, false);
        if (!meta.is_object()) return error(400, "bad metadata");
        return jsonAnswer(200, newFile(meta, parts[1].size()));
    }
    const std::string filePrefix = "/drive/v2/files/";
    if (r.method == "POST" && r.path.rfind(filePrefix, 0) == 0 && r.path.size() > filePrefix.size() + 12 &&
        r.path.compare(r.path.size() - 12, 12, "/permissions") == 0) {
        std::string id = r.path.substr(filePrefix.size(), r.path.size() - filePrefix.size() - 12);
        json p = json::parse(r.body, nullptr, false);
        if (!p.is_object()) return error(400, "bad permission");
        p["fileId"] = id;
        permissions_.push_back(p);
        return jsonAnswer(200, p);
    }
    if (r.method == "GET" && r.path == "/m8/feeds/contacts/default/full") {
        int page = std::atoi(r.param("page").c_str());
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\" "
            "xmlns:gd=\"http://schemas.google.com/g/2005\">\n";
        std::string self = base + r.path + "?" + r.query;
        if (options_.loopNext) {
            xml += "<link rel=\"next\" href=\"" + xmlEscape(self) + "\"/>\n";
        } else if (page + 1 < static_cast<int>(contactPages_.size())) {
            xml += "<link rel=\"next\" href=\"" +
                   xmlEscape(base + r.path +
                             "?showdeleted=true&max-results=2000&page=" + std::to_string(page + 1)) +
                   "\"/>\n";
        }
        if (page >= 0 && page < static_cast<int>(contactPages_.size())) {
            for (const auto& c : contactPages_[page]) {
                xml += "<entry>";
                if (c.value("deleted", false)) xml += "<gd:deleted/>";
                if (c.contains("name"))
                    xml += "<gd:name><gd:fullName>" + xmlEscape(c["name"]) + "</gd:fullName></gd:name>";
                if (c.contains("email"))
                    xml += "<gd:email rel=\"http://schemas.google.com/g/2005#home\" address=\"" +
                           xmlEscape(c["email"]) + "\"/>";
                xml += "</entry>\n";
            }
        }
        xml += "</feed>\n";
        return {200, xml, "application/atom+xml; charset=UTF-8", {}};
    }
    return error(404, "no such service path");
}

}  // namespace calendartest
