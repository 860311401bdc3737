// The writing guide, the About panel, the memo panel's pages and the dictionary window's routing.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>

#include "learnstring/learn_string_manager_window_controller.h"
#include "paddriver/touch_pad.h"
#include "settings_keys.h"
#include "tolvane_fixture.h"
#include "windows/about_panel_controller.h"
#include "windows/ink_testing_tool.h"

namespace tolvane {

namespace {

class WritingGuideTest : public TolvaneFixture, public InkTestingToolDelegate {
  protected:
    void inkTestingToolPanelClose(InkTestingTool&) override { ++closes; }
    int closes = 0;
};

TEST_F(WritingGuideTest, PadCornersMapToThePictureCornersWithYTurnedOver) {
    InkTestingTool guide;
    const double w = guide.strokeImageView().frame().width(), h = guide.strokeImageView().frame().height();
    guide.setStrokePoint({0, 0}, true);
    EXPECT_EQ(guide.prePoint(), (platform::Point{0, h}));
    guide.setStrokePoint({65535, 65535}, true);
    EXPECT_EQ(guide.prePoint(), (platform::Point{w, 0}));
    // The line between them was drawn; a lift and a repeated point draw nothing more.
    const auto mid = guide.strokeImage()->pixelAt(static_cast<int>(w / 2), static_cast<int>(h / 2));
    EXPECT_GT(mid.alpha, 0);
    guide.setStrokePoint({65535, 65535}, false);
    guide.cleanStrokeImageView();
    guide.setStrokePoint({30000, 30000}, true);
    guide.setStrokePoint({30000, 30000}, true);
    guide.setStrokePoint({40000, 40000}, false);
    for (int y = 0; y < static_cast<int>(h); y += 4)
        for (int x = 0; x < static_cast<int>(w); x += 4)
            ASSERT_EQ(guide.strokeImage()->pixelAt(x, y).alpha, 0) << x << "," << y;
}

TEST_F(WritingGuideTest, TheCheckBoxStoresTheSettingAndTheStartButtonTellsTheDelegate) {
    setDefault(kKeyNameInkTextingTool, true);
    InkTestingTool guide;
    guide.setDelegate(this);
    EXPECT_FALSE(guide.showButton().isHidden());
    guide.showButton().performClick();
    EXPECT_FALSE(defaultValue(kKeyNameInkTextingTool).boolValue());
    guide.startButton().performClick();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(guide.showButton().isHidden());
}

TEST_F(WritingGuideTest, TheClrKeyClearsTheGuideAndItsPointsAreDrawn) {
    setDefault(kKeyNameIsAlreadyRun, true);
    setDefault(kKeyNameTabletCalibration, false);
    setDefault(kKeyNameInkTextingTool, true);
    launch();
    ASSERT_TRUE(controller().inkTestingTool()->window().isVisible());
    InkTestingTool& guide = *controller().inkTestingTool();
    controller().PointReport(true, 10000, 10000, 0, 0);
    controller().PointReport(true, 50000, 50000, 0, 0);
    EXPECT_EQ(guide.prePoint(),
              (platform::Point{std::round(400 * 50000 / 65535.0), std::round(240 - 240 * 50000 / 65535.0)}));
    controller().PointReport(false, 50000, 50000, paddriver::kTouchPadButtonClrUp, 0);
    EXPECT_EQ(guide.strokeImage()->pixelAt(200, 120).alpha, 0);
}

class AboutPanelTest : public TolvaneFixture {
  protected:
    AboutPanelTest() : TolvaneFixture("en") {}
    void writeSystem(const std::string& brand, const std::string& model) {
        std::filesystem::create_directories(dir / "root/proc");
        std::filesystem::create_directories(dir / "root/sys/class/dmi/id");
        std::filesystem::create_directories(dir / "root/etc");
        std::ofstream(dir / "root/proc/cpuinfo") << "model name\t: " << brand << "\ncpu MHz\t\t: 2400.000\n";
        std::ofstream(dir / "root/proc/meminfo") << "MemTotal:        1024 kB\n";
        std::ofstream(dir / "root/sys/class/dmi/id/product_name") << model << "\n";
        std::ofstream(dir / "root/etc/os-release") << "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n";
    }
};

TEST_F(AboutPanelTest, TheInfoTextAndItsSections) {
    writeSystem("Intel(R) Xeon(R) CPU E5 @ 2.40GHz", "");
    AboutPanelController about(application, CPSystemInformation::Info((dir / "root").string()));
    EXPECT_EQ(about.window().title(), "About");
    EXPECT_EQ(about.zavellLabel(), "Tolvane v1.0.0");
    EXPECT_EQ(about.deviceInfomationFromUserDefaults(),
              "[Application Info]\nApplicationName = Tolvane\nApplicationVersion = 1.0.0\n\n");
    EXPECT_EQ(about.operatingSystemVersion(),
              "[System Version]\nNAME = Debian GNU/Linux\nVERSION_ID = 12\nAppleLanguage = en\n\n");
    // The machine-type line is left out for an empty model.
    EXPECT_EQ(about.cpuInfo(),
              "[CPU Info]\nProcessorName = Intel(R) Xeon(R) \nCPU =E5 @ 2.40GHz\nClock = 2400MHz\n\n");
    EXPECT_EQ(about.memoryInfo(), "[Memory Info]\nphysicalMemory = 1048576B\n\n");
    EXPECT_EQ(about.hardwareInfo(), about.deviceInfomationFromUserDefaults() +
                                        about.operatingSystemVersion() + about.cpuInfo() +
                                        about.memoryInfo());
}

TEST_F(AboutPanelTest, ABrandWithoutCpuIsShownAsItIsAndTheModelHasItsLine) {
    writeSystem("AMD EPYC 7B13", "Standard PC");
    AboutPanelController about(application, CPSystemInformation::Info((dir / "root").string()));
    EXPECT_EQ(about.cpuInfo(),
              "[CPU Info]\nProcessorName = AMD EPYC 7B13\nMachine Type = Standard PC\nClock = 2400MHz\n\n");
}

TEST_F(AboutPanelTest, SupportAddressByRegionAndTheMailToTheRightOne) {
    // The addresses are the build's settings.
    EXPECT_EQ(AboutPanelController::emailAddress("en_SG"), HWR_SUPPORT_MAIL_SINGAPORE);
    EXPECT_EQ(AboutPanelController::emailAddress("zh_CN"), HWR_SUPPORT_MAIL_CHINA);
    EXPECT_EQ(AboutPanelController::emailAddress("ja_JP"), HWR_SUPPORT_MAIL_HEAD_OFFICE);
    EXPECT_EQ(AboutPanelController::emailAddress("zh_TW"), HWR_SUPPORT_MAIL_HEAD_OFFICE);
    EXPECT_EQ(AboutPanelController::emailAddress("de_DE"), HWR_SUPPORT_MAIL_INTERNATIONAL);
    EXPECT_EQ(AboutPanelController::emailAddress("x"), HWR_SUPPORT_MAIL_INTERNATIONAL);

    env.set("LC_ALL", "zh_HK.UTF-8");
    writeSystem("A & B = C", "");
    AboutPanelController about(application, CPSystemInformation::Info((dir / "root").string()));
    about.window().makeKeyAndOrderFront();
    about.errorReportButton().performClick();
    ASSERT_EQ(services.urlOpener->opened().size(), 1u);
    const std::string url = services.urlOpener->opened()[0];
    EXPECT_TRUE(url.starts_with(std::string("mailto:") + HWR_SUPPORT_MAIL_HONG_KONG +
                                "?cc=&subject=Tolvane-Technology%20Support"))
        << url;
    // The body is one query value, "&" and "=" of the text included.
    EXPECT_NE(url.find("&body=%5BApplication%20Info%5D"), std::string::npos);
    EXPECT_NE(url.find("A%20%26%20B%20%3D%20C"), std::string::npos);
    EXPECT_EQ(url.find('\n'), std::string::npos);
    EXPECT_FALSE(about.window().isVisible());
}

class DictionaryRoutingTest : public TolvaneFixture {};

TEST_F(DictionaryRoutingTest, PenPointsGoToTheDictionaryAndItsKeysAct) {
    presetReturningUser(LaunchWindowDictionary);
    launch();
    DictionaryPanelController& dict = *controller().dictionaryPanel();
    ASSERT_TRUE(dict.window().isVisible());
    controller().PointReport(true, 0, 0, 0, 0);
    controller().PointReport(true, 0, 0, 0, 0);  // a repeated point is stored once
    controller().PointReport(true, 65535, 65535, 0, 0);
    controller().PointReport(false, 65535, 65535, 0, 0);
    ASSERT_NE(dict.recognizer(), nullptr);
    ASSERT_EQ(dict.recognizer()->strokes().size(), 1u);
    EXPECT_EQ(dict.recognizer()->strokes()[0], (Stroke{{0, 0}, {1336, 800}}));

    dict.searchField().setStringValue("text");
    controller().PointReport(false, 0, 0, paddriver::kTouchPadButtonClrUp, 0);
    EXPECT_TRUE(dict.recognizer()->strokes().empty());
    EXPECT_EQ(dict.searchField().stringValue(), "");

    // Ex goes to the recognition panel while it is offered, else to the memo panel.
    controller().PointReport(false, 0, 0, paddriver::kTouchPadButtonExUp, 0);
    EXPECT_TRUE(controller().unlimitedPanel().window->isVisible());
    controller().setVisiblePanel(VisiblePanelDictionary);
    setDefault(kKeyNameShowRecogWindow, false);
    controller().PointReport(false, 0, 0, paddriver::kTouchPadButtonExUp, 0);
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
    EXPECT_FALSE(dict.window().isVisible());
    EXPECT_TRUE(controller().isSignMode());
}

class LearnStringRoutingTest : public TolvaneFixture {};

TEST_F(LearnStringRoutingTest, PenReportsGoToTheOpenLearnStringWindow) {
    presetReturningUser(LaunchWindowRecognition);
    launch();
    QZRecognizer* recognizer = controller().recognizer();
    ASSERT_NE(recognizer, nullptr);
    ASSERT_TRUE(controller().unlimitedPanel().window->isVisible());
    bool sawManager = false;
    platform::MainLoop::main().post([&] {
        // The application's own manager window is the one open, and the pen goes to it alone.
        auto* manager =
            dynamic_cast<LearnStringManagerWindowController*>(recognizer->learnStringWindowController());
        sawManager = manager != nullptr;
        controller().PointReport(true, 1000, 1000, 0, 0);
        controller().PointReport(true, 1000, 1000, 0, 0);
        controller().PointReport(true, 3000, 3000, 0, 0);
        controller().PointReport(false, 3000, 3000, 0, 0);
        EXPECT_TRUE(recognizer->strokes().empty());
        if (manager) manager->close();
    });
    recognizer->manageLearnString();
    EXPECT_TRUE(sawManager);
    EXPECT_EQ(recognizer->learnStringWindowController(), nullptr);
    // Closed: the recognition panel takes the pen again.
    controller().PointReport(true, 1000, 1000, 0, 0);
    controller().PointReport(true, 1000, 1000, 0, 0);
    controller().PointReport(true, 3000, 3000, 0, 0);
    controller().PointReport(false, 3000, 3000, 0, 0);
    EXPECT_EQ(recognizer->strokes().size(), 1u);
}

TEST_F(DictionaryRoutingTest, ChoosingAnotherPanelInTheDictionaryAndItsCloseBox) {
    presetReturningUser(LaunchWindowDictionary);
    launch();
    DictionaryPanelController& dict = *controller().dictionaryPanel();
    dict.switchModeMenu()->itemAt(1)->performAction();  // "Make a memo"
    EXPECT_FALSE(dict.window().isVisible());
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
    controller().setVisiblePanel(VisiblePanelDictionary);
    dict.switchModeMenu()->itemAt(0)->performAction();  // "Handwriting"
    EXPECT_TRUE(controller().unlimitedPanel().window->isVisible());

    controller().setVisiblePanel(VisiblePanelDictionary);
    dict.window().performClose();
    EXPECT_TRUE(application.isTerminated());
    EXPECT_EQ(defaultValue(kKeyNameLaunchWindow).int64Value(), LaunchWindowDictionary);
}

class PanelButtonsTest : public TolvaneFixture {};

TEST_F(PanelButtonsTest, EditButtonsSymbolsAndTheCloseBoxOfTheUnlimitedPanel) {
    presetReturningUser(LaunchWindowRecognition);
    services.inputSources->install({"com.apple.keylayout.US",
                                    platform::kTISTypeKeyboardLayout,
                                    platform::kTISCategoryKeyboardInputSource,
                                    {"en"},
                                    true});
    services.inputSources->install({"com.apple.inputmethod.Kotoeri",
                                    platform::kTISTypeKeyboardLayout,
                                    platform::kTISCategoryKeyboardInputSource,
                                    {"ja"},
                                    true});
    services.inputSources->setSelectedKeyboard("com.apple.inputmethod.Kotoeri");
    launch();
    const UnlimitedModePanel& p = controller().unlimitedPanel();
    p.deleteBtn->performClick();
    EXPECT_EQ(services.inputSources->calls().back(), "select:com.apple.keylayout.US");
    p.spaceBtn->performClick();
    p.backspaceBtn->performClick();
    p.wrapBtn->performClick();
    std::vector<std::uint16_t> downs;
    for (const auto& k : keys->posted)
        if (k.event.keyDown) downs.push_back(k.event.virtualKey);
    EXPECT_EQ(downs, (std::vector<std::uint16_t>{2, 49, 51, 36}));

    p.symbolBtn->performClick();
    EXPECT_TRUE(p.symbolContainer->isFullSymbol());
    p.symbolContainer->symbolBtns()[0]->performClick();
    EXPECT_EQ(keys->pastedTexts(), std::vector<std::string>{"、"});

    p.window->performClose();
    EXPECT_TRUE(application.isTerminated());
    EXPECT_EQ(defaultValue(kKeyNameLaunchWindow).int64Value(), LaunchWindowRecognition);
}

TEST(StringConvertTest, RowTextIsTypedAsItsCharacters) {
    EXPECT_EQ(MainWindowController::stringConvert2UTF32(""), "");
    EXPECT_EQ(MainWindowController::stringConvert2UTF32("日本2"), "日本2");
    // A character beyond U+FFFF stays whole.
    EXPECT_EQ(MainWindowController::stringConvert2UTF32("𠀋x"), "𠀋x");
}

}  // namespace

namespace {

class NoWindowTest : public TolvaneFixture {};

TEST_F(NoWindowTest, WithNoWindowShownExBringsBackOnlyTheUnlimitedPanel) {
    presetReturningUser(LaunchWindowRecognition);
    launch();
    // The limited-mode panel's Ex opens the memo panel; its close box then leaves no window and no mode.
    controller().unlimitedPanel().unLimitedModeBtn->performClick();
    controller().PointReport(false, 0, 0, paddriver::kTouchPadButtonExUp, 0);
    ASSERT_TRUE(controller().signPanel()->window().isVisible());
    EXPECT_EQ(controller().previousMode(), MainWindowController::kPreviousModeLimited);
    controller().signPanel()->window().performClose();
    EXPECT_FALSE(controller().isSignMode());
    controller().PointReport(false, 0, 0, paddriver::kTouchPadButtonExUp, 0);
    controller().PointReport(true, 100, 100, 0, 0);
    EXPECT_FALSE(controller().limitedPanel().window->isVisible());
    EXPECT_FALSE(controller().unlimitedPanel().window->isVisible());
    EXPECT_FALSE(controller().signPanel()->window().isVisible());

    // Left from the unlimited-mode panel instead, Ex brings that panel back.
    controller().PointReport(false, 100, 100, 0, 0);
    controller().setVisiblePanel(VisiblePanelUnlimited);
    controller().setVisiblePanel(VisiblePanelSign);
    controller().signPanel()->window().performClose();
    controller().PointReport(false, 0, 0, paddriver::kTouchPadButtonExUp, 0);
    EXPECT_TRUE(controller().unlimitedPanel().window->isVisible());
}

TEST_F(NoWindowTest, TheLimitedPanelsCloseButtonOpensAFreshMemoPanel) {
    presetReturningUser(LaunchWindowRecognition);
    launch();
    controller().unlimitedPanel().unLimitedModeBtn->performClick();
    controller().signPanel()->setInkImageBeginPoint({0, 0});
    controller().signPanel()->setInkImageMovePoint({30000, 30000});
    controller().signPanel()->saveStrokeImageToHistory();
    ASSERT_EQ(controller().signPanel()->getImageFilePaths().size(), 1u);
    const std::string page = controller().signPanel()->getImageFilePaths()[0];
    controller().limitedPanel().closeBtn->performClick();
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
    EXPECT_TRUE(controller().signPanel()->getImageFilePaths().empty());
    EXPECT_TRUE(std::filesystem::exists(page));
    EXPECT_FALSE(application.isTerminated());
}

}  // namespace

}  // namespace tolvane
