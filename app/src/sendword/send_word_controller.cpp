// Typing into the front application through the pasteboard and posted key events.
#include "tolvane/send_word_controller.h"

#include "platform/desktop_services.h"
#include "platform/input_sources.h"
#include "platform/key_events.h"
#include "platform/pasteboard.h"

namespace tolvane {

namespace {

void putOnPasteboard(const std::string& text) {
    auto pasteboard = platform::desktopServices().pasteboard;
    pasteboard->declareTypes({platform::kPasteboardTypeString});
    pasteboard->setString(text, platform::kPasteboardTypeString);
}

void postCommandV(bool flagKeyUp) {
    auto sink = platform::desktopServices().keyEvents;
    platform::KeyEvent down{platform::kVirtualKeyV, true, platform::kEventFlagMaskCommand,
                            platform::kHIDEventTap, platform::kEventSourceStateCombinedSession};
    platform::KeyEvent up{platform::kVirtualKeyV, false, flagKeyUp ? platform::kEventFlagMaskCommand : 0,
                          platform::kHIDEventTap, platform::kEventSourceStateCombinedSession};
    sink->post(down);
    sink->post(up);
}

}  // namespace

void SendWordController::sendWord(const std::string& text) {
    putOnPasteboard(text);
    pressCommandV();
}

void SendWordController::pressCommandV() {
    auto front = platform::desktopServices().frontApplication->activeApplication();
    postCommandV(front && front->className == kFlaggedKeyUpApplication);
}

void SendWordController::sendSymbol(const std::string& text) {
    putOnPasteboard(text);
    postCommandV(false);
}

void SendWordController::pushKey(std::uint16_t virtualKey) {
    auto sink = platform::desktopServices().keyEvents;
    sink->post({virtualKey, true, 0, platform::kAnnotatedSessionEventTap, platform::kEventSourceNone});
    sink->post({virtualKey, false, 0, platform::kAnnotatedSessionEventTap, platform::kEventSourceNone});
}

void SendWordController::pushKeyWithControl(std::uint16_t virtualKey) {
    auto sink = platform::desktopServices().keyEvents;
    sink->post({virtualKey, true, platform::kEventFlagMaskControl, platform::kAnnotatedSessionEventTap,
                platform::kEventSourceStatePrivate});
    sink->post(
        {virtualKey, false, 0, platform::kAnnotatedSessionEventTap, platform::kEventSourceStatePrivate});
}

void SendWordController::showKeyboardViewer() {
    showTISPalette(platform::kTISTypeKeyboardViewer, std::nullopt);
}

void SendWordController::showCharacterPalette() {
    showTISPalette(platform::kTISTypeCharacterPalette, std::string("com.apple.CharacterPaletteIM"));
}

void SendWordController::showTISPalette(const std::string& type,
                                        const std::optional<std::string>& identifier) {
    auto sources = platform::desktopServices().inputSources;
    platform::InputSourceFilter filter;
    filter.type = type;
    filter.category = std::string(platform::kTISCategoryPaletteInputSource);
    filter.id = identifier;
    auto enabled = sources->list(filter, false);
    if (!enabled.empty()) {
        sources->select(enabled.front().id);
        return;
    }
    auto installed = sources->list(filter, true);
    if (installed.empty()) return;
    sources->enable(installed.front().id);
    sources->select(installed.front().id);
}

}  // namespace tolvane
