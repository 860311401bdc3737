// The working error slot of one controller call, which nested calls of the same object write into, so
// their errors chain with the call's own (see ErrorScope in ns_error_custom.h for the convention).
#pragma once

#include "foundation/ns_error_custom.h"

namespace foundation {

class ControllerErrorSlot {
  public:
    explicit ControllerErrorSlot(NSErrorPtr* callerSlot)
        : caller_(callerSlot), entry_(callerSlot ? *callerSlot : nullptr), working_(entry_) {}
    ControllerErrorSlot(const ControllerErrorSlot&) = delete;
    ControllerErrorSlot& operator=(const ControllerErrorSlot&) = delete;
    ~ControllerErrorSlot() {
        if (caller_) *caller_ = working_;
    }

    // Handed to a nested call of the same convention.
    NSErrorPtr* slot() { return &working_; }
    void fail(const std::string& domain, std::int64_t code, unsigned long line, const char* reason,
              const platform::Value& detail = {}) {
        platform::Value object = working_ ? platform::Value(working_) : detail;
        working_ = NSErrorCustom::errorWithDomain(domain, code, line, reason, object);
    }
    bool ok() const { return working_ == entry_; }

  private:
    NSErrorPtr* caller_;
    NSErrorPtr entry_;
    NSErrorPtr working_;
};

}  // namespace foundation
