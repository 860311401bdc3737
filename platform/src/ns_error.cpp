// NSError descriptions.
#include "platform/ns_error.h"

namespace platform {

namespace {
std::string stringEntry(const Dictionary& info, const char* key) {
    auto it = info.find(key);
    if (it == info.end()) return {};
    if (const std::string* s = it->second.string()) return *s;
    return it->second.description();
}
}  // namespace

std::string NSError::localizedDescription() const {
    std::string d = stringEntry(userInfo_, NSLocalizedDescriptionKey);
    if (!d.empty()) return d;
    return "The operation couldn\xE2\x80\x99t be completed. (" + domain_ + " error " + std::to_string(code_) +
           ".)";
}

std::string NSError::localizedFailureReason() const {
    return stringEntry(userInfo_, NSLocalizedFailureReasonErrorKey);
}

std::string NSError::description() const {
    return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + localizedDescription() +
           "\" UserInfo=" + Value(userInfo_).description();
}

}  // namespace platform
