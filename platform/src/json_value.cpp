// JSON encoding of Values (nlohmann/json underneath).
#include "platform/json_value.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

namespace platform {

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

}  // namespace

std::string encodeJson(const Value& value, int indent) {
    return toJson(value).dump(indent);
}

std::optional<Value> decodeJson(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return fromJson(j);
}

}  // namespace platform
