// QZSettingsController and the preferred-language fix.
#include "foundation/qz_settings_controller.h"

#include <algorithm>

#include "platform/once.h"

namespace foundation {

using platform::Value;

QZSettingsController::QZSettingsController() : defaults_(std::make_shared<platform::UserDefaults>()) {}

QZSettingsController& QZSettingsController::sharedInstance() {
    return platform::sharedInstanceOf<QZSettingsController>();
}

std::shared_ptr<platform::UserDefaults> QZSettingsController::defaults() const {
    std::lock_guard<std::mutex> lock(mu_);
    return defaults_;
}

void QZSettingsController::setDefaults(std::shared_ptr<platform::UserDefaults> d) {
    std::lock_guard<std::mutex> lock(mu_);
    defaults_ = std::move(d);
}

void QZSettingsController::store(const Value& value, const std::string& key) {
    if (value.isNull() || key.empty()) return;
    auto d = defaults();
    if (!d) return;
    d->setObject(value, key);
    d->synchronize();
}

void QZSettingsController::storeIfAbsent(const Value& value, const std::string& key) {
    if (key.empty()) return;
    auto d = defaults();
    if (!d || !d->objectForKey(key).isNull()) return;
    store(value, key);
}

namespace {
template <class T>
Value valueOf(const std::optional<T>& v) {
    return v ? Value(*v) : Value();
}
}  // namespace

void QZSettingsController::setDefaultArrayValue(const Value& v, const std::string& k) {
    storeIfAbsent(v, k);
}
void QZSettingsController::setDefaultDictionaryValue(const Value& v, const std::string& k) {
    storeIfAbsent(v, k);
}
void QZSettingsController::setDefaultDataValue(const std::optional<platform::Bytes>& v,
                                               const std::string& k) {
    storeIfAbsent(valueOf(v), k);
}
void QZSettingsController::setDefaultIntegerValue(std::int64_t v, const std::string& k) {
    if (v == kMissingInteger) return;
    storeIfAbsent(Value(v), k);
}
void QZSettingsController::setDefaultStringValue(const std::optional<std::string>& v, const std::string& k) {
    storeIfAbsent(valueOf(v), k);
}
void QZSettingsController::setDefaultDateValue(const std::optional<platform::Date>& v, const std::string& k) {
    storeIfAbsent(valueOf(v), k);
}
void QZSettingsController::setDefaultNumberValue(const Value& v, const std::string& k) {
    storeIfAbsent(v, k);
}

void QZSettingsController::setArrayValue(const Value& v, const std::string& k) {
    store(v, k);
}
void QZSettingsController::setDictionaryValue(const Value& v, const std::string& k) {
    store(v, k);
}
void QZSettingsController::setDataValue(const std::optional<platform::Bytes>& v, const std::string& k) {
    store(valueOf(v), k);
}
void QZSettingsController::setIntegerValue(std::int64_t v, const std::string& k) {
    if (v == kMissingInteger) return;
    store(Value(v), k);
}
void QZSettingsController::setStringValue(const std::optional<std::string>& v, const std::string& k) {
    store(valueOf(v), k);
}
void QZSettingsController::setDateValue(const std::optional<platform::Date>& v, const std::string& k) {
    store(valueOf(v), k);
}
void QZSettingsController::setNumberValue(const Value& v, const std::string& k) {
    store(v, k);
}

Value QZSettingsController::arrayValueWithKey(const std::string& k) const {
    return defaults()->objectForKey(k);
}
Value QZSettingsController::dictionaryValueWithKey(const std::string& k) const {
    return defaults()->objectForKey(k);
}
std::optional<platform::Bytes> QZSettingsController::dataValueWithKey(const std::string& k) const {
    return defaults()->dataForKey(k);
}

std::int64_t QZSettingsController::integerValueWithKey(const std::string& k) const {
    Value v = defaults()->objectForKey(k);
    if (v.isNull()) return kMissingInteger;
    // Read back through the 32-bit value, sign-extended.
    if (const std::string* s = v.string())
        return static_cast<std::int32_t>(std::strtoll(s->c_str(), nullptr, 10));
    return v.int32Value();
}

std::optional<std::string> QZSettingsController::stringValueWithKey(const std::string& k) const {
    return defaults()->stringForKey(k);
}
Value QZSettingsController::dateValueWithKey(const std::string& k) const {
    return defaults()->objectForKey(k);
}
Value QZSettingsController::numberValueWithKey(const std::string& k) const {
    return defaults()->objectForKey(k);
}

void QZSettingsController::removeValueWithKey(const std::string& k) {
    if (k.empty()) return;
    auto d = defaults();
    d->removeObjectForKey(k);
    d->synchronize();
}

namespace NSUserDefaultsPreferredLanguageFix {

namespace {
std::vector<std::string> readList(const Value& v) {
    std::vector<std::string> out;
    if (const platform::Array* a = v.array())
        for (const auto& e : *a)
            if (const std::string* s = e.string()) out.push_back(*s);
    return out;
}
void writeList(const std::vector<std::string>& list) {
    platform::Array a(list.begin(), list.end());
    auto& d = platform::UserDefaults::standardUserDefaults();
    d.setObject(a, platform::kAppleLanguagesKey);
    d.synchronize();
}
}  // namespace

void setAppLanguage(const std::string& code) {
    auto& d = platform::UserDefaults::standardUserDefaults();
    std::vector<std::string> list = readList(d.objectForKey(platform::kAppleLanguagesKey));
    auto it = std::find(list.begin(), list.end(), code);
    if (it != list.end())
        list.erase(it);
    else
        list.clear();
    list.insert(list.begin(), code);
    writeList(list);
}

void fixPrefferedLanguagesWithDefaultLanguage(const std::string& code) {
    auto& d = platform::UserDefaults::standardUserDefaults();
    d.removeObjectForKey(platform::kAppleLanguagesKey);
    d.synchronize();
    std::vector<std::string> list = readList(d.objectForKey(platform::kAppleLanguagesKey));
    if (list.size() < 3) return;
    auto it = std::find(list.begin(), list.end(), code);
    if (it != list.end() && it - list.begin() > 1) std::iter_swap(it, list.begin() + 1);
    writeList(list);
}

}  // namespace NSUserDefaultsPreferredLanguageFix

}  // namespace foundation
