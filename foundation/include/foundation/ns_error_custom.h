// The error convention of the class surfaces. A failable method takes a pointer to the caller's error slot
// (may be null), remembers what the slot held on entry, puts each new error in a working slot with the
// error that slot held before as its object (so errors chain, newest first), copies the working slot back
// on return, and reports success exactly when the slot still holds what it held on entry.
//
// Errors made here carry the reporting class's name as domain, a kind of failure as code (1 operation
// failed, 2 parameter invalid, 3 network failed, or an SQLite result code), and in the user info the failure
// reason, the source line and optionally an object (a detail text or the previous error).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ns_error.h"
#include "platform/value.h"

namespace foundation {

using platform::NSError;
using platform::NSErrorPtr;

inline constexpr const char* kNSErrorCustomKeyLineNumber = "NSErrorCustom_Key_LineNumber";
inline constexpr const char* kNSErrorCustomKeyObject = "NSErrorCustom_Key_Object";

inline constexpr std::int64_t kErrorCodeOperationFailed = 1;
inline constexpr std::int64_t kErrorCodeParameterInvalidity = 2;
inline constexpr std::int64_t kErrorCodeNetworkFailed = 3;
inline constexpr const char* kReasonOperationFailed = "Operation Failed";
inline constexpr const char* kReasonParameterInvalidity = "Parameter Invalidity";
inline constexpr const char* kReasonNetworkFailed = "Network Failed";

// Domain of the HTTP-status errors of the web-API fetcher: its user info keeps the response body under
// "data". A missing network is reported there with code -1009.
inline constexpr const char* kHTTPStatusErrorDomain = "com.quorvine.HTTPStatus";

// NSError(Custom): class methods shared by every library, instance methods for the application.
struct NSErrorCustom {
    // The user info: the line as decimal text, the reason ("" when null) and, when not null, the object.
    static platform::Dictionary dictionaryWithLocalizedFailureReason(const char* reason,
                                                                     unsigned long lineNumber,
                                                                     const platform::Value& object);
    static NSErrorPtr errorWithDomain(const std::string& domain, std::int64_t code, unsigned long lineNumber,
                                      const char* reason, const platform::Value& object);
    // Formats the reason (printf style) and stores a new error in *slot, unless slot is null or, with
    // checkHasError, already holds an error. throwWhenDebug is accepted and has no effect.
    static void makeError(NSErrorPtr* slot, const std::string& domain, std::int64_t code,
                          unsigned long lineNumber, const platform::Value& object, bool checkHasError,
                          bool throwWhenDebug, const char* format, ...) __attribute__((format(printf, 8, 9)));

    // "[domain:code]\n" and the failure reason (else the localized description); the description when both
    // are empty.
    static std::string alertMessage(const NSError& error);
    // The receiver or the first error nested in its user info (depth first) that reports a missing network.
    static NSErrorPtr findNetworkError(const NSErrorPtr& error);
    // For an HTTP-status error with response bytes, the error with those bytes as text; else the description.
    static std::string googleDescription(const NSError& error);
};

// Working slot of one failable call, as the convention above describes it.
class ErrorScope {
  public:
    explicit ErrorScope(NSErrorPtr* callerSlot)
        : caller_(callerSlot), entry_(callerSlot ? *callerSlot : nullptr), working_(entry_) {}
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
    ~ErrorScope() {
        if (caller_) *caller_ = working_;
    }

    // Records a failure whose object is the error the slot holds so far, or `detail` when it holds none.
    void fail(const std::string& domain, std::int64_t code, unsigned long line, const char* reason,
              const platform::Value& detail = {});
    bool ok() const { return working_ == entry_; }
    const NSErrorPtr& current() const { return working_; }

  private:
    NSErrorPtr* caller_;
    NSErrorPtr entry_;
    NSErrorPtr working_;
};

}  // namespace foundation
