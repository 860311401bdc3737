// NSError: the platform's error object. A domain, a code and a user-info dictionary; immutable once made
// and shared by pointer, so one error can sit inside another's user info.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/value.h"

namespace platform {

class NSError;
using NSErrorPtr = std::shared_ptr<const NSError>;

// Standard user-info keys.
inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";
inline constexpr const char* NSUnderlyingErrorKey = "NSUnderlyingError";

// The domain of URL-loading failures; the HTTP layer reports time-outs (-1001), lost connections (-1005) and
// a missing network (-1009) under it.
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";
inline constexpr std::int64_t NSURLErrorTimedOut = -1001;
inline constexpr std::int64_t NSURLErrorNetworkConnectionLost = -1005;
inline constexpr std::int64_t NSURLErrorNotConnectedToInternet = -1009;

class NSError : public Object {
  public:
    NSError(std::string domain, std::int64_t code, Dictionary userInfo = {})
        : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

    static NSErrorPtr make(std::string domain, std::int64_t code, Dictionary userInfo = {}) {
        return std::make_shared<const NSError>(std::move(domain), code, std::move(userInfo));
    }

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const Dictionary& userInfo() const { return userInfo_; }

    // The user-info description, or a generic sentence naming domain and code.
    std::string localizedDescription() const;
    // The user-info failure reason; empty when there is none.
    std::string localizedFailureReason() const;
    // "Error Domain=<domain> Code=<code> "<description>" UserInfo={...}"
    std::string description() const override;

  private:
    std::string domain_;
    std::int64_t code_;
    Dictionary userInfo_;
};

}  // namespace platform
