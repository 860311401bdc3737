// QZSQLiteController: the status file beside the database (the deletion count behind compaction). It holds
// one dictionary, kept as JSON like the program's other property lists, read whole on every query and
// replaced whole through a temporary file on every change. The memo store's build keeps no such file.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "foundation/qz_sqlite_controller.h"

using json = nlohmann::json;
using platform::Value;

namespace {

constexpr const char* kDateTag = "$date";
constexpr const char* kDataTag = "$data";

json toJson(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
            return v.boolValue();
        case Value::Kind::Integer:
            return v.int64Value();
        case Value::Kind::Double:
            return v.doubleValue();
        case Value::Kind::String:
            return *v.string();
        case Value::Kind::Data:
            return json{{kDataTag, json(*v.data())}};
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
        default:
            return nullptr;
    }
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
            platform::Array a;
            for (const auto& e : j)
                a.push_back(fromJson(e));
            return a;
        }
        case json::value_t::object: {
            if (j.size() == 1 && j.contains(kDateTag) && j[kDateTag].is_number())
                return platform::Date{j[kDateTag].get<double>()};
            if (j.size() == 1 && j.contains(kDataTag) && j[kDataTag].is_array()) {
                platform::Bytes b;
                for (const auto& e : j[kDataTag])
                    b.push_back(e.is_number_unsigned() ? e.get<std::uint8_t>() : 0);
                return b;
            }
            platform::Dictionary d;
            for (auto it = j.begin(); it != j.end(); ++it)
                d[it.key()] = fromJson(it.value());
            return d;
        }
        default:
            return {};
    }
}

std::optional<platform::Dictionary> readStatus(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    Value v = fromJson(j);
    return *v.dictionary();
}

bool writeStatus(const std::string& path, const platform::Dictionary& status) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << toJson(Value(status)).dump(2);
        out.flush();
        if (!out) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

Value QZSQLiteController::statusObjectForKey(const std::string& key) const {
    if (variant_ == Variant::MemoStore) return {};
    auto status = readStatus(plistPath_);
    if (!status) return {};
    auto it = status->find(key);
    return it == status->end() ? Value() : it->second;
}

void QZSQLiteController::setStatusObject(const Value& object, const std::string& key) {
    if (variant_ == Variant::MemoStore || key.empty() || plistPath_.empty()) return;
    platform::Dictionary status = readStatus(plistPath_).value_or(platform::Dictionary{});
    if (object.isNull())
        status.erase(key);
    else
        status[key] = object;
    writeStatus(plistPath_, status);
}

void QZSQLiteController::incrementDeleteCount() {
    const auto count = static_cast<std::uint32_t>(statusObjectForKey(kDeleteCountKey).int64Value());
    setStatusObject(Value(static_cast<std::int64_t>(static_cast<std::uint32_t>(count + 1u))),
                    kDeleteCountKey);
}

bool QZSQLiteController::needsCompact() const {
    return static_cast<std::uint32_t>(statusObjectForKey(kDeleteCountKey).int64Value()) > kCompactThreshold;
}

bool QZSQLiteController::compactWithError(NSErrorPtr* error) {
    if (!runCommand(std::string("VACUUM;"), error)) return false;
    setStatusObject(Value(0), kDeleteCountKey);
    return true;
}
