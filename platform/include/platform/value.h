// Value: the dynamically typed value that crosses class surfaces where the original interfaces took "any
// object": user-defaults entries, error user info, notification user info. A value is null, a boolean, a
// 64-bit integer, a double, a string, bytes, a date, an array, a dictionary, or a shared object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;
using Bytes = std::vector<std::uint8_t>;

// A point in time as seconds since 1970-01-01 00:00:00 UTC.
struct Date {
    double secondsSince1970 = 0;
    static Date now();
    bool operator==(const Date&) const = default;
};

// Base of reference-counted objects that can be carried inside a Value (errors, for example).
class Object {
  public:
    virtual ~Object() = default;
    virtual std::string description() const = 0;
};
using ObjectPtr = std::shared_ptr<const Object>;

class Value {
  public:
    enum class Kind { Null, Bool, Integer, Double, String, Data, Date, Array, Dictionary, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Bytes d) : v_(std::move(d)) {}
    Value(Date d) : v_(d) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dictionary d) : v_(std::move(d)) {}
    Value(ObjectPtr o) : v_(std::move(o)) {}
    template <class T>
    requires std::is_base_of_v<Object, T> Value(std::shared_ptr<T> o) : v_(ObjectPtr(std::move(o))) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const {
        return kind() == Kind::Bool || kind() == Kind::Integer || kind() == Kind::Double;
    }
    bool isString() const { return kind() == Kind::String; }

    // Typed reads: the pointer forms answer null when the value holds another kind.
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    const Bytes* data() const { return std::get_if<Bytes>(&v_); }
    const Date* date() const { return std::get_if<Date>(&v_); }
    const Array* array() const { return std::get_if<Array>(&v_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&v_); }
    const ObjectPtr* object() const { return std::get_if<ObjectPtr>(&v_); }
    template <class T>
    std::shared_ptr<const T> objectAs() const {
        auto* o = object();
        return o ? std::dynamic_pointer_cast<const T>(*o) : nullptr;
    }

    // Number conversions as a number object gives them; 0 for values that are not numbers.
    std::int64_t int64Value() const;
    std::int32_t int32Value() const;  // truncated to 32 bits, as the platform's intValue does
    double doubleValue() const;
    bool boolValue() const;

    // A readable rendering for logs and error descriptions.
    std::string description() const;

    bool operator==(const Value& other) const;

  private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, Date, Array, Dictionary,
                 ObjectPtr>
        v_;
};

}  // namespace platform
