// The key-transition rule that both controller families share.
#include "paddriver/touch_pad.h"

namespace paddriver {

namespace {
// Compares each status byte with the remembered key states and returns flags for the keys that
// changed. A table ties each status bit to its remembered state and its two flags, so one loop
// serves all keys.
struct KeyBits {
    std::uint8_t status;
    bool PadKeyStates::*previous;
    std::uint64_t pressed;
    std::uint64_t released;
};
constexpr KeyBits kKeys[] = {
    {kPadStatusL, &PadKeyStates::bPrevLDown, kTouchPadButtonLDown, kTouchPadButtonLUp},
    {kPadStatusM, &PadKeyStates::bPrevMDown, kTouchPadButtonMDown, kTouchPadButtonMUp},
    {kPadStatusR, &PadKeyStates::bPrevRDown, kTouchPadButtonRDown, kTouchPadButtonRUp},
    {kPadStatusEx, &PadKeyStates::bPrevExDown, kTouchPadButtonExDown, kTouchPadButtonExUp},
    {kPadStatusClr, &PadKeyStates::bPrevClrDown, kTouchPadButtonClrDown, kTouchPadButtonClrUp},
};
}  // namespace

std::uint64_t padKeyTransitions(PadKeyStates& states, std::uint8_t status) {
    std::uint64_t flags = 0;
    for (const auto& k : kKeys) {
        bool down = (status & k.status) != 0;
        bool& previous = states.*k.previous;
        // Status L, then L and R, then R yields LDown, RDown, LUp; a key held unchanged adds
        // nothing.
        if (down != previous) flags |= down ? k.pressed : k.released;
        previous = down;
    }
    return flags;
}

}  // namespace paddriver
