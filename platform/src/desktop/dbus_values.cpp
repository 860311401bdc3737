// Values as D-Bus variants. Arrays whose elements are all strings go as "as" (what other programs expect of
// a list of paths), other arrays as "av"; bytes as "ay"; dictionaries as "a{sv}".
#include "platform/dbus_values.h"

#include <string>

namespace platform {

namespace {

bool appendVariant(DBusMessageIter* iter, const Value& v);

bool appendDictionary(DBusMessageIter* iter, const Dictionary& d) {
    DBusMessageIter array;
    if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{sv}", &array)) return false;
    for (const auto& [key, value] : d) {
        if (value.isNull()) continue;
        DBusMessageIter entry;
        const char* k = key.c_str();
        if (!dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) ||
            !dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &k) || !appendVariant(&entry, value) ||
            !dbus_message_iter_close_container(&array, &entry))
            return false;
    }
    return dbus_message_iter_close_container(iter, &array);
}

bool allStrings(const Array& a) {
    for (const auto& v : a)
        if (!v.isString()) return false;
    return true;
}

const char* signatureOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool:
            return "b";
        case Value::Kind::Integer:
            return "x";
        case Value::Kind::Double:
        case Value::Kind::Date:
            return "d";
        case Value::Kind::Data:
            return "ay";
        case Value::Kind::Array:
            return allStrings(*v.array()) ? "as" : "av";
        case Value::Kind::Dictionary:
            return "a{sv}";
        default:
            return "s";
    }
}

bool appendBare(DBusMessageIter* iter, const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool: {
            dbus_bool_t b = v.boolValue();
            return dbus_message_iter_append_basic(iter, DBUS_TYPE_BOOLEAN, &b);
        }
        case Value::Kind::Integer: {
            dbus_int64_t i = v.int64Value();
            return dbus_message_iter_append_basic(iter, DBUS_TYPE_INT64, &i);
        }
        case Value::Kind::Double: {
            double d = v.doubleValue();
            return dbus_message_iter_append_basic(iter, DBUS_TYPE_DOUBLE, &d);
        }
        case Value::Kind::Date: {
            double d = v.date()->secondsSince1970;
            return dbus_message_iter_append_basic(iter, DBUS_TYPE_DOUBLE, &d);
        }
        case Value::Kind::Data: {
            DBusMessageIter array;
            const Bytes& bytes = *v.data();
            const unsigned char* p = bytes.data();
            return dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "y", &array) &&
                   dbus_message_iter_append_fixed_array(&array, DBUS_TYPE_BYTE, &p,
                                                        static_cast<int>(bytes.size())) &&
                   dbus_message_iter_close_container(iter, &array);
        }
        case Value::Kind::Array: {
            const Array& a = *v.array();
            bool strings = allStrings(a);
            DBusMessageIter array;
            if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, strings ? "s" : "v", &array))
                return false;
            for (const auto& e : a) {
                if (e.isNull()) continue;
                if (!(strings ? appendBare(&array, e) : appendVariant(&array, e))) return false;
            }
            return dbus_message_iter_close_container(iter, &array);
        }
        case Value::Kind::Dictionary:
            return appendDictionary(iter, *v.dictionary());
        case Value::Kind::String: {
            const char* s = v.string()->c_str();
            return dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &s);
        }
        default: {
            std::string text = v.description();  // objects travel as their description
            const char* s = text.c_str();
            return dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &s);
        }
    }
}

bool appendVariant(DBusMessageIter* iter, const Value& v) {
    DBusMessageIter variant;
    return dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, signatureOf(v), &variant) &&
           appendBare(&variant, v) && dbus_message_iter_close_container(iter, &variant);
}

Value readValue(DBusMessageIter* iter) {
    int type = dbus_message_iter_get_arg_type(iter);
    switch (type) {
        case DBUS_TYPE_STRING:
        case DBUS_TYPE_OBJECT_PATH:
        case DBUS_TYPE_SIGNATURE: {
            const char* s = nullptr;
            dbus_message_iter_get_basic(iter, &s);
            return std::string(s ? s : "");
        }
        case DBUS_TYPE_BOOLEAN: {
            dbus_bool_t b = 0;
            dbus_message_iter_get_basic(iter, &b);
            return static_cast<bool>(b);
        }
        case DBUS_TYPE_BYTE:
        case DBUS_TYPE_INT16:
        case DBUS_TYPE_UINT16:
        case DBUS_TYPE_INT32:
        case DBUS_TYPE_UINT32:
        case DBUS_TYPE_INT64:
        case DBUS_TYPE_UINT64: {
            DBusBasicValue b{};
            dbus_message_iter_get_basic(iter, &b);
            switch (type) {
                case DBUS_TYPE_BYTE:
                    return static_cast<long long>(b.byt);
                case DBUS_TYPE_INT16:
                    return static_cast<long long>(b.i16);
                case DBUS_TYPE_UINT16:
                    return static_cast<long long>(b.u16);
                case DBUS_TYPE_INT32:
                    return static_cast<long long>(b.i32);
                case DBUS_TYPE_UINT32:
                    return static_cast<long long>(b.u32);
                case DBUS_TYPE_INT64:
                    return static_cast<long long>(b.i64);
                default:
                    return static_cast<long long>(b.u64);
            }
        }
        case DBUS_TYPE_DOUBLE: {
            double d = 0;
            dbus_message_iter_get_basic(iter, &d);
            return d;
        }
        case DBUS_TYPE_VARIANT: {
            DBusMessageIter inner;
            dbus_message_iter_recurse(iter, &inner);
            return readValue(&inner);
        }
        case DBUS_TYPE_ARRAY: {
            int element = dbus_message_iter_get_element_type(iter);
            DBusMessageIter inner;
            dbus_message_iter_recurse(iter, &inner);
            if (element == DBUS_TYPE_BYTE) {
                const unsigned char* p = nullptr;
                int n = 0;
                dbus_message_iter_get_fixed_array(&inner, &p, &n);
                return Bytes(p, p + n);
            }
            if (element == DBUS_TYPE_DICT_ENTRY) {
                Dictionary d;
                while (dbus_message_iter_get_arg_type(&inner) == DBUS_TYPE_DICT_ENTRY) {
                    DBusMessageIter entry;
                    dbus_message_iter_recurse(&inner, &entry);
                    Value key = readValue(&entry);
                    dbus_message_iter_next(&entry);
                    d[key.isString() ? *key.string() : key.description()] = readValue(&entry);
                    dbus_message_iter_next(&inner);
                }
                return d;
            }
            Array a;
            while (dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_INVALID) {
                a.push_back(readValue(&inner));
                dbus_message_iter_next(&inner);
            }
            return a;
        }
        case DBUS_TYPE_STRUCT: {
            Array a;
            DBusMessageIter inner;
            dbus_message_iter_recurse(iter, &inner);
            while (dbus_message_iter_get_arg_type(&inner) != DBUS_TYPE_INVALID) {
                a.push_back(readValue(&inner));
                dbus_message_iter_next(&inner);
            }
            return a;
        }
        default:
            return {};
    }
}

bool utf8(const std::string& s) {
    return dbus_validate_utf8(s.c_str(), nullptr);
}

bool sendable(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::String:
            return utf8(*v.string());
        case Value::Kind::Array:
            for (const auto& e : *v.array())
                if (!sendable(e)) return false;
            return true;
        case Value::Kind::Dictionary:
            return isSendable(*v.dictionary());
        case Value::Kind::Object:
            return utf8(v.description());
        default:
            return true;
    }
}

}  // namespace

bool isSendable(const Dictionary& info) {
    for (const auto& [k, v] : info)
        if (!utf8(k) || !sendable(v)) return false;
    return true;
}

bool appendUserInfo(DBusMessageIter* iter, const Dictionary& info) {
    return appendDictionary(iter, info);
}

Dictionary readUserInfo(DBusMessageIter* iter) {
    Value v = readValue(iter);
    const Dictionary* d = v.dictionary();
    return d ? *d : Dictionary{};
}

}  // namespace platform
