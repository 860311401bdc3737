// The text sender's pasteboard and key events, and TolvaneMac's command line.
#include <gtest/gtest.h>

#include "command_line.h"
#include "platform/desktop_services.h"
#include "tolvane/send_word_controller.h"

namespace tolvane {

namespace {

class TextSenderTest : public ::testing::Test {
  protected:
    TextSenderTest() { platform::setDesktopServices(services.services()); }
    const std::vector<platform::RecordingKeyEventSink::Posted>& posted() const {
        return services.keyEvents->posted();
    }
    platform::RecordingDesktopServices services;
};

TEST_F(TextSenderTest, SendWordReplacesThePasteboardAndPastesEvenAnEmptyText) {
    services.pasteboard->declareTypes({platform::kPasteboardTypePNG});
    SendWordController::sendWord("");
    EXPECT_EQ(services.pasteboard->types(), std::vector<std::string>{platform::kPasteboardTypeString});
    ASSERT_EQ(posted().size(), 2u);
    EXPECT_EQ(posted()[0].pasteboardText, std::optional<std::string>(""));
    SendWordController::sendWord("東京");
    ASSERT_EQ(posted().size(), 4u);
    EXPECT_EQ(posted()[2].pasteboardText, std::optional<std::string>("東京"));
}

TEST_F(TextSenderTest, OnlyTheOneApplicationGetsAFlaggedKeyUp) {
    struct Case {
        std::optional<platform::ApplicationIdentity> front;
        bool sendSymbol;
        std::uint64_t keyUpFlags;
    };
    const platform::ApplicationIdentity line{"line", SendWordController::kFlaggedKeyUpApplication};
    const platform::ApplicationIdentity other{"navigator", "Firefox"};
    for (const Case& c : {Case{line, false, platform::kEventFlagMaskCommand}, Case{other, false, 0},
                          Case{std::nullopt, false, 0}, Case{line, true, 0}}) {
        services.keyEvents->clear();
        services.frontApplication->set(c.front);
        c.sendSymbol ? SendWordController::sendSymbol("、") : SendWordController::sendWord("x");
        ASSERT_EQ(posted().size(), 2u);
        const platform::KeyEvent& down = posted()[0].event;
        const platform::KeyEvent& up = posted()[1].event;
        EXPECT_EQ(down.virtualKey, platform::kVirtualKeyV);
        EXPECT_TRUE(down.keyDown);
        EXPECT_EQ(down.flags, platform::kEventFlagMaskCommand);
        EXPECT_EQ(down.tap, platform::kHIDEventTap);
        EXPECT_EQ(down.sourceState, platform::kEventSourceStateCombinedSession);
        EXPECT_FALSE(up.keyDown);
        EXPECT_EQ(up.flags, c.keyUpFlags);
    }
}

TEST_F(TextSenderTest, EditKeysArePostedAtTheAnnotatedTap) {
    SendWordController::pushKey(platform::kVirtualKeySpace);
    SendWordController::pushKeyWithControl(platform::kVirtualKeyD);
    ASSERT_EQ(posted().size(), 4u);
    EXPECT_EQ(posted()[0].event.flags, 0u);
    EXPECT_EQ(posted()[0].event.sourceState, platform::kEventSourceNone);
    EXPECT_EQ(posted()[0].event.tap, platform::kAnnotatedSessionEventTap);
    EXPECT_EQ(posted()[2].event.virtualKey, platform::kVirtualKeyD);
    EXPECT_EQ(posted()[2].event.flags, platform::kEventFlagMaskControl);
    EXPECT_EQ(posted()[2].event.sourceState, platform::kEventSourceStatePrivate);
    EXPECT_EQ(posted()[3].event.flags, 0u);
}

TEST_F(TextSenderTest, PalettesAreEnabledWhenInstalledAndNothingHappensWithoutOne) {
    SendWordController::showKeyboardViewer();
    EXPECT_TRUE(services.inputSources->calls().empty());
    services.inputSources->install({"com.apple.KeyboardViewer",
                                    platform::kTISTypeKeyboardViewer,
                                    platform::kTISCategoryPaletteInputSource,
                                    {},
                                    false});
    SendWordController::showKeyboardViewer();
    EXPECT_EQ(services.inputSources->calls(), (std::vector<std::string>{"enable:com.apple.KeyboardViewer",
                                                                        "select:com.apple.KeyboardViewer"}));
    SendWordController::showKeyboardViewer();
    EXPECT_EQ(services.inputSources->calls().back(), "select:com.apple.KeyboardViewer");
    EXPECT_EQ(services.inputSources->calls().size(), 3u);
}

TEST(CommandLineTest, SettingValuesByTheirForm) {
    struct Case {
        const char* text;
        platform::Value expected;
    };
    for (const Case& c : {Case{"YES", true}, Case{"NO", false}, Case{"0", static_cast<std::int64_t>(0)},
                          Case{"-12", static_cast<std::int64_t>(-12)}, Case{"0.7", 0.7}, Case{"1e3", 1000.0},
                          Case{"yes", "yes"}, Case{"nan", "nan"}, Case{"0x10", "0x10"}, Case{"", ""},
                          Case{"12abc", "12abc"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settingValue(c.text), c.expected);
    }
}

TEST(CommandLineTest, OptionsAndTheirErrors) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"TolvaneMac", "--headless", "--replay", "s.pad", "--answer", "2", "--set",
                                  "keyNameLaunchWindow=0", "--set", "a=b=c", "Make a memo"},
                                 cl, &error));
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.replay, std::optional<std::string>("s.pad"));
    EXPECT_EQ(cl.answers, std::vector<int>{2});
    ASSERT_EQ(cl.settings.size(), 2u);
    EXPECT_EQ(cl.settings[0].second, platform::Value(static_cast<std::int64_t>(0)));
    EXPECT_EQ(cl.settings[1].first, "a");
    EXPECT_EQ(cl.settings[1].second, platform::Value("b=c"));
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"T", "--replay"},
                                                {"T", "--answer", "0"},
                                                {"T", "--answer", "x"},
                                                {"T", "--set", "novalue"},
                                                {"T", "--set", "=1"},
                                                {"T", "--bogus"}}) {
        CommandLine ignored;
        EXPECT_FALSE(parseCommandLine(bad, ignored, &error)) << bad.back();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace

}  // namespace tolvane
