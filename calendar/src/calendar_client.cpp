// The calendar client: sign-in, the three lists, and the export chain. Requests go through an authorizer
// that adds the bearer token, refreshes it when it has expired or was refused once, and keeps the stored
// authorisation up to date; the token never reaches a log.
#include "calendar/calendar_client.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/button.h"
#include "platform/diagnostics.h"
#include "platform/localization.h"
#include "platform/main_loop.h"
#include "platform/text_field.h"

#ifndef HWR_CALENDAR_CLIENT_ID
// A build can define this macro itself; the value is only the fallback that fromDefaults hands to
// setting() when the user defaults hold no client id.
#define HWR_CALENDAR_CLIENT_ID ""
#endif
#ifndef HWR_CALENDAR_CLIENT_SECRET
#define HWR_CALENDAR_CLIENT_SECRET ""
#endif

namespace calendar {

using nlohmann::json;

namespace {

// Caps both page walks, the JSON lists and the contacts feed, so that a service that keeps naming
// a further page cannot keep the client reading without end.
constexpr int kMaxPages = 100;
// These literals join into one string, so the blank ending each of the first two is what separates
// the scopes. They cover the calendar, Drive and contacts requests made below.
constexpr const char* kScopes =
    "https://www.googleapis.com/auth/calendar https://www.googleapis.com/auth/drive "
    "https://www.google.com/m8/feeds";

double clientNowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void log(const std::string& line) {
    platform::reportDiagnostic(line);
}

// The fallback counts only when stringForKey yields nothing. Trailing slashes are cut because
// request paths are appended to the base addresses and begin with a slash of their own.
std::string setting(platform::UserDefaults& d, const char* key, const std::string& fallback) {
    auto v = d.stringForKey(key);
    std::string s = v ? *v : fallback;
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

// Changes a copy byte by byte. The cast to unsigned char is needed because std::tolower is
// undefined for negative char values, which UTF-8 bytes can be.
std::string lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A missing key and a value of another type, such as null, both give an empty string, so callers
// can read service answers without catching type exceptions.
std::string jsonString(const json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The transport's own error text is used only when no answer arrived. Callers also use this for a
// successful answer whose body they could not read, so a log line may name a status such as HTTP
// 200.
std::string failure(const platform::HttpResponse& r) {
    return r.received() ? "HTTP " + std::to_string(r.status) : r.error;
}

}  // namespace

// ---- configuration and helpers ----

CalendarServiceConfig CalendarServiceConfig::fromDefaults(platform::UserDefaults& d,
                                                          const std::string& bundleId) {
    CalendarServiceConfig c;
    c.oauth.authorizeBase = setting(d, "CalendarService.authorize", "https://accounts.google.com");
    c.oauth.tokenBase = setting(d, "CalendarService.token", "https://oauth2.googleapis.com");
    c.apiBase = setting(d, "CalendarService.api", "https://www.googleapis.com");
    c.contactsBase = setting(d, "CalendarService.contacts", "https://www.google.com");
    c.oauth.clientId = setting(d, "CalendarService.client-id", HWR_CALENDAR_CLIENT_ID);
    c.oauth.clientSecret = setting(d, "CalendarService.client-secret", HWR_CALENDAR_CLIENT_SECRET);
    c.oauth.scope = kScopes;
    c.tokenFolder = TokenStore::defaultFolder(bundleId);
    return c;
}

// The extension table is read from the system file once, at the first call, and kept for the life
// of the process. Without that file the table stays empty and the default type is returned for
// each path.
std::string MIMETypeFileName(const std::string& path, const std::string& defaultMIMEType) {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> t;
        std::ifstream in("/etc/mime.types");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string type, ext;
            words >> type;
            // One line names a type and then its extensions. emplace keeps the entry already
            // there, so when two lines claim an extension the earlier one wins.
            while (words >> ext)
                t.emplace(lower(ext), type);
        }
        return t;
    }();
    std::string name =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    auto dot = name.find_last_of('.');
    // A leading dot marks a hidden file, not an extension: ".profile" gets the default type, while
    // "scan.tar.GZ" is looked up as "gz".
    if (dot == std::string::npos || dot == 0) return defaultMIMEType;
    auto it = table.find(lower(name.substr(dot + 1)));
    return it == table.end() ? defaultMIMEType : it->second;
}

// Tries the TZ variable, then /etc/timezone, then the target of the /etc/localtime link, and
// settles for UTC. A leading colon in TZ is dropped because it is not part of the zone's name.
std::string systemTimeZoneName() {
    const char* tz = std::getenv("TZ");
    if (tz && *tz) return tz[0] == ':' ? std::string(tz + 1) : std::string(tz);
    std::ifstream in("/etc/timezone");
    std::string name;
    if (in >> name && !name.empty()) return name;
    char buf[512];
    // readlink writes no terminating zero, so the string is built from the returned length. The
    // name starts 9 characters after the match, the length of "zoneinfo/":
    // "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin".
    ssize_t n = readlink("/etc/localtime", buf, sizeof buf - 1);
    if (n > 0) {
        std::string target(buf, static_cast<std::size_t>(n));
        auto at = target.find("zoneinfo/");
        if (at != std::string::npos) return target.substr(at + 9);
    }
    return "UTC";
}

namespace {

struct tm localPartsOfSeconds(double seconds) {
    time_t t = static_cast<time_t>(seconds);
    struct tm parts {};
    localtime_r(&t, &parts);
    return parts;
}

std::string dateOnly(double seconds) {
    struct tm p = localPartsOfSeconds(seconds);
    char buf[16];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday);
    return buf;
}

// Local time with its UTC offset. The sign is taken first and the rest computed from the absolute
// value, so an offset of -12600 seconds gives 3 hours and 1800 / 60 = 30 minutes, written
// "-03:30". Dividing the negative number would put minus signs inside the digits.
std::string dateTime(double seconds) {
    struct tm p = localPartsOfSeconds(seconds);
    long off = p.tm_gmtoff;
    char sign = off < 0 ? '-' : '+';
    off = std::labs(off);
    char buf[40];
    snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", p.tm_year + 1900, p.tm_mon + 1,
             p.tm_mday, p.tm_hour, p.tm_min, p.tm_sec, sign, off / 3600, (off % 3600) / 60);
    return buf;
}

}  // namespace

// ---- authorizer ----

// Adds the bearer token to each request, refreshing it first when it has expired and once more when the
// service refuses it (401). Runs on the fetcher's worker threads.
class QZCalendar::Authorizer : public platform::HttpClient {
  public:
    Authorizer(std::shared_ptr<platform::HttpClient> inner, OAuthClientConfig cfg, TokenStore store)
        : inner_(std::move(inner)), cfg_(std::move(cfg)), store_(std::move(store)) {}

    void set(std::optional<Authorization> auth) {
        std::lock_guard<std::mutex> lock(mu_);
        auth_ = std::move(auth);
    }
    // Hands out a copy, so the caller can use it during a slow request without holding the lock
    // that the main loop and the other workers need.
    std::optional<Authorization> get() const {
        std::lock_guard<std::mutex> lock(mu_);
        return auth_;
    }

    // While signed out, requests pass through unchanged. Otherwise the token is renewed from 60
    // seconds before its end: with expiresAt at 1000, a request at 940 already refreshes. A failed
    // early refresh does not stop the request; it goes out with the old token, and a 401 then
    // leads to another refresh attempt.
    platform::HttpResponse send(const platform::HttpRequest& request) override {
        std::optional<Authorization> auth = get();
        if (!auth) return inner_->send(request);
        if (auth->expired(clientNowSeconds())) refresh(*auth);
        platform::HttpResponse resp = inner_->send(withToken(request, *auth));
        // The request is repeated only if the refresh worked, and just once, so a second 401 goes
        // back to the caller. withToken starts from the original request again, which keeps the
        // refused token's header out of the repeat.
        if (resp.status == 401 && refresh(*auth)) resp = inner_->send(withToken(request, *auth));
        return resp;
    }

  private:
    static platform::HttpRequest withToken(platform::HttpRequest r, const Authorization& auth) {
        r.headers.emplace_back("Authorization", "Bearer " + auth.accessToken);
        return r;
    }
    // Works on a copy, so a failed refresh leaves the caller's authorisation as it was. The token
    // request goes through inner_ and not through this class, which would add a bearer token to it
    // and could call refresh again.
    bool refresh(Authorization& auth) {
        std::string error;
        Authorization next = auth;
        if (!refreshAuthorization(*inner_, cfg_, next, &error)) {
            log("The calendar authorisation could not be refreshed: " + error);
            return false;
        }
        auth = next;
        // The lock is taken only after the network call, so get() and set() do not wait for the
        // token endpoint. If auth_ is empty by now, the user logged out meanwhile: the new token
        // serves the running request but is neither kept nor written back to the store.
        std::lock_guard<std::mutex> lock(mu_);
        if (auth_) {
            auth_ = next;
            if (!store_.save(kKeychainItemName, next, &error)) log(error);
        }
        return true;
    }

    std::shared_ptr<platform::HttpClient> inner_;
    OAuthClientConfig cfg_;
    TokenStore store_;
    mutable std::mutex mu_;
    std::optional<Authorization> auth_;
};

// ---- the client ----

QZCalendar::QZCalendar(CalendarServiceConfig config, std::shared_ptr<platform::HttpClient> http,
                       std::shared_ptr<platform::UrlOpener> opener)
    : config_(std::move(config)),
      http_(http ? std::move(http) : platform::sharedHttpClient()),
      opener_(opener ? std::move(opener) : std::make_shared<platform::XdgUrlOpener>()),
      store_(config_.tokenFolder) {
    // API and contacts requests go out through the authorizer on worker threads, while the fetcher
    // posts their callbacks to the main loop. The lists and the export state are therefore used
    // from one thread and need no lock. The code exchange uses http_ directly, as there is no
    // token yet.
    authorizer_ = std::make_shared<Authorizer>(http_, config_.oauth, store_);
    fetcher_ = std::make_unique<platform::HttpFetcher>(
        authorizer_, [](std::function<void()> job) { platform::MainLoop::main().post(std::move(job)); });
}

QZCalendar::~QZCalendar() {
    *alive_ = false;
    delegate_ = nullptr;
    // The wait for the browser is cancelled before its listener is destroyed. alive_ is already
    // false at this point, so a sign-in result still queued on the main loop returns before it
    // touches this object.
    if (redirect_) redirect_->cancel();
    redirect_.reset();
    fetcher_.reset();
}

int QZCalendar::pending() const {
    return fetcher_->inFlight() + signInPending_;
}

// The retry count and time-out are set here for each request of the client and replace whatever
// the caller put in.
void QZCalendar::send(platform::HttpRequest req, Done done) {
    req.maxTries = 3;
    req.timeoutSeconds = 60;
    fetcher_->fetch(std::move(req), std::move(done));
}

platform::HttpRequest QZCalendar::apiRequest(const std::string& method, const std::string& path) const {
    platform::HttpRequest r;
    r.method = method;
    r.url = config_.apiBase + path;
    r.headers = {{"Accept", "application/json"}};
    return r;
}

// Looks only at the authorisation held in memory and asks neither the store nor the service. A
// refresh token alone is enough, since the authorizer can get an access token with it.
bool QZCalendar::isAvailable() const {
    auto a = authorizer_->get();
    return a && a->canAuthorize();
}

std::optional<std::string> QZCalendar::getCurrnetUseData() const {
    auto a = authorizer_->get();
    if (!a || !a->canAuthorize()) return std::nullopt;
    return a->email;
}

// Answers 1 when already signed in, without calling the delegate, and 3 otherwise. With 3 the
// delegate hears of success later, or even before this returns if the stored authorisation can be
// used.
long QZCalendar::login() {
    if (isAvailable()) return 1;
    runSigninThenInvokeSelector([this] { beginCalendarSettingSheet(); });
    return 3;
}

void QZCalendar::runSigninThenInvokeSelector() {
    if (isAvailable()) {
        beginCalendarSettingSheet();
        return;
    }
    runSigninThenInvokeSelector([this] { beginCalendarSettingSheet(); });
}

void QZCalendar::beginCalendarSettingSheet() {
    if (delegate_) delegate_->googleCalendarSuccessfulLogin();
}

// The authorisation must be set first, because the requests that fetchUserList starts take their
// token from the authorizer. The follow-up runs at once and does not wait for the lists to arrive.
void QZCalendar::becomeSignedIn(const Authorization& auth, const std::function<void()>& followUp) {
    authorizer_->set(auth);
    fetchUserList();
    if (followUp) followUp();
}

void QZCalendar::runSigninThenInvokeSelector(std::function<void()> followUp) {
    platform::Window* window = delegate_ ? delegate_->getLogInWindow() : nullptr;
    // A non-null redirect_ means a browser sign-in is already under way, so a second request is
    // ignored and its follow-up dropped. Without a window from the delegate nothing can start, not
    // even a sign-in from the store.
    if (!window || redirect_) return;
    std::string error;
    if (auto stored = store_.load(kKeychainItemName, &error); stored && stored->canAuthorize()) {
        becomeSignedIn(*stored, followUp);
        return;
    }
    if (!error.empty()) log(error);

    redirect_ = std::make_unique<LoopbackRedirect>();
    if (!redirect_->listen(&error)) {
        log(error);
        redirect_.reset();
        return;
    }
    // Only the challenge derived from the verifier goes into the browser's address. The verifier
    // itself stays in the callback below until the code exchange, which proves to the token
    // endpoint that the same program began the sign-in.
    std::string state = randomUrlSafe(24);
    std::string verifier = randomUrlSafe(48);
    std::string url =
        authorizationUrl(config_.oauth, redirect_->redirectUri(), state, pkceChallenge(verifier));

    // The sheet on the host's window while the browser signs in; Cancel ends the wait.
    sheet_ = platform::Window::make({{0, 0}, {360, 120}}, platform::kWindowStyleTitled);
    sheet_->setTitle(platform::localizedString("Sign in"));
    auto text = platform::TextField::label(
        {{20, 60}, {320, 40}}, platform::localizedString("Continue the sign-in in your web browser."));
    sheetText_ = text;
    auto cancel = std::make_shared<platform::Button>(platform::Rect{{250, 16}, {90, 30}},
                                                     platform::localizedString("Cancel"));
    cancel->setIdentifier("signInCancel");
    cancel->setAction([this](platform::Control&) {
        if (redirect_) redirect_->cancel();
    });
    sheet_->contentView().addSubview(text);
    sheet_->contentView().addSubview(cancel);
    sheetParent_ = window;
    window->beginSheet(sheet_);

    ++signInPending_;
    std::weak_ptr<bool> alive = alive_;
    // Copied now because the exchange must name exactly the redirect address that was sent with
    // the sign-in request, and the callback should not have to reach into redirect_ from another
    // thread.
    std::string redirectUri = redirect_->redirectUri();
    redirect_->waitForCode(
        state, config_.signInTimeoutSeconds,
        [this, alive, verifier, redirectUri, followUp](std::string code, std::string err) {
            // The code exchange runs here, off the main loop, then the answer goes there.
            Authorization auth;
            // An empty code stands for failure from here on: a refused exchange clears it and
            // leaves its reason in err, so the main-loop job has one test for a time-out, a cancel
            // and a failed exchange.
            if (code.empty() == false) {
                if (!exchangeCode(*http_, config_.oauth, code, redirectUri, verifier, auth, &err))
                    code.clear();
            }
            platform::MainLoop::main().post([this, alive, code, err, auth, followUp] {
                if (alive.expired() || !*alive.lock()) return;
                --signInPending_;
                if (sheetParent_ && sheet_) sheetParent_->endSheet(*sheet_);
                sheet_.reset();
                sheetText_.reset();
                sheetParent_ = nullptr;
                // Dropped here on the main loop and not in the callback above, which the listener
                // itself invokes. It also lets the next sign-in start, on failure as well as on
                // success.
                redirect_.reset();
                if (code.empty()) {
                    signInError_ = err;
                    log("Sign-in failed: " + err);
                    return;
                }
                // A failed save does not undo the sign-in. The reason stays in storeError_, and
                // the authorisation is used from memory until the program ends or a later refresh
                // saves it.
                storeError_.clear();
                if (!store_.save(kKeychainItemName, auth, &storeError_)) log(storeError_);
                becomeSignedIn(auth, followUp);
            });
        });
    // The browser may fail after it was started (xdg-open finding none); the sheet then says so.
    std::weak_ptr<platform::TextField> shownText = text;
    // The report can arrive after its sheet has closed or another sign-in has opened a new one.
    // Comparing the text field of this attempt with the current sheetText_ keeps an old failure
    // from changing a newer sheet.
    auto failedLater = [this, alive, shownText](std::string reason) {
        platform::MainLoop::main().post([this, alive, shownText, reason] {
            if (alive.expired() || !*alive.lock()) return;
            auto shown = shownText.lock();
            if (!shown || shown != sheetText_) return;
            signInPageNotOpened(reason);
        });
    };
    platform::NSErrorPtr openError;
    if (!opener_->openURLWatching(url, failedLater, &openError))
        signInPageNotOpened(openError ? openError->description() : "the opener refused it");
}

// Only the text changes. The sheet stays open and the listener goes on waiting, so the attempt
// ends through Cancel or the time-out like any other.
void QZCalendar::signInPageNotOpened(const std::string& reason) {
    log("Failed to open the sign-in page: " + reason);
    if (sheetText_)
        sheetText_->setStringValue(platform::localizedString("No web browser could open the sign-in page."));
}

// Signs in without a window or a browser and passes no follow-up, so the lists are fetched but the
// delegate is not told.
bool QZCalendar::signInFromStore() {
    if (isAvailable()) return true;
    std::string error;
    auto stored = store_.load(kKeychainItemName, &error);
    if (!error.empty()) log(error);
    if (!stored || !stored->canAuthorize()) return false;
    becomeSignedIn(*stored, {});
    return true;
}

void QZCalendar::logout() {
    if (!isAvailable()) return;
    // The file goes as well as the copy in memory; otherwise signInFromStore would sign the user
    // in again. Clearing the authorizer also stops a refresh in progress from writing the file
    // back.
    store_.remove(kKeychainItemName);
    authorizer_->set(std::nullopt);
}

// ---- lists ----

void QZCalendar::fetchUserList() {
    // The calendar list, file list and contacts are fetched independently, and a failure in one
    // does not stop the others. A missing calendar is created only after a successful listing,
    // since a failed one says nothing about whether it exists; the list is then read again to
    // learn the new identifier.
    fetchCalendarList([this](bool ok) {
        if (!ok) return;
        if (selectedCalendarIdentifier().empty())
            addCalendarWithName([this](bool created) {
                if (created) fetchCalendarList({});
            });
    });
    listFiles({});
    googleContacts_.clear();
    contactsError_ = "the contacts feed was not read yet";
    fetchContacts(config_.contactsBase + "/m8/feeds/contacts/default/full?showdeleted=true&max-results=2000",
                  std::make_shared<std::vector<std::string>>(), {});
}

// The list is empty while the request runs and stays empty on failure, with calendarListFailed_
// telling a failed listing from an account without calendars. Use the list from `then`, not right
// after the call.
void QZCalendar::fetchCalendarList(std::function<void(bool)> then) {
    calendarList_.clear();
    calendarListFailed_ = false;
    listAllPages("/calendar/v3/users/me/calendarList?minAccessRole=owner", "",
                 std::make_shared<std::vector<json>>(), 0, [this, then](bool ok, std::vector<json> items) {
                     calendarListFailed_ = !ok;
                     if (ok) calendarList_ = std::move(items);
                     if (then) then(ok);
                 });
}

void QZCalendar::listAllPages(std::string path, std::string pageToken,
                              std::shared_ptr<std::vector<json>> items, int pages,
                              std::function<void(bool, std::vector<json>)> done) {
    // The token is appended with "&", so path must already contain a query. items is shared by all
    // pages of one listing, and pages counts those read before this one.
    std::string url = path;
    if (!pageToken.empty()) url += "&pageToken=" + platform::urlEscape(pageToken);
    send(apiRequest("GET", url),
         [this, path, pageToken, items, pages, done](const platform::HttpResponse& r) {
             json j = r.success() ? json::parse(r.body, nullptr, false) : json();
             // Parsing is told not to throw, so a failed request, broken JSON and JSON of another
             // shape all arrive here as something that is not an object. Pages collected earlier
             // are then discarded: callers get a complete walk or none, apart from the page limit,
             // which ends the walk as a success.
             if (!j.is_object()) {
                 log("Listing " + path.substr(0, path.find('?')) + " failed: " + failure(r));
                 done(false, {});
                 return;
             }
             if (j.contains("items") && j["items"].is_array())
                 for (const auto& it : j["items"])
                     items->push_back(it);
             // Pages end at the last one, at a page token already read, or after kMaxPages.
             std::string next = jsonString(j, "nextPageToken");
             if (!next.empty() && next != pageToken && pages + 1 < kMaxPages) {
                 listAllPages(path, next, items, pages + 1, done);
                 return;
             }
             done(true, std::move(*items));
         });
}

void QZCalendar::addCalendarWithName(std::function<void(bool)> then) {
    platform::HttpRequest r = apiRequest("POST", "/calendar/v3/calendars");
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = json{{"summary", kCalendarName}, {"timeZone", systemTimeZoneName()}}.dump();
    send(r, [then](const platform::HttpResponse& resp) {
        if (!resp.success()) log("The calendar could not be created: " + failure(resp));
        if (then) then(resp.success());
    });
}

// Calendars are matched by title. When several carry the name, the last one listed is taken; an
// empty result means none is in the list now held.
std::string QZCalendar::selectedCalendarIdentifier() const {
    std::string id;
    for (const auto& c : calendarList_)
        if (jsonString(c, "summary") == kCalendarName) id = jsonString(c, "id");
    return id;
}

namespace {

// Accepts null and returns null for it, so lookups can be chained without a test at each step.
// libxml2 keeps the prefix apart from the name, so "email" also matches an element written with a
// namespace prefix.
const xmlNode* child(const xmlNode* n, const char* name) {
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0) return c;
    return nullptr;
}

// libxml2 returns an allocated copy, which must be released with xmlFree once its text is in the
// std::string. A missing node gives an empty string, as attr does for a missing attribute.
std::string text(const xmlNode* n) {
    if (!n) return {};
    xmlChar* t = xmlNodeGetContent(n);
    std::string s = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return s;
}

std::string attr(const xmlNode* n, const char* name) {
    if (!n) return {};
    xmlChar* v = xmlGetProp(n, BAD_CAST name);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

struct FeedPage {
    std::vector<std::pair<std::string, std::string>> contacts;
    std::string next;
};

// One page of the contacts feed, without network access, entity expansion or external DTDs.
bool parseFeed(const std::string& body, FeedPage& page) {
    xmlDocPtr doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), "feed.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return false;
    const xmlNode* feed = xmlDocGetRootElement(doc);
    // Well-formed XML with another root is refused too, so an error document is reported as a
    // failure and not taken for an empty contact list. The document is freed on each way out after
    // parsing.
    if (!feed || xmlStrcmp(feed->name, BAD_CAST "feed") != 0) {
        xmlFreeDoc(doc);
        return false;
    }
    for (const xmlNode* n = feed ? feed->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(n->name, BAD_CAST "link") == 0 && attr(n, "rel") == "next") page.next = attr(n, "href");
        // The request asks for deleted contacts as well, so entries marked deleted have to be
        // skipped here. Of the others, only those with both a full name and an address in their
        // first email element are kept.
        if (xmlStrcmp(n->name, BAD_CAST "entry") != 0 || child(n, "deleted")) continue;
        std::string name = text(child(child(n, "name"), "fullName"));
        std::string mail = attr(child(n, "email"), "address");
        if (!name.empty() && !mail.empty()) page.contacts.emplace_back(name, mail);
    }
    xmlFreeDoc(doc);
    return true;
}

}  // namespace

void QZCalendar::fetchContacts(std::string url, std::shared_ptr<std::vector<std::string>> seen,
                               platform::Array found) {
    // seen holds each address asked for so far, this one included. It stops the walk when a feed
    // links back to a page already read, and its size serves as the page count.
    seen->push_back(url);
    platform::HttpRequest r;
    r.url = url;
    r.headers = {{"GData-Version", "3.0"}, {"Accept", "application/atom+xml"}};
    // The contacts travel from page to page in found and reach googleContacts_ only after the last
    // page, so a failure midway leaves an empty list with a reason and not a partial one. The
    // lambda is mutable because found is extended and then moved on.
    send(r, [this, url, seen, found](const platform::HttpResponse& resp) mutable {
        FeedPage page;
        if (!resp.success() || !parseFeed(resp.body, page)) {
            contactsError_ =
                resp.success() ? "its answer (" + failure(resp) + ") is not a contacts feed" : failure(resp);
            log("The contacts feed failed: " + contactsError_);
            googleContacts_.clear();
            return;
        }
        for (auto& [name, mail] : page.contacts) {
            found.emplace_back(
                platform::Dictionary{{"name", platform::Value(name)}, {"emailId", platform::Value(mail)}});
        }
        std::string next = page.next.empty() ? "" : platform::resolveUrl(url, page.next);
        if (!next.empty() && seen->size() < static_cast<std::size_t>(kMaxPages) &&
            std::find(seen->begin(), seen->end(), next) == seen->end()) {
            fetchContacts(next, seen, std::move(found));
            return;
        }
        auto key = [](const platform::Value& v) { return lower(*v.dictionary()->at("name").string()); };
        // Names are compared in lower case, so "anna" comes before "Bob" despite the capital. The
        // sort is stable, which leaves contacts with equal names in feed order.
        std::stable_sort(found.begin(), found.end(),
                         [&](const platform::Value& a, const platform::Value& b) { return key(a) < key(b); });
        googleContacts_ = std::move(found);
        contactsError_.clear();
    });
}

void QZCalendar::listFiles(std::function<void(bool)> then) {
    fileList_.clear();
    fileListFailed_ = false;
    listAllPages("/drive/v2/files?maxResults=150", "", std::make_shared<std::vector<json>>(), 0,
                 [this, then](bool ok, std::vector<json> items) {
                     fileListFailed_ = !ok;
                     if (ok) fileList_ = std::move(items);
                     if (then) then(ok);
                 });
}

namespace {
// A folder counts as live unless the flag is present, boolean and true. The type is tested before
// get<bool>(), which would throw on another type.
bool isLiveFolder(const json& f, const char* title) {
    return jsonString(f, "title") == title && jsonString(f, "mimeType") == kFolderMimeType &&
           !(f.contains("explicitlyTrashed") && f["explicitlyTrashed"].is_boolean() &&
             f["explicitlyTrashed"].get<bool>());
}
}  // namespace

std::string QZCalendar::getQZFolderIdentifier() const {
    for (const auto& f : fileList_)
        if (isLiveFolder(f, kFolderName)) return jsonString(f, "id");
    return {};
}

// The title alone is not enough: the folder must list the main folder as a parent, so one of the
// same name elsewhere in the Drive is passed over. Both are looked up in the fileList_ now held,
// so the answer is only as recent as the last listing.
std::string QZCalendar::getManagementFolderIdentifier() const {
    std::string parentId = getQZFolderIdentifier();
    if (parentId.empty()) return {};
    for (const auto& f : fileList_) {
        if (!isLiveFolder(f, kManagementFolderName) || !f.contains("parents") || !f["parents"].is_array())
            continue;
        for (const auto& p : f["parents"])
            if (p.is_object() && jsonString(p, "id") == parentId) return jsonString(f, "id");
    }
    return {};
}

// ---- the export ----

json QZCalendar::eventObject(const QZCalendarEvent& e, const QZRecurringSetting* rs) {
    json ev = {{"summary", e.title}, {"location", e.location}, {"description", e.description}};
    double start = e.start ? e.start->date.secondsSince1970 : 0,
           end = e.end ? e.end->date.secondsSince1970 : 0;
    // The service treats the end date of an all-day event as exclusive, so a day is added: an
    // event on 3 May alone is sent with start 05-03 and end 05-04.
    if (e.allDay) {
        ev["start"] = {{"date", dateOnly(start)}};
        ev["end"] = {{"date", dateOnly(end + 86400)}};
    } else {
        std::string zone = systemTimeZoneName();
        ev["start"] = {{"dateTime", dateTime(start)}, {"timeZone", zone}};
        ev["end"] = {{"dateTime", dateTime(end)}, {"timeZone", zone}};
    }
    // Without an attendee list the key is left out altogether, while a list that is present but
    // empty is sent as an empty array.
    if (e.attendees) {
        ev["attendees"] = json::array();
        for (const auto& a : *e.attendees)
            ev["attendees"].push_back({{"email", a}});
    }
    if (rs) {
        std::string rule = convert2String(platform::Date{start}, *rs);
        for (auto& c : rule)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ev["recurrence"] = json::array({rule});
    }
    // A reminder of -1 leaves the choice to the calendar's own defaults. Other values are minutes
    // before the start, sent as a single email reminder: 10 gives one override with minutes 10.
    if (e.reminder == -1) {
        ev["reminders"] = {{"useDefault", true}};
    } else {
        ev["reminders"] = {{"useDefault", false},
                           {"overrides", json::array({{{"method", "email"}, {"minutes", e.reminder}}})}};
    }
    return ev;
}

void QZCalendar::export2CalendarEvent(const QZCalendarEvent* event, const QZRecurringSetting* rs) {
    if (!event) {
        log("Calendar event is nil....");
        return;
    }
    // The event waits in addNewEvent_ while its files are uploaded; the chain is folder,
    // subfolder, uploads, insertion. This state belongs to the object and not to the call, so let
    // one export finish or fail before starting the next.
    addNewEvent_ = eventObject(*event, rs);
    if (event->imagePaths)
        filePaths_.insert(filePaths_.end(), event->imagePaths->begin(), event->imagePaths->end());
    if (!filePaths_.empty()) {
        filePathCount_ = 1;
        checkQZFolderIsCreated();
    } else {
        addEvent();
    }
}

// Each failing step of the chain ends here. Clearing the paths and attachments keeps the next
// export from sending files of this one.
void QZCalendar::stopExport(const std::string& reason) {
    log("The export stopped: " + reason);
    filePaths_.clear();
    attachments_.clear();
    if (delegate_) delegate_->googleCalendarExportFailed(reason);
}

// A folder is made at most once an export: one the service says it made but does not list (or lists as
// something else) ends the export, where making it again would never end.
void QZCalendar::checkQZFolderIsCreated(bool made) {
    listFiles([this, made](bool ok) {
        if (!ok) return stopExport("the file list failed");
        if (!getQZFolderIdentifier().empty()) return checkMemoManagememtFolderIsCreated();
        if (made) return stopExport(std::string("the folder \"") + kFolderName + "\" is not listed");
        addDriveFolder(kFolderName, "", [this] { checkQZFolderIsCreated(true); });
    });
}

void QZCalendar::checkMemoManagememtFolderIsCreated(bool made) {
    listFiles([this, made](bool ok) {
        if (!ok) return stopExport("the file list failed");
        if (!getManagementFolderIdentifier().empty()) return uploadFiles();
        if (made)
            return stopExport(std::string("the folder \"") + kManagementFolderName + "\" is not listed");
        addDriveFolder(kManagementFolderName, getQZFolderIdentifier(),
                       [this] { checkMemoManagememtFolderIsCreated(true); });
    });
}

void QZCalendar::addDriveFolder(const std::string& title, const std::string& parent,
                                std::function<void()> next) {
    platform::HttpRequest r = apiRequest("POST", "/drive/v2/files");
    r.headers.emplace_back("Content-Type", "application/json");
    json meta = {{"title", title}, {"mimeType", kFolderMimeType}};
    // Without a parent the service puts the folder at the top of the Drive. The new identifier in
    // the answer is not used; next lists the files again and finds the folder there.
    if (!parent.empty()) meta["parents"] = json::array({{{"id", parent}}});
    r.body = meta.dump();
    send(r, [this, title, next](const platform::HttpResponse& resp) {
        if (!resp.success())
            return stopExport("the folder \"" + title + "\" could not be created (" + failure(resp) + ")");
        next();
    });
}

void QZCalendar::uploadFiles() {
    // The listing is renewed because each upload takes its parent identifier from fileList_. The
    // paths then move out of the member and are handed from step to step.
    listFiles([this](bool ok) {
        if (!ok) return stopExport("the file list failed");
        std::vector<std::string> paths = filePaths_;
        filePaths_.clear();
        uploadFileAtPaths(std::move(paths));
    });
}

void QZCalendar::uploadFileAtPaths(std::vector<std::string> paths) {
    // Uploads run one at a time, each calling this method again with the remaining paths. The
    // empty list is the end: the collected attachments go into the event before they are cleared,
    // and the event is inserted.
    if (paths.empty()) {
        addNewEvent_["attachments"] = attachments_;
        attachments_.clear();
        addEvent();
        return;
    }
    std::string path = paths.front();
    std::ifstream in(path, std::ios::binary);
    std::string data;
    if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        log("-[QZCalendar uploadFileAtPaths:] Could not read file data.");
        return stopExport("a file could not be read");
    }
    std::string mime = MIMETypeFileName(path);
    std::string title =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    json meta = {{"title", title},
                 {"mimeType", mime},
                 {"parents", json::array({{{"id", getManagementFolderIdentifier()}}})}};
    // The order of the parts matters: the upload endpoint expects the JSON metadata first and the
    // file's bytes second.
    platform::MultipartBody body =
        platform::makeMultipartRelated({{"application/json; charset=UTF-8", meta.dump()}, {mime, data}});
    platform::HttpRequest r = apiRequest("POST", "/upload/drive/v2/files?uploadType=multipart");
    r.headers.emplace_back("Content-Type", body.contentType);
    r.body = std::move(body.body);
    send(r, [this, paths, path](const platform::HttpResponse& resp) mutable {
        json file = resp.success() ? json::parse(resp.body, nullptr, false) : json();
        if (!file.is_object()) return stopExport("an upload failed (" + failure(resp) + ")");
        // Removes each entry equal to this path, so a file listed twice is uploaded and attached
        // once.
        std::erase(paths, path);
        // Shared with anyone who has the link, so that the attendees can open it.
        platform::HttpRequest share = apiRequest(
            "POST", "/drive/v2/files/" + platform::urlEscape(jsonString(file, "id")) + "/permissions");
        share.headers.emplace_back("Content-Type", "application/json");
        share.body = json{{"value", ""}, {"type", "anyone"}, {"role", "reader"}}.dump();
        // Recorded before sharing is tried, and a failed share is only logged, so the file is
        // attached either way. Titles count up from the 1 set at the start of the export: Memo1,
        // Memo2 and so on.
        attachments_.push_back({{"fileUrl", jsonString(file, "alternateLink")},
                                {"iconLink", jsonString(file, "iconLink")},
                                {"mimeType", jsonString(file, "mimeType")},
                                {"title", "Memo" + std::to_string(filePathCount_++)}});
        send(share, [this, paths](const platform::HttpResponse& shared) {
            if (!shared.success()) log("Sharing an uploaded file failed: " + failure(shared));
            uploadFileAtPaths(paths);
        });
    });
}

void QZCalendar::addEvent() {
    std::string calendarId = selectedCalendarIdentifier();
    if (calendarId.empty()) {
        // The calendar is not listed (yet): make it, list again, then insert into it.
        addCalendarWithName([this](bool created) {
            if (!created) return stopExport("the calendar \"QuorvineCalendar\" could not be created");
            // addEvent is called again only once the new listing contains the calendar, so the
            // second call goes straight to the insertion and cannot create another calendar.
            fetchCalendarList([this](bool ok) {
                if (!ok || selectedCalendarIdentifier().empty())
                    return stopExport("the calendar \"QuorvineCalendar\" is not listed");
                addEvent();
            });
        });
        return;
    }
    // The service ignores the attachments field unless supportsAttachments is true, and
    // sendNotifications makes it tell the attendees about the new event.
    platform::HttpRequest r =
        apiRequest("POST", "/calendar/v3/calendars/" + platform::urlEscape(calendarId) +
                               "/events?supportsAttachments=true&sendNotifications=true");
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = addNewEvent_.dump();
    send(r, [this](const platform::HttpResponse& resp) {
        if (!resp.success()) {
            log("The event insertion failed: " + failure(resp));
            return stopExport("the event insertion failed");
        }
        if (delegate_) delegate_->googleCalendarUploadFileFinish();
    });
}

}  // namespace calendar
