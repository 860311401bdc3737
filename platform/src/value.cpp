// Value conversions and rendering.
#include "platform/value.h"

#include <chrono>
#include <cstdio>

namespace platform {

Date Date::now() {
    using namespace std::chrono;
    return Date{duration<double>(system_clock::now().time_since_epoch()).count()};
}

std::int64_t Value::int64Value() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Kind::Integer:
            return std::get<std::int64_t>(v_);
        case Kind::Double: {
            double d = std::get<double>(v_);
            if (!(d == d)) return 0;
            if (d >= 9.2233720368547758e18) return INT64_MAX;
            if (d <= -9.2233720368547758e18) return INT64_MIN;
            return static_cast<std::int64_t>(d);
        }
        default:
            return 0;
    }
}

std::int32_t Value::int32Value() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(int64Value())));
}

double Value::doubleValue() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Kind::Integer:
            return static_cast<double>(std::get<std::int64_t>(v_));
        case Kind::Double:
            return std::get<double>(v_);
        default:
            return 0;
    }
}

bool Value::boolValue() const {
    if (kind() == Kind::String) {
        const std::string& s = std::get<std::string>(v_);
        return s == "YES" || s == "yes" || s == "true" || s == "TRUE" ||
               (!s.empty() && s[0] >= '1' && s[0] <= '9');
    }
    return doubleValue() != 0;
}

std::string Value::description() const {
    switch (kind()) {
        case Kind::Null:
            return "(null)";
        case Kind::Bool:
            return std::get<bool>(v_) ? "1" : "0";
        case Kind::Integer:
            return std::to_string(std::get<std::int64_t>(v_));
        case Kind::Double: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", std::get<double>(v_));
            return buf;
        }
        case Kind::String:
            return std::get<std::string>(v_);
        case Kind::Data: {
            static const char* hex = "0123456789abcdef";
            std::string out = "<";
            const Bytes& b = std::get<Bytes>(v_);
            for (size_t i = 0; i < b.size(); ++i) {
                if (i && i % 4 == 0) out += ' ';
                out += hex[b[i] >> 4];
                out += hex[b[i] & 15];
            }
            return out + ">";
        }
        case Kind::Date: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.3f", std::get<Date>(v_).secondsSince1970);
            return buf;
        }
        case Kind::Array: {
            std::string out = "(";
            const Array& a = std::get<Array>(v_);
            for (size_t i = 0; i < a.size(); ++i)
                out += (i ? ", " : "") + a[i].description();
            return out + ")";
        }
        case Kind::Dictionary: {
            std::string out = "{";
            bool first = true;
            for (const auto& [k, v] : std::get<Dictionary>(v_)) {
                out += (first ? "" : ", ") + k + "=" + v.description();
                first = false;
            }
            return out + "}";
        }
        case Kind::Object: {
            const ObjectPtr& o = std::get<ObjectPtr>(v_);
            return o ? o->description() : "(null)";
        }
    }
    return "";
}

bool Value::operator==(const Value& other) const {
    if (kind() == Kind::Object && other.kind() == Kind::Object)
        return std::get<ObjectPtr>(v_) == std::get<ObjectPtr>(other.v_);
    return v_ == other.v_;
}

}  // namespace platform
