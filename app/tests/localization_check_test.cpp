// The check of TolvaneMac's shipped localisations: in each of them the program is led through all its
// windows (the recognition panels, the memo panel, the dictionary window, the Settings window's tabs, the
// About panel, the writing guide, the learn-string windows, the menus and the alerts), and every text shown
// must come from that localisation's tables; no text may be looked up that its own table lacks.
#include <gtest/gtest.h>

#include <filesystem>

#include "learnstring/learn_string_manager_window_controller.h"
#include "platform/bundle.h"
#include "platform/localization.h"
#include "settings_keys.h"
#include "testsupport/shown_texts.h"
#include "tolvane_fixture.h"
#include "windows/about_panel_controller.h"
#include "windows/preference_panel_controller.h"

namespace tolvane {
namespace {

class LocalizationCheck : public TolvaneFixture, public ::testing::WithParamInterface<std::string> {
  protected:
    LocalizationCheck() : TolvaneFixture(GetParam()) {}
    void SetUp() override {
        recorder_ = std::make_shared<testsupport::ShownTextRecorder>();
        platform::setWindowPresenter(recorder_);
        misses_ = std::make_unique<testsupport::MissedLookups>();
    }
    void TearDown() override {
        misses_.reset();
        platform::setWindowPresenter(nullptr);
    }
    std::shared_ptr<testsupport::ShownTextRecorder> recorder_;
    std::unique_ptr<testsupport::MissedLookups> misses_;
};

TEST_P(LocalizationCheck, EveryWindowShowsTheTextsOfItsTables) {
    const testsupport::ShippedTexts tables(HWR_TEST_DATA_DIR, GetParam());
    ASSERT_GT(tables.size(), 100u) << GetParam() << " ships almost no texts";
    ASSERT_EQ(platform::Localization::main()->preferredLocalizations().front(), GetParam());

    // The user manual in this language lies in the resource folder.
    const std::string manual = platform::localizedString("Manual URL");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(HWR_TEST_DATA_DIR) / manual))
        << manual;

    presetReturningUser(LaunchWindowRecognition);
    setDefault(kKeyNameShowRecogWindow, true);
    launch();
    ASSERT_FALSE(application.isTerminated());
    for (int panel : {VisiblePanelUnlimited, VisiblePanelLimited, VisiblePanelSign, VisiblePanelDictionary})
        controller().setVisiblePanel(panel);
    ASSERT_TRUE(controller().reminderPanel().window);
    recorder_->addWindow(*controller().reminderPanel().window);
    recorder_->addTexts("switch menu", {controller().switchPanelMenu().signModeItem->title(),
                                        controller().switchPanelMenu().dictModeItem->title()});

    // The status menu, the Settings window with each of its tabs, the About panel.
    std::vector<std::string> menu;
    app->appDelegate().menuWillOpen();
    testsupport::gatherMenuTexts(*app->appDelegate().menu(), menu);
    recorder_->addTexts("status menu", menu);
    controller().eventWithPreferencePanel();
    PreferencePanelController* settings = controller().preferencePanel();
    ASSERT_NE(settings, nullptr);
    for (std::size_t i = 0; i < settings->mainTabView().tabViewItems().size(); ++i) {
        settings->mainTabView().selectTabViewItemAtIndex(static_cast<long>(i));
        recorder_->addWindow(settings->window());
    }
    controller().eventWithAboutPanel();
    ASSERT_NE(controller().aboutPanel(), nullptr);
    recorder_->addWindow(controller().aboutPanel()->window());

    // The learn-string manager, closed once it has been looked at.
    QZRecognizer* recognizer = controller().recognizer();
    ASSERT_NE(recognizer, nullptr);
    platform::MainLoop::main().post([&] {
        if (auto* manager = dynamic_cast<LearnStringManagerWindowController*>(
                recognizer->learnStringWindowController())) {
            recorder_->addWindow(manager->window());
            manager->close();
        }
    });
    recognizer->manageLearnString();

    for (const auto& alert : alerts->shown()) {
        std::vector<std::string> texts{alert.messageText, alert.informativeText};
        texts.insert(texts.end(), alert.buttons.begin(), alert.buttons.end());
        recorder_->addTexts("alert", texts);
    }
    const std::vector<std::string> unexplained = recorder_->unexplained(tables, {});
    EXPECT_TRUE(unexplained.empty()) << GetParam()
                                     << ": shown texts its tables lack:" << testsupport::listed(unexplained);
    const std::set<std::string> missed = misses_->misses();
    EXPECT_TRUE(missed.empty()) << "keys looked up that the tables lack:" << testsupport::listed(missed);
    EXPECT_GT(recorder_->windowsSeen().size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LocalizationCheck,
                         ::testing::ValuesIn(testsupport::shippedLocalizations(
                             std::string(HWR_TEST_SOURCE_DIR) + "/platform/resources")),
                         [](const auto& info) { return testsupport::localizationTestName(info.param); });

}  // namespace
}  // namespace tolvane
