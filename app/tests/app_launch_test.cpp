// The launch: first-run defaults, calibration, the pad check, the first window and the status menu.
#include <filesystem>
#include <fstream>

#include "app_log.h"
#include "bundle_info.h"
#include "qzupdate/qz_update_proc.h"
#include "settings_keys.h"
#include "tolvane_fixture.h"

namespace tolvane {

namespace {

struct LanguageCase {
    const char* language;
    bool recognitionPanelsOffered;
};

class FirstStartTest : public TolvaneFixture, public ::testing::WithParamInterface<LanguageCase> {
  protected:
    FirstStartTest() : TolvaneFixture(GetParam().language) {}

    // Launches with the calibration window closed by hand as soon as it opens; answers how many opened.
    int launchClosingCalibration() {
        makeApp();
        int opened = 0;
        auto closer = platform::MainLoop::main().scheduleTimer(0.01, true, [this, &opened] {
            if (auto* c = app->calibrationView().controller()) {
                ++opened;
                c->performClose();
            }
        });
        app->launch();
        closer->invalidate();
        return opened;
    }
};

TEST_P(FirstStartTest, WritesTheDefaultsOnceThenKeepsThem) {
    EXPECT_EQ(launchClosingCalibration(), 1);
    EXPECT_TRUE(defaultValue(kKeyNameIsAlreadyRun).boolValue());
    EXPECT_FALSE(defaultValue(kKeyNameTabletCalibration).boolValue());
    EXPECT_EQ(defaultValue(kKeyNameShowRecogWindow).boolValue(), GetParam().recognitionPanelsOffered);
    EXPECT_TRUE(defaultValue(kKeyNameShowEraseAlert).boolValue());
    EXPECT_DOUBLE_EQ(defaultValue(kKeyNameLatencySlider).doubleValue(), 0.7);
    EXPECT_EQ(defaultValue(kKeyNameLaunchWindow).int64Value(), LaunchWindowMemo);
    // The writing guide comes first, and nothing else opens until it closes.
    EXPECT_TRUE(controller().inkTestingTool()->window().isVisible());
    EXPECT_FALSE(controller().signPanel()->window().isVisible());
    EXPECT_FALSE(controller().unlimitedPanel().window->isVisible());

    // A second start: nothing is written again and the pad is not calibrated again.
    destroyApp();
    platform::UserDefaults::resetStandardUserDefaults();
    setDefault(kKeyNameShowEraseAlert, false);
    EXPECT_EQ(launchClosingCalibration(), 0);
    EXPECT_FALSE(defaultValue(kKeyNameShowEraseAlert).boolValue());
    EXPECT_FALSE(defaultValue(kKeyNameTabletCalibration).boolValue());
    EXPECT_EQ(defaultValue(kKeyNameShowRecogWindow).boolValue(), GetParam().recognitionPanelsOffered);

    // Closing the guide opens the last used window: the memo panel.
    controller().inkTestingTool()->startButton().performClick();
    EXPECT_FALSE(controller().inkTestingTool()->window().isVisible());
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Localizations, FirstStartTest,
                         ::testing::Values(LanguageCase{"en", false}, LanguageCase{"ja", true}),
                         [](const auto& info) { return std::string(info.param.language); });

class LaunchTest : public TolvaneFixture {};

TEST_F(LaunchTest, WithoutAPadTheAlertShowsAndTheProgramQuits) {
    pad->unplug();
    presetReturningUser(LaunchWindowMemo);
    launch();
    ASSERT_EQ(alerts->shown().size(), 1u);
    const auto& shown = alerts->shown().front();
    EXPECT_EQ(shown.messageText, platform::localizedString(
                                     "Please make sure that your writing pad is connected to the computer."));
    EXPECT_EQ(shown.style, platform::AlertStyle::Critical);
    EXPECT_EQ(shown.buttons, std::vector<std::string>{platform::localizedString("OK")});
    EXPECT_TRUE(application.isTerminated());
    EXPECT_NE(application.exitStatus(), 0);
    EXPECT_FALSE(app->appDelegate().statusItem());  // the launch went no further
}

TEST_F(LaunchTest, AMosArtPadIsFoundAfterTheElanTypeFindsNothing) {
    pad = std::make_shared<padsim::PadEmulator>(padsim::PadFamily::MosArt);
    platform::setHidBackend(pad);
    presetReturningUser(LaunchWindowMemo);
    launch();
    EXPECT_TRUE(alerts->shown().empty());
    ASSERT_TRUE(controller().hidPadManager());
    EXPECT_TRUE(controller().hidPadManager()->isHardwareConnect());
    EXPECT_FALSE(application.isTerminated());
}

TEST_F(LaunchTest, TheOtherHandwritingApplicationRunningQuitsAtOnce) {
    services.applications->setRunning(kZavellBundleIdentifier, true);
    presetReturningUser(LaunchWindowMemo);
    launch();
    EXPECT_TRUE(application.isTerminated());
    EXPECT_FALSE(controller().signPanel());
}

struct FirstWindowCase {
    const char* name;
    std::int64_t launchWindow;
    bool showRecog, showDict, makeAMemo;
    const char* expected;  // "memo", "unlimited", "dictionary"
};

class FirstWindowTest : public TolvaneFixture, public ::testing::WithParamInterface<FirstWindowCase> {};

TEST_P(FirstWindowTest, OpensTheWindowOfTheLastQuitUnlessAMemoIsAskedFor) {
    const auto& c = GetParam();
    presetReturningUser(c.launchWindow);
    setDefault(kKeyNameShowRecogWindow, c.showRecog);
    setDefault(kKeyNameShowDictWindow, c.showDict);
    launch(c.makeAMemo ? std::vector<std::string>{"TolvaneMac", "Make a memo"}
                       : std::vector<std::string>{"TolvaneMac"});
    const std::string visible = controller().signPanel()->window().isVisible()         ? "memo"
                                : controller().unlimitedPanel().window->isVisible()    ? "unlimited"
                                : controller().dictionaryPanel()->window().isVisible() ? "dictionary"
                                                                                       : "none";
    EXPECT_EQ(visible, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FirstWindowTest,
    ::testing::Values(
        FirstWindowCase{"Recognition", LaunchWindowRecognition, true, true, false, "unlimited"},
        FirstWindowCase{"RecognitionNotOffered", LaunchWindowRecognition, false, true, false, "memo"},
        FirstWindowCase{"Dictionary", LaunchWindowDictionary, true, true, false, "dictionary"},
        FirstWindowCase{"DictionaryNotOffered", LaunchWindowDictionary, true, false, false, "memo"},
        FirstWindowCase{"Memo", LaunchWindowMemo, true, true, false, "memo"},
        FirstWindowCase{"MakeAMemoArgument", LaunchWindowRecognition, true, true, true, "memo"}),
    [](const auto& info) { return std::string(info.param.name); });

class EnglishLaunchTest : public TolvaneFixture {
  protected:
    EnglishLaunchTest() : TolvaneFixture("en") {}
};

TEST_F(EnglishLaunchTest, OutsideJapaneseTheRecognitionPanelIsNeverTheFirstWindow) {
    presetReturningUser(LaunchWindowRecognition);
    launch();
    EXPECT_FALSE(defaultValue(kKeyNameShowRecogWindow).boolValue());
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
    EXPECT_FALSE(controller().unlimitedPanel().window->isVisible());
}

TEST_F(EnglishLaunchTest, StatusMenuLoginItemAndUpdater) {
    presetReturningUser(LaunchWindowMemo);
    launch();
    AppDelegate& d = app->appDelegate();
    ASSERT_TRUE(d.statusItem());
    EXPECT_EQ(d.statusItem()->menu(), d.menu());
    std::vector<std::string> titles;
    for (const auto& item : d.menu()->items())
        titles.push_back(item->isSeparator() ? "-" : item->title());
    EXPECT_EQ(titles, (std::vector<std::string>{"Settings", "Tablet calibration", "Turn Auto Update OFF", "-",
                                                "User Manual", "About"}));
    // A user who removed the login item gets it back.
    EXPECT_EQ(services.loginItems->calls(), std::vector<bool>{true});

    // The switch: absent means on, so the first choice turns it off.
    d.autoUpdateItem()->performAction();
    EXPECT_FALSE(defaultValue(kQZAutoUpdateOnOffKey).isNull());
    EXPECT_FALSE(defaultValue(kQZAutoUpdateOnOffKey).boolValue());
    d.menu()->open();
    EXPECT_EQ(d.autoUpdateItem()->title(), "Turn Auto Update On");
    d.autoUpdateItem()->performAction();
    EXPECT_TRUE(defaultValue(kQZAutoUpdateOnOffKey).boolValue());

    // The manual installed in the resource folder, by its file address.
    d.menu()->itemWithTitle("User Manual")->performAction();
    ASSERT_EQ(services.urlOpener->opened().size(), 1u);
    const std::string manual = services.urlOpener->opened()[0];
    const std::string data = std::filesystem::canonical(HWR_TEST_DATA_DIR).string();
    EXPECT_EQ(manual, "file://" + data + "/Manual/en/index.html");
    std::ifstream page(data + "/Manual/en/index.html");
    const std::string html((std::istreambuf_iterator<char>(page)), {});
    EXPECT_NE(html.find("<h1>TolvaneMac User Manual</h1>"), std::string::npos);
    d.menu()->itemWithTitle("About")->performAction();
    ASSERT_TRUE(controller().aboutPanel());
    EXPECT_TRUE(controller().aboutPanel()->window().isVisible());

    ASSERT_TRUE(d.waitForUpdaterStart(5));
    ASSERT_TRUE(d.updateProc());
    EXPECT_EQ(d.updateProc()->productID(), kTolvaneProductCode);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home/Documents/Quorvine/AutoUpdate"));
    // The folders the start makes in Documents are the user's alone.
    for (const char* made : {"home/Documents/Quorvine", "home/Documents/Quorvine/AutoUpdate"})
        EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(dir / made).permissions()) & 0777, 0700u)
            << made;
}

TEST_F(EnglishLaunchTest, ReopeningShowsTheMemoPanelAndAnUpdateEndsBothPrograms) {
    presetReturningUser(LaunchWindowDictionary);
    launch();
    ASSERT_TRUE(controller().dictionaryPanel()->window().isVisible());
    EXPECT_TRUE(app->appDelegate().applicationShouldHandleReopen(true));
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
    EXPECT_FALSE(controller().dictionaryPanel()->window().isVisible());

    app->appDelegate().windowClosedUpdateAction();
    ASSERT_EQ(services.notifications->posted().size(), 1u);
    EXPECT_EQ(services.notifications->posted()[0].notification.name, "Terminate Notification");
    EXPECT_EQ(services.notifications->posted()[0].notification.object, platform::Value("ZavellHandwriter"));
    EXPECT_TRUE(application.isTerminated());
}

TEST_F(EnglishLaunchTest, TheUpdateCheckSaysInTheLogThatNoUpdateSourceIsSet) {
    presetReturningUser(LaunchWindowMemo);
    setAppLogToStandardError(true);
    ::testing::internal::CaptureStderr();
    launch();
    const bool started = app->appDelegate().waitForUpdaterStart(5);
    const std::string log = ::testing::internal::GetCapturedStderr();
    setAppLogToStandardError(false);
    ASSERT_TRUE(started);
    EXPECT_NE(log.find("TolvaneMac: QZUpdate: no update source is set, so no update is looked for."),
              std::string::npos)
        << log;
}

TEST_F(EnglishLaunchTest, AReopenRequestFromALaterStartShowsTheMemoPanel) {
    presetReturningUser(LaunchWindowDictionary);
    launch();
    ASSERT_TRUE(controller().dictionaryPanel()->window().isVisible());
    services.instance->deliverReopen();
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
    EXPECT_FALSE(controller().dictionaryPanel()->window().isVisible());
}

}  // namespace

namespace {

class CalibrationMenuTest : public TolvaneFixture {
  protected:
    void tap(int x, int y) {
        for (int i = 0; i < 3; ++i)
            pad->queueSample({0, true, x, y, 0, 0});
        pad->queueSample({0, false, x, y, 0, 0});
    }
};

TEST_F(CalibrationMenuTest, AFailedCalibrationAsksAndRetriesFromTheMenu) {
    presetReturningUser(LaunchWindowMemo);
    launch();
    int tapped = 0;
    // The first calibration gets an upper-left tap off its corner, the retry two good taps.
    auto tapper = platform::MainLoop::main().scheduleTimer(0.01, true, [&] {
        if (app->calibrationView().openings() == tapped) return;
        tapped = app->calibrationView().openings();
        EXPECT_TRUE(app->calibrationView().window().isVisible());
        tap(tapped == 1 ? 300 : 20, 30);
        tap(1000, 990);
    });
    alerts->queueAnswer(2);  // "Retry"
    const int erased = pad->eraseCount();
    app->appDelegate()
        .menu()
        ->itemWithTitle(platform::localizedString("Tablet calibration"))
        ->performAction();
    tapper->invalidate();

    EXPECT_EQ(app->calibrationView().openings(), 2);
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].messageText,
              platform::localizedString("Calibration failed, please try again."));
    EXPECT_EQ(alerts->shown()[0].buttons, (std::vector<std::string>{platform::localizedString("Cancel"),
                                                                    platform::localizedString("Retry")}));
    EXPECT_EQ(pad->storedBounds(), (std::array<std::uint8_t, 4>{10, 15, 11, 16}));
    EXPECT_EQ(pad->eraseCount(), erased + 2);  // after each calibration
    EXPECT_FALSE(app->calibrationView().window().isVisible());
}

}  // namespace

}  // namespace tolvane
