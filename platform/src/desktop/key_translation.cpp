// The key rules: Command stands for Control (so Command-V is the paste chord Control-V), and Control-D,
// the forward delete of the applications' home system, is the desktop's Delete key.
#include "key_translation.h"

#include <string>

#include "platform/diagnostics.h"

namespace platform {

namespace {

bool baseKeysym(std::uint16_t key, std::uint32_t* keysym) {
    switch (key) {
        case kVirtualKeyV:
            *keysym = kKeysymV;
            return true;
        case kVirtualKeyD:
            *keysym = kKeysymD;
            return true;
        case kVirtualKeySpace:
            *keysym = kKeysymSpace;
            return true;
        case kVirtualKeyDelete:
            *keysym = kKeysymBackSpace;
            return true;
        case kVirtualKeyReturn:
            *keysym = kKeysymReturn;
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<DesktopKeyAction> KeyTranslator::translate(const KeyEvent& event, bool* known) {
    std::uint32_t key = 0;
    bool ok = baseKeysym(event.virtualKey, &key);
    if (known) *known = ok;
    if (!ok) return {};
    std::vector<DesktopKeyAction> out;
    if (!event.keyDown) {
        auto it = held_.find(event.virtualKey);
        if (it == held_.end()) return {{key, false}};
        for (auto k = it->second.rbegin(); k != it->second.rend(); ++k)
            out.push_back({*k, false});
        held_.erase(it);
        return out;
    }
    std::vector<std::uint32_t> pressed;
    std::uint64_t f = event.flags;
    bool forwardDelete =
        event.virtualKey == kVirtualKeyD && (f & kEventFlagMaskControl) && !(f & kEventFlagMaskCommand);
    if (forwardDelete) {
        pressed.push_back(kKeysymDelete);
    } else {
        if (f & (kEventFlagMaskCommand | kEventFlagMaskControl)) pressed.push_back(kKeysymControlL);
        if (f & kEventFlagMaskShift) pressed.push_back(kKeysymShiftL);
        if (f & kEventFlagMaskAlternate) pressed.push_back(kKeysymAltL);
        pressed.push_back(key);
    }
    // A second key-down of a held key (auto-repeat) presses only the key again.
    auto it = held_.find(event.virtualKey);
    if (it != held_.end()) return {{it->second.back(), true}};
    for (auto k : pressed)
        out.push_back({k, true});
    held_[event.virtualKey] = std::move(pressed);
    return out;
}

std::vector<DesktopKeyAction> PostingKeyTranslator::translate(const KeyEvent& event) {
    bool known = false;
    auto actions = translator_.translate(event, &known);
    if (!known && event.keyDown && unmapped_.insert(event.virtualKey).second)
        reportDiagnostic("Key " + std::to_string(event.virtualKey) +
                         " has no desktop key; it is not posted.");
    return actions;
}

}  // namespace platform
