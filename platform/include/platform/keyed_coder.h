// Keyed archives of object graphs as JSON text. An archived object is a JSON object holding the keys its
// encodeWithCoder wrote and "$class", the name its class is registered under; arrays of objects are JSON
// arrays. Decoding makes objects of registered classes only: an unknown class, a value of the wrong type
// or a malformed archive fails the whole decoding (null, with the reason), never a half-read object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class KeyedArchiver;
class KeyedUnarchiver;

// An object that can be archived. Its class must be registered (registerKeyedClass) under className().
class KeyedCoding {
  public:
    virtual ~KeyedCoding() = default;
    virtual std::string className() const = 0;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};
using KeyedCodingPtr = std::shared_ptr<KeyedCoding>;

// Makes an object of a registered class from its keys; null (or a failure reported on the coder) when the
// keys do not make one.
using KeyedClassDecoder = std::function<KeyedCodingPtr(KeyedUnarchiver& coder)>;
// Registers (or replaces) the decoder of a class name. Thread-safe.
void registerKeyedClass(const std::string& className, KeyedClassDecoder decoder);
bool isKeyedClassRegistered(const std::string& className);

class KeyedArchiver {
  public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    void encodeBool(bool value, const std::string& key);
    void encodeInt32(std::int32_t value, const std::string& key);
    void encodeInt64(std::int64_t value, const std::string& key);
    void encodeDouble(double value, const std::string& key);
    // Nothing is written for a missing string or a null object (decoding then answers none).
    void encodeString(const std::optional<std::string>& value, const std::string& key);
    void encodeObject(const KeyedCoding* object, const std::string& key);
    void encodeObjects(const std::vector<const KeyedCoding*>& objects, const std::string& key);
    template <class T>
    void encodeArray(const std::vector<std::shared_ptr<T>>& objects, const std::string& key) {
        std::vector<const KeyedCoding*> all;
        for (const auto& o : objects)
            all.push_back(o.get());
        encodeObjects(all, key);
    }

    // The archive of an object graph.
    static std::string archivedDataWithRootObject(const KeyedCoding& root);

    struct Impl;
    Impl* impl() const { return impl_.get(); }

  private:
    std::unique_ptr<Impl> impl_;
};

class KeyedUnarchiver {
  public:
    struct Impl;
    explicit KeyedUnarchiver(Impl* impl) : impl_(impl) {}

    bool containsValueForKey(const std::string& key) const;
    // A missing key answers false, 0 or none; a value of another type fails the decoding.
    bool decodeBool(const std::string& key);
    std::int32_t decodeInt32(const std::string& key);  // an integer outside 32 bits fails
    std::int64_t decodeInt64(const std::string& key);
    double decodeDouble(const std::string& key);
    std::optional<std::string> decodeString(const std::string& key);
    KeyedCodingPtr decodeObject(const std::string& key);
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass(const std::string& key) {
        KeyedCodingPtr o = decodeObject(key);
        auto t = std::dynamic_pointer_cast<T>(o);
        if (o && !t) failWithReason("\"" + key + "\" holds an object of another class");
        return t;
    }
    std::vector<KeyedCodingPtr> decodeObjects(const std::string& key);
    // Every element must be a T.
    template <class T>
    std::vector<std::shared_ptr<T>> decodeArrayOfClass(const std::string& key) {
        std::vector<std::shared_ptr<T>> out;
        for (KeyedCodingPtr& o : decodeObjects(key)) {
            auto t = std::dynamic_pointer_cast<T>(o);
            if (!t) {
                failWithReason("\"" + key + "\" holds an object of another class");
                return {};
            }
            out.push_back(std::move(t));
        }
        return out;
    }

    void failWithReason(const std::string& reason);
    bool failed() const;

    // The root object of an archive; null with `reason` set when the text is not an archive of registered
    // classes.
    static KeyedCodingPtr unarchiveObjectWithData(const std::string& archive, std::string* reason = nullptr);
    template <class T>
    static std::shared_ptr<T> unarchiveObjectOfClass(const std::string& archive,
                                                     std::string* reason = nullptr) {
        auto t = std::dynamic_pointer_cast<T>(unarchiveObjectWithData(archive, reason));
        return t;
    }

  private:
    Impl* impl_;
};

}  // namespace platform
