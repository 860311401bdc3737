// Keyed archives over nlohmann/json.
#include "platform/keyed_coder.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

using Json = nlohmann::json;
constexpr const char* kClassKey = "$class";
constexpr int kDeepest = 64;  // nesting of objects a decoding follows

struct Registry {
    std::mutex mutex;
    std::map<std::string, KeyedClassDecoder> decoders;
};
Registry& registry() {
    static Registry r;
    return r;
}

KeyedClassDecoder decoderOf(const std::string& name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.decoders.find(name);
    return it == r.decoders.end() ? KeyedClassDecoder{} : it->second;
}

}  // namespace

void registerKeyedClass(const std::string& className, KeyedClassDecoder decoder) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.decoders[className] = std::move(decoder);
}

bool isKeyedClassRegistered(const std::string& className) {
    return static_cast<bool>(decoderOf(className));
}

// ---- archiving --------------------------------------------------------------------------------------------

struct KeyedArchiver::Impl {
    Json object = Json::object();
};

namespace {

Json archiveOf(const KeyedCoding& object) {
    KeyedArchiver coder;
    object.encodeWithCoder(coder);
    Json& keys = coder.impl()->object;
    keys[kClassKey] = object.className();
    return std::move(keys);
}

}  // namespace

KeyedArchiver::KeyedArchiver() : impl_(std::make_unique<Impl>()) {}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeBool(bool value, const std::string& key) {
    impl_->object[key] = value;
}
void KeyedArchiver::encodeInt32(std::int32_t value, const std::string& key) {
    impl_->object[key] = value;
}
void KeyedArchiver::encodeInt64(std::int64_t value, const std::string& key) {
    impl_->object[key] = value;
}
void KeyedArchiver::encodeDouble(double value, const std::string& key) {
    // JSON has no infinities or NaN: they are kept as strings.
    if (std::isfinite(value)) {
        impl_->object[key] = value;
    } else {
        impl_->object[key] = std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    }
}
void KeyedArchiver::encodeString(const std::optional<std::string>& value, const std::string& key) {
    if (value) impl_->object[key] = *value;
}
void KeyedArchiver::encodeObject(const KeyedCoding* object, const std::string& key) {
    if (object) impl_->object[key] = archiveOf(*object);
}
void KeyedArchiver::encodeObjects(const std::vector<const KeyedCoding*>& objects, const std::string& key) {
    Json all = Json::array();
    for (const KeyedCoding* o : objects)
        all.push_back(o ? archiveOf(*o) : Json());
    impl_->object[key] = std::move(all);
}

std::string KeyedArchiver::archivedDataWithRootObject(const KeyedCoding& root) {
    // Invalid UTF-8 in a string is replaced rather than refused, so an archive is always written.
    return archiveOf(root).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- decoding ---------------------------------------------------------------------------------------------

struct KeyedUnarchiver::Impl {
    const Json* object;
    int depth;
    std::string* reason;  // shared by the whole decoding; non-empty once it failed
};

namespace {

KeyedCodingPtr decodeArchived(const Json& value, int depth, std::string* reason) {
    if (!reason->empty()) return nullptr;
    if (value.is_null()) return nullptr;
    if (!value.is_object()) {
        *reason = "an archived object is not a JSON object";
        return nullptr;
    }
    if (depth > kDeepest) {
        *reason = "the archive nests objects too deeply";
        return nullptr;
    }
    auto c = value.find(kClassKey);
    if (c == value.end() || !c->is_string()) {
        *reason = "an archived object names no class";
        return nullptr;
    }
    KeyedClassDecoder decoder = decoderOf(c->get<std::string>());
    if (!decoder) {
        *reason = "class \"" + c->get<std::string>() + "\" is not registered for decoding";
        return nullptr;
    }
    KeyedUnarchiver::Impl impl{&value, depth, reason};
    KeyedUnarchiver coder(&impl);
    KeyedCodingPtr object = decoder(coder);
    if (!reason->empty()) return nullptr;
    if (!object) *reason = "class \"" + c->get<std::string>() + "\" made no object";
    return object;
}

}  // namespace

bool KeyedUnarchiver::containsValueForKey(const std::string& key) const {
    return impl_->object->contains(key);
}

void KeyedUnarchiver::failWithReason(const std::string& reason) {
    if (impl_->reason->empty()) *impl_->reason = reason.empty() ? "decoding failed" : reason;
}

bool KeyedUnarchiver::failed() const {
    return !impl_->reason->empty();
}

bool KeyedUnarchiver::decodeBool(const std::string& key) {
    auto it = impl_->object->find(key);
    if (it == impl_->object->end()) return false;
    if (!it->is_boolean()) {
        failWithReason("\"" + key + "\" is not a boolean");
        return false;
    }
    return it->get<bool>();
}

std::int64_t KeyedUnarchiver::decodeInt64(const std::string& key) {
    auto it = impl_->object->find(key);
    if (it == impl_->object->end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    failWithReason("\"" + key + "\" is not a 64-bit integer");
    return 0;
}

std::int32_t KeyedUnarchiver::decodeInt32(const std::string& key) {
    auto it = impl_->object->find(key);
    if (it == impl_->object->end()) return 0;
    if (it->is_number_integer()) {
        bool fits = it->is_number_unsigned()
                        ? it->get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                        : it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                              it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (fits) return static_cast<std::int32_t>(it->get<std::int64_t>());
    }
    failWithReason("\"" + key + "\" is not a 32-bit integer");
    return 0;
}

double KeyedUnarchiver::decodeDouble(const std::string& key) {
    auto it = impl_->object->find(key);
    if (it == impl_->object->end()) return 0;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<double>::infinity();
        if (s == "-inf") return -std::numeric_limits<double>::infinity();
    }
    failWithReason("\"" + key + "\" is not a number");
    return 0;
}

std::optional<std::string> KeyedUnarchiver::decodeString(const std::string& key) {
    auto it = impl_->object->find(key);
    if (it == impl_->object->end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    failWithReason("\"" + key + "\" is not a string");
    return std::nullopt;
}

KeyedCodingPtr KeyedUnarchiver::decodeObject(const std::string& key) {
    auto it = impl_->object->find(key);
    if (it == impl_->object->end() || failed()) return nullptr;
    return decodeArchived(*it, impl_->depth + 1, impl_->reason);
}

std::vector<KeyedCodingPtr> KeyedUnarchiver::decodeObjects(const std::string& key) {
    auto it = impl_->object->find(key);
    if (it == impl_->object->end() || failed()) return {};
    if (!it->is_array()) {
        failWithReason("\"" + key + "\" is not an array");
        return {};
    }
    std::vector<KeyedCodingPtr> out;
    for (const Json& element : *it) {
        KeyedCodingPtr o = decodeArchived(element, impl_->depth + 1, impl_->reason);
        if (failed()) return {};
        if (!o) {
            failWithReason("\"" + key + "\" holds a null element");
            return {};
        }
        out.push_back(std::move(o));
    }
    return out;
}

KeyedCodingPtr KeyedUnarchiver::unarchiveObjectWithData(const std::string& archive, std::string* reason) {
    std::string why;
    Json root = Json::parse(archive, nullptr, false);
    KeyedCodingPtr object;
    if (root.is_discarded()) {
        why = "the archive is not JSON";
    } else if (root.is_null()) {
        why = "the archive holds no object";
    } else {
        object = decodeArchived(root, 0, &why);
    }
    if (!why.empty()) object = nullptr;
    if (reason) *reason = why;
    return object;
}

}  // namespace platform
