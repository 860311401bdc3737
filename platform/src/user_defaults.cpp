// User defaults: domains shared per settings file, JSON encoding of typed values, atomic writes.
#include "platform/user_defaults.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/bundle.h"
#include "platform/diagnostics.h"
#include "platform/file_io.h"
#include "platform/json_value.h"
#include "platform/notification_center.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::mutex& registrationMutex() {
    static std::mutex mu;
    return mu;
}
Dictionary& registrationDomain() {
    static Dictionary d;
    return d;
}

}  // namespace

std::string userConfigDirectory() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return x;
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : "/tmp") / ".config").string();
}

std::vector<std::string> preferredLanguagesFromEnvironment() {
    std::vector<std::string> out;
    auto add = [&](std::string code) {
        code = code.substr(0, code.find_first_of(".@"));
        if (code.empty() || code == "C" || code == "POSIX") return;
        for (char& c : code)
            if (c == '_') c = '-';
        for (const auto& e : out)
            if (e == code) return;
        out.push_back(code);
    };
    if (const char* l = std::getenv("LANGUAGE"); l && *l) {
        std::stringstream ss(l);
        std::string part;
        while (std::getline(ss, part, ':'))
            add(part);
    }
    if (out.empty()) {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                add(v);
                if (!out.empty()) break;
            }
        }
    }
    if (out.empty()) out.push_back("en");
    return out;
}

// One settings file, loaded on first use and shared by every UserDefaults object over it.
class UserDefaultsDomain {
  public:
    explicit UserDefaultsDomain(std::string path) : path_(std::move(path)) { load(); }

    Value get(const std::string& key) const {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = values_.find(key);
        return it == values_.end() ? Value() : it->second;
    }
    // True when the stored value changed.
    bool set(const std::string& key, const Value& v) {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = values_.find(key);
        if (v.isNull() || v.kind() == Value::Kind::Object) {
            if (it == values_.end()) return false;
            values_.erase(it);
        } else {
            if (it != values_.end() && it->second == v) return false;
            values_[key] = v;
        }
        dirty_ = true;
        return true;
    }
    Dictionary all() const {
        std::lock_guard<std::mutex> lock(mu_);
        return values_;
    }
    const std::string& path() const { return path_; }

    bool write() {
        std::lock_guard<std::mutex> lock(mu_);
        if (!dirty_) return true;
        if (writeFile()) {
            dirty_ = false;
            return true;
        }
        return false;
    }

  private:
    void load() {
        std::error_code ec;
        if (!fs::exists(path_, ec)) return;
        auto bytes = readWholeFile(path_);
        std::optional<Value> v = bytes ? decodeJson(std::string(bytes->begin(), bytes->end())) : std::nullopt;
        if (!v || !v->dictionary()) {
            setAside();
            return;
        }
        values_ = *v->dictionary();
    }

    void setAside() {
        std::string target = path_ + ".damaged";
        std::error_code ec;
        for (int n = 1; fs::exists(target, ec); ++n)
            target = path_ + ".damaged." + std::to_string(n);
        fs::rename(path_, target, ec);
        reportDiagnostic("settings file " + path_ + " is damaged; it was moved to " + target +
                         (ec ? " (move failed: " + ec.message() + ")" : std::string()) +
                         " and the settings start empty");
        if (ec) readOnly_ = true;  // never write over a damaged file that could not be moved
    }

    bool writeFile() {
        if (readOnly_) return false;
        std::error_code ec;
        fs::create_directories(fs::path(path_).parent_path(), ec);
        if (writeFileAtomically(path_, encodeJson(Value(values_)) + "\n")) {
            writeFailing_ = false;
            return true;
        }
        // Said once until a write succeeds again, since every later change tries anew.
        if (!writeFailing_)
            reportDiagnostic("settings file " + path_ + " could not be written (" + std::strerror(errno) +
                             "); it keeps the settings it had, and the changes stay in memory");
        writeFailing_ = true;
        return false;
    }

    std::string path_;
    mutable std::mutex mu_;
    Dictionary values_;
    bool dirty_ = false;
    bool readOnly_ = false;
    bool writeFailing_ = false;
};

namespace {
std::mutex& domainsMutex() {
    static std::mutex mu;
    return mu;
}
std::map<std::string, std::shared_ptr<UserDefaultsDomain>>& domains() {
    static std::map<std::string, std::shared_ptr<UserDefaultsDomain>> d;
    return d;
}
std::shared_ptr<UserDefaultsDomain> domainFor(const std::string& bundleIdentifier) {
    std::string id = bundleIdentifier.empty() ? mainBundleIdentifier() : bundleIdentifier;
    std::string path = (fs::path(userConfigDirectory()) / id / "defaults.json").string();
    std::lock_guard<std::mutex> lock(domainsMutex());
    auto& d = domains()[path];
    if (!d) d = std::make_shared<UserDefaultsDomain>(path);
    return d;
}
}  // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
    static UserDefaults* standard = new UserDefaults();
    return *standard;
}

void UserDefaults::resetStandardUserDefaults() {
    {
        std::lock_guard<std::mutex> lock(domainsMutex());
        for (auto& [path, d] : domains())
            d->write();
        domains().clear();
    }
    // The standard object binds again to the file that the environment names now.
    standardUserDefaults().domain_ = domainFor({});
}

UserDefaults::UserDefaults(const std::string& bundleIdentifier) : domain_(domainFor(bundleIdentifier)) {}

Value UserDefaults::objectForKey(const std::string& key) const {
    Value v = domain_->get(key);
    if (!v.isNull()) return v;
    {
        std::lock_guard<std::mutex> lock(registrationMutex());
        auto it = registrationDomain().find(key);
        if (it != registrationDomain().end()) return it->second;
    }
    if (key == kAppleLanguagesKey) {
        Array langs;
        for (auto& l : preferredLanguagesFromEnvironment())
            langs.emplace_back(l);
        return langs;
    }
    return {};
}

// Observers hear of a change after the lock is released, so they may read and write the store.
void UserDefaults::setObject(const Value& value, const std::string& key) {
    if (domain_->set(key, value))
        NotificationCenter::defaultCenter().postNotification(kUserDefaultsDidChangeNotification);
}
void UserDefaults::removeObjectForKey(const std::string& key) {
    setObject(Value(), key);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    Value v = objectForKey(key);
    if (const std::string* s = v.string()) return *s;
    if (v.isNumber()) return v.description();
    return std::nullopt;
}

std::optional<Bytes> UserDefaults::dataForKey(const std::string& key) const {
    Value v = objectForKey(key);
    if (const Bytes* b = v.data()) return *b;
    return std::nullopt;
}

std::optional<Array> UserDefaults::arrayForKey(const std::string& key) const {
    Value v = objectForKey(key);
    if (const Array* a = v.array()) return *a;
    return std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const {
    Value v = objectForKey(key);
    if (const Dictionary* d = v.dictionary()) return *d;
    return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
    Value v = objectForKey(key);
    if (const std::string* s = v.string()) return std::strtoll(s->c_str(), nullptr, 10);
    return v.int64Value();
}

double UserDefaults::doubleForKey(const std::string& key) const {
    Value v = objectForKey(key);
    if (const std::string* s = v.string()) return std::strtod(s->c_str(), nullptr);
    return v.doubleValue();
}

bool UserDefaults::boolForKey(const std::string& key) const {
    return objectForKey(key).boolValue();
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard<std::mutex> lock(registrationMutex());
    for (const auto& [k, v] : defaults)
        registrationDomain()[k] = v;
}

bool UserDefaults::synchronize() {
    return domain_->write();
}
std::string UserDefaults::filePath() const {
    return domain_->path();
}
Dictionary UserDefaults::dictionaryRepresentation() const {
    return domain_->all();
}

}  // namespace platform
