// The memo path: ink drawn into the memo panel through the pad, its pages handed to NotewellMac by the M
// key or the panel's buttons, pasted with the L key, and NotewellMac's request for a memo.
#include <sys/stat.h>

#include <filesystem>

#include "bundle_info.h"
#include "memo_notifications.h"
#include "paddriver/touch_pad.h"
#include "settings_keys.h"
#include "tolvane_fixture.h"

namespace tolvane {

namespace {

const std::vector<padsim::InkStroke> kStroke = {{{100, 300}, {400, 350}, {700, 420}}};

class MemoTest : public TolvaneFixture {
  protected:
    void SetUp() override {
        presetReturningUser(LaunchWindowMemo);
        services.applications->setRunning(kNotewellBundleIdentifier, true);
        launch();
        ASSERT_TRUE(controller().signPanel()->window().isVisible());
    }
    QZSignPanel& panel() const { return *controller().signPanel(); }
    std::vector<std::string> pathsOf(const platform::Notification& n) const {
        std::vector<std::string> paths;
        auto it = n.userInfo.find(kFilePathKey);
        if (it != n.userInfo.end() && it->second.array())
            for (const auto& v : *it->second.array())
                paths.push_back(v.string() ? *v.string() : "<not a string>");
        return paths;
    }
    static unsigned modeOf(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }
};

TEST_F(MemoTest, TheMemoKeyHandsThePagesToNotewellAndThePagesStayReadable) {
    play(inkSamples(kStroke));
    EXPECT_TRUE(panel().getIsStroke());
    play(keyPress(paddriver::kPadStatusM));

    ASSERT_EQ(services.notifications->posted().size(), 1u);
    const auto& posted = services.notifications->posted()[0];
    EXPECT_EQ(posted.notification.name, "Default Notification");
    EXPECT_EQ(posted.notification.object, platform::Value("ZavellHandwriter"));
    EXPECT_TRUE(posted.deliverImmediately);
    const auto paths = pathsOf(posted.notification);
    ASSERT_EQ(paths.size(), 1u);
    // NotewellMac reads the files after the panel has let them go.
    EXPECT_TRUE(panel().getImageFilePaths().empty());
    auto image = platform::Image::fromPNGFile(paths[0]);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), panel().inkImage()->size());
    EXPECT_EQ(modeOf(paths[0]), 0600u);
    EXPECT_EQ(modeOf(std::filesystem::path(paths[0]).parent_path().string()), 0700u);
    EXPECT_TRUE(paths[0].starts_with((dir / "data").string()));
    EXPECT_TRUE(panel().window().isMiniaturized());
    EXPECT_TRUE(services.launcher->launches().empty());
}

TEST_F(MemoTest, WithNothingWrittenOnlyABareDefaultNotificationIsPosted) {
    services.applications->setRunning(kNotewellBundleIdentifier, false);
    play(keyPress(paddriver::kPadStatusM));
    ASSERT_EQ(services.launcher->launches().size(), 1u);
    EXPECT_EQ(services.launcher->launches()[0].name, "NotewellMac.app");
    ASSERT_EQ(services.notifications->posted().size(), 1u);
    EXPECT_EQ(services.notifications->posted()[0].notification.name, "Default Notification");
    EXPECT_TRUE(services.notifications->posted()[0].notification.userInfo.empty());
}

TEST_F(MemoTest, CalendarAndApplicationKindsKeepThePages) {
    play(inkSamples(kStroke));
    panel().button("calendarButton")->performClick();
    ASSERT_EQ(services.notifications->posted().size(), 1u);
    EXPECT_EQ(services.notifications->posted()[0].notification.name, "Calendar Notification");
    const auto paths = pathsOf(services.notifications->posted()[0].notification);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(panel().getImageFilePaths(), paths);

    panel().button("applicationButton")->performClick();
    ASSERT_EQ(services.notifications->posted().size(), 2u);
    EXPECT_EQ(services.notifications->posted()[1].notification.name, "Application Notification");
    EXPECT_EQ(pathsOf(services.notifications->posted()[1].notification), paths);
}

TEST_F(MemoTest, TheLKeyPastesThePageAsAnImageAndAPenDownBringsThePanelBack) {
    play(inkSamples(kStroke));
    play(keyPress(paddriver::kPadStatusL));
    ASSERT_EQ(panel().getImageFilePaths().size(), 1u);
    EXPECT_TRUE(services.pasteboard->dataForType(platform::kPasteboardTypePNG).has_value());
    ASSERT_EQ(keys->posted.size(), 2u);
    EXPECT_EQ(keys->posted[0].event.virtualKey, platform::kVirtualKeyV);
    EXPECT_TRUE(panel().window().isMiniaturized());

    // Miniaturised in memo mode: the next pen-down restores the panel.
    play(inkSamples(kStroke));
    ASSERT_TRUE(runUntil([this] { return panel().window().isVisible(); }));
}

TEST_F(MemoTest, NotewellAsksForAMemoOnlyWithItsOwnObject) {
    controller().setVisiblePanel(VisiblePanelUnlimited);
    services.notifications->deliver({"Plugin Notification", platform::Value("SomebodyElse"), {}});
    EXPECT_FALSE(panel().window().isVisible());
    services.notifications->deliver({"Plugin Notification", platform::Value("NotewellDesk"), {}});
    EXPECT_TRUE(panel().window().isVisible());
}

TEST_F(MemoTest, KeysWhileThePenTouchesAndLeavingWithNoOtherWindowOffered) {
    // An L release in the middle of a stroke does not send; Clr acts even then.
    controller().PointReport(true, 1000, 1000, 0, 0);
    controller().PointReport(true, 2000, 2000, 0, 0);
    controller().PointReport(true, 3000, 2500,
                             paddriver::kTouchPadButtonLUp | paddriver::kTouchPadButtonClrUp, 0);
    EXPECT_TRUE(keys->posted.empty());
    EXPECT_FALSE(panel().getIsStroke());
    controller().PointReport(false, 3000, 2500, 0, 0);

    setDefault(kKeyNameShowDictWindow, false);
    setDefault(kKeyNameShowRecogWindow, false);
    controller().PointReport(true, 4000, 4000, paddriver::kTouchPadButtonExUp, 0);
    EXPECT_TRUE(panel().window().isMiniaturized());
    EXPECT_FALSE(controller().isPenDown());  // the report's point was not taken
}

TEST_F(MemoTest, TheInkTailStepsWhileThePressureFallsOff) {
    struct Case {
        PressurePoint first, second;
        platform::Point expected;
    };
    for (const Case& c : {
             // Pressure 0: one step of three quarters of the last move.
             Case{{{100, 100}, 0}, {{96, 92}, 0}, {103, 106}},
             // Falling pressure: steps of 7.5, 5.25, 3.75, 2.25 (each from the truncated last move) until the
             // pressure is gone.
             Case{{{100, 100}, 40}, {{90, 100}, 60}, {118.75, 100}},
             // Steady pressure never runs out: six steps at most.
             Case{{{0, 0}, 100}, {{-1000, 0}, 100}, {750 + 562.5 + 421.5 + 315.75 + 236.25 + 177, 0}},
         }) {
        controller().setPressurePoints(c.first, c.second);
        EXPECT_EQ(controller().compensatePenDownPtsAndPenUpPt(), c.expected);
    }
}

}  // namespace

}  // namespace tolvane
