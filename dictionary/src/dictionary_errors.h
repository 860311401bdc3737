// The dictionary's errors: the reporting class as domain, a kind of failure as code, the reason of that
// kind, and a detail text as the error's object.
#pragma once

#include <string>

#include "foundation/ns_error_custom.h"

namespace dictionary {

enum class ErrorStore { kAlways, kWhenEmpty };

inline const char* reasonOfCode(std::int64_t code) {
    switch (code) {
        case foundation::kErrorCodeParameterInvalidity:
            return foundation::kReasonParameterInvalidity;
        case foundation::kErrorCodeNetworkFailed:
            return foundation::kReasonNetworkFailed;
        default:
            return foundation::kReasonOperationFailed;
    }
}

inline void reportError(foundation::NSErrorPtr* slot, const std::string& domain, std::int64_t code,
                        unsigned long line, const std::string& detail,
                        ErrorStore store = ErrorStore::kWhenEmpty) {
    platform::Value object = detail.empty() ? platform::Value() : platform::Value(detail);
    foundation::NSErrorCustom::makeError(slot, domain, code, line, object, store == ErrorStore::kWhenEmpty,
                                         false, "%s", reasonOfCode(code));
}

// The detail text an error carries, or "".
inline std::string errorDetail(const foundation::NSErrorPtr& error) {
    if (!error) return {};
    auto it = error->userInfo().find(foundation::kNSErrorCustomKeyObject);
    return it != error->userInfo().end() && it->second.string() ? *it->second.string() : std::string();
}

}  // namespace dictionary
