// NSError(Custom).
#include "foundation/ns_error_custom.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace foundation {

using platform::Dictionary;
using platform::Value;

// Builds errors whose user info carries a line number, a reason and a related object, and turns
// such errors back into text or searches them. errorWithDomain and makeError both get their
// dictionary here before calling NSError::make. ErrorScope::fail wraps the previous failure as the
// object of the new one, and findNetworkError can descend through errors nested this way to reach
// the underlying cause.
Dictionary NSErrorCustom::dictionaryWithLocalizedFailureReason(const char* reason, unsigned long lineNumber,
                                                               const Value& object) {
    Dictionary info;
    info[kNSErrorCustomKeyLineNumber] = std::to_string(lineNumber);
    // A null reason must become an empty string first, because std::string cannot be built from a
    // null pointer.
    info[platform::NSLocalizedFailureReasonErrorKey] = std::string(reason ? reason : "");
    if (!object.isNull()) info[kNSErrorCustomKeyObject] = object;
    return info;
}

NSErrorPtr NSErrorCustom::errorWithDomain(const std::string& domain, std::int64_t code,
                                          unsigned long lineNumber, const char* reason, const Value& object) {
    return NSError::make(domain, code, dictionaryWithLocalizedFailureReason(reason, lineNumber, object));
}

void NSErrorCustom::makeError(NSErrorPtr* slot, const std::string& domain, std::int64_t code,
                              unsigned long lineNumber, const Value& object, bool checkHasError,
                              bool /*throwWhenDebug*/, const char* format, ...) {
    std::string reason;
    if (format) {
        va_list ap;
        va_start(ap, format);
        // The measuring vsnprintf uses up ap, so the second pass needs a copy taken before it.
        va_list ap2;
        va_copy(ap2, ap);
        // With a null buffer this returns the length without the terminator: "code %d" with 42
        // gives 7, so buf gets 8 bytes. A negative result leaves the reason empty.
        int n = std::vsnprintf(nullptr, 0, format, ap);
        va_end(ap);
        if (n > 0) {
            std::vector<char> buf(static_cast<size_t>(n) + 1);
            std::vsnprintf(buf.data(), buf.size(), format, ap2);
            reason.assign(buf.data(), static_cast<size_t>(n));
        }
        va_end(ap2);
    }
    Dictionary info = dictionaryWithLocalizedFailureReason(reason.c_str(), lineNumber, object);
    if (!slot) return;
    // With checkHasError set, an error already in the slot is kept and the new one is dropped.
    if (checkHasError && *slot) return;
    *slot = NSError::make(domain, code, std::move(info));
}

// The reason wins over the description: domain Net, code 5 and reason Late give "[Net:5]", a
// newline and "Late".
std::string NSErrorCustom::alertMessage(const NSError& error) {
    std::string reason = error.localizedFailureReason();
    std::string description = error.localizedDescription();
    if (reason.empty() && description.empty()) return error.description();
    return "[" + error.domain() + ":" + std::to_string(error.code()) + "]\n" +
           (reason.empty() ? description : reason);
}

NSErrorPtr NSErrorCustom::findNetworkError(const NSErrorPtr& error) {
    if (!error) return nullptr;
    const std::int64_t code = error->code();
    if (error->domain() == platform::NSURLErrorDomain &&
        (code == platform::NSURLErrorTimedOut || code == platform::NSURLErrorNetworkConnectionLost ||
         code == platform::NSURLErrorNotConnectedToInternet))
        return error;
    if (error->domain() == kHTTPStatusErrorDomain && code == platform::NSURLErrorNotConnectedToInternet)
        return error;
    // Values are tried whatever their key, depth first, and the error itself was tested before
    // anything nested in it.
    for (const auto& [key, value] : error->userInfo())
        if (auto inner = value.objectAs<NSError>())
            if (auto found = findNetworkError(inner)) return found;
    return nullptr;
}

std::string NSErrorCustom::googleDescription(const NSError& error) {
    if (error.domain() == kHTTPStatusErrorDomain) {
        auto it = error.userInfo().find("data");
        if (it != error.userInfo().end() && it->second.data()) {
            const platform::Bytes& b = *it->second.data();
            return "Error Domain=" + error.domain() + " Code=" + std::to_string(error.code()) +
                   " UserInfo=\"" + std::string(b.begin(), b.end()) + "\"";
        }
    }
    return error.description();
}

void ErrorScope::fail(const std::string& domain, std::int64_t code, unsigned long line, const char* reason,
                      const Value& detail) {
    // working_ has to be read before the next line replaces it. If it already holds an error, that
    // error is nested and detail is dropped.
    Value object = working_ ? Value(working_) : detail;
    working_ = NSErrorCustom::errorWithDomain(domain, code, line, reason, object);
}

}  // namespace foundation
