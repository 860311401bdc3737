// User defaults: domains shared per settings file, JSON encoding of typed values, atomic writes.
#include "platform/user_defaults.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/bundle.h"
#include "platform/diagnostics.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Bytes and dates have no JSON form of their own: they are written as one-key objects.
constexpr const char* kDataTag = "$data";
constexpr const char* kDateTag = "$date";

std::string base64Encode(const Bytes& b) {
    std::string out(4 * ((b.size() + 2) / 3), '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), b.data(), static_cast<int>(b.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::optional<Bytes> base64Decode(const std::string& s) {
    if (s.size() % 4 != 0) return std::nullopt;
    Bytes out(s.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(s.data()),
                            static_cast<int>(s.size()));
    if (n < 0) return std::nullopt;
    size_t pad = 0;
    if (!s.empty() && s.back() == '=') ++pad;
    if (s.size() > 1 && s[s.size() - 2] == '=') ++pad;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

json toJson(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return nullptr;
        case Value::Kind::Bool:
            return v.boolValue();
        case Value::Kind::Integer:
            return v.int64Value();
        case Value::Kind::Double:
            return v.doubleValue();
        case Value::Kind::String:
            return *v.string();
        case Value::Kind::Data:
            return json{{kDataTag, base64Encode(*v.data())}};
        case Value::Kind::Date:
            return json{{kDateTag, v.date()->secondsSince1970}};
        case Value::Kind::Array: {
            json a = json::array();
            for (const auto& e : *v.array())
                a.push_back(toJson(e));
            return a;
        }
        case Value::Kind::Dictionary: {
            json o = json::object();
            for (const auto& [k, e] : *v.dictionary())
                o[k] = toJson(e);
            return o;
        }
        case Value::Kind::Object:
            return nullptr;  // objects are not property-list values
    }
    return nullptr;
}

Value fromJson(const json& j) {
    switch (j.type()) {
        case json::value_t::boolean:
            return j.get<bool>();
        case json::value_t::number_integer:
            return j.get<std::int64_t>();
        case json::value_t::number_unsigned:
            return static_cast<std::int64_t>(j.get<std::uint64_t>());
        case json::value_t::number_float:
            return j.get<double>();
        case json::value_t::string:
            return j.get<std::string>();
        case json::value_t::array: {
            Array a;
            for (const auto& e : j)
                a.push_back(fromJson(e));
            return a;
        }
        case json::value_t::object: {
            if (j.size() == 1 && j.contains(kDataTag) && j[kDataTag].is_string())
                if (auto b = base64Decode(j[kDataTag].get<std::string>())) return *b;
            if (j.size() == 1 && j.contains(kDateTag) && j[kDateTag].is_number())
                return Date{j[kDateTag].get<double>()};
            Dictionary d;
            for (auto it = j.begin(); it != j.end(); ++it)
                d[it.key()] = fromJson(it.value());
            return d;
        }
        default:
            return {};
    }
}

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
    void set(const std::string& key, const Value& v) {
        std::lock_guard<std::mutex> lock(mu_);
        if (v.isNull() || v.kind() == Value::Kind::Object)
            values_.erase(key);
        else
            values_[key] = v;
        dirty_ = true;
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
        std::ifstream in(path_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        json j = json::parse(ss.str(), nullptr, false);
        if (in.bad() || j.is_discarded() || !j.is_object()) {
            setAside();
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            values_[it.key()] = fromJson(it.value());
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
        fs::path p(path_);
        fs::create_directories(p.parent_path(), ec);
        json j = json::object();
        for (const auto& [k, v] : values_)
            j[k] = toJson(v);
        std::string text = j.dump(2) + "\n";
        std::string tmp = path_ + "." + std::to_string(getpid()) + ".tmp";
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const char* data = text.data();
        size_t left = text.size();
        bool ok = true;
        while (left > 0) {
            ssize_t n = ::write(fd, data, left);
            if (n <= 0) {
                ok = false;
                break;
            }
            data += n;
            left -= static_cast<size_t>(n);
        }
        if (ok && ::fsync(fd) != 0) ok = false;
        if (::close(fd) != 0) ok = false;
        if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) ok = false;
        if (!ok) ::unlink(tmp.c_str());
        return ok;
    }

    std::string path_;
    mutable std::mutex mu_;
    Dictionary values_;
    bool dirty_ = false;
    bool readOnly_ = false;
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

void UserDefaults::setObject(const Value& value, const std::string& key) {
    domain_->set(key, value);
}
void UserDefaults::removeObjectForKey(const std::string& key) {
    domain_->set(key, Value());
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
