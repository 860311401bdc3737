// SendWordController: types text and edit keys into whatever application is in front, never talking to
// it directly: text goes through the general pasteboard and is pasted with a posted Command-V, edit keys are
// posted as key events. It also brings up the keyboard viewer and the character palette. Both programs,
// TolvaneMac and NotewellMac, use it. Main thread only; nothing is reported back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tolvane {

class SendWordController {
  public:
    // The front application that gets its Command-V key-up with the Command flag as well.
    static constexpr const char* kFlaggedKeyUpApplication = "jp.naver.line.mac";

    // Puts the text on the pasteboard (replacing what it held) and pastes it.
    static void sendWord(const std::string& text);
    // Command-V, with the key-up flagged only for kFlaggedKeyUpApplication in front.
    static void pressCommandV();
    // Pasteboard and Command-V without looking at the front application.
    static void sendSymbol(const std::string& text);
    static void pushKey(std::uint16_t virtualKey);
    // The key with the Control flag on its key-down (Control-D: forward delete).
    static void pushKeyWithControl(std::uint16_t virtualKey);
    static void showKeyboardViewer();
    static void showCharacterPalette();
    static void showTISPalette(const std::string& type, const std::optional<std::string>& identifier);
};

}  // namespace tolvane
