// The Settings window as the status menu opens it: the settings put into its controls and written back when
// it closes, the open windows adapted to them, and the dictionary tables with their import, delete and
// encyclopedia buttons, through the dictionary window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/open_panel.h"
#include "settings_keys.h"
#include "testsupport/ld2_writer.h"
#include "tolvane_fixture.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

class SettingsWindowTest : public TolvaneFixture {
  protected:
    explicit SettingsWindowTest(const std::string& language = "ja") : TolvaneFixture(language) {}
    void SetUp() override { savedPanels_ = platform::openPanelPresenter(); }
    void TearDown() override { platform::setOpenPanelPresenter(savedPanels_); }
    PreferencePanelController& openSettings() {
        app->appDelegate().menu()->itemWithTitle(platform::localizedString("Settings"))->performAction();
        PreferencePanelController* panel = controller().preferencePanel();
        EXPECT_TRUE(panel);
        EXPECT_TRUE(panel->window().isVisible());
        return *panel;
    }
    void answerPanelsWith(std::vector<std::string> files) {
        panels_ = std::make_shared<platform::ScriptedOpenPanelPresenter>(std::move(files),
                                                                         [](const std::string&) {});
        platform::setOpenPanelPresenter(panels_);
    }
    std::string writeLd2(const std::string& name) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << testsupport::ld2File({{"apple", "a round fruit", {}}});
        return path.string();
    }
    std::shared_ptr<platform::OpenPanelPresenter> savedPanels_;
    std::shared_ptr<platform::ScriptedOpenPanelPresenter> panels_;
};

class EnglishSettingsWindowTest : public SettingsWindowTest {
  protected:
    EnglishSettingsWindowTest() : SettingsWindowTest("en") {}
};

TEST_F(SettingsWindowTest, ClosingUntouchedWritesTheSameValuesBack) {
    struct Case {
        bool limited, showDict, showRecog;
        double latency;
    };
    const Case cases[] = {{true, true, true, 0.7}, {false, true, false, 1.3}, {true, false, true, 0.25}};
    presetReturningUser(LaunchWindowMemo);
    launch();
    for (const Case& c : cases) {
        setDefault(kKeyNameDictLimitedMode, c.limited);
        setDefault(kKeyNameShowDictWindow, c.showDict);
        setDefault(kKeyNameShowRecogWindow, c.showRecog);
        setDefault(kKeyNameLatencySlider, c.latency);
        PreferencePanelController& panel = openSettings();
        EXPECT_EQ(panel.dictLimitButton().state(), c.limited ? 1 : 0);
        EXPECT_EQ(panel.dictUnLimitButton().state(), c.limited ? 0 : 1);
        EXPECT_DOUBLE_EQ(panel.latencySlider().doubleValue(), c.latency);
        panel.window().performClose();
        EXPECT_FALSE(panel.window().isVisible());
        EXPECT_EQ(defaultValue(kKeyNameDictLimitedMode).boolValue(), c.limited);
        EXPECT_EQ(defaultValue(kKeyNameShowDictWindow).boolValue(), c.showDict);
        EXPECT_EQ(defaultValue(kKeyNameShowRecogWindow).boolValue(), c.showRecog);
        EXPECT_EQ(defaultValue(kKeyNameLatencySlider).doubleValue(), c.latency);
    }
}

TEST_F(SettingsWindowTest, TextsTabsAndTheControlsValuesTakenOnlyAtClose) {
    presetReturningUser(LaunchWindowMemo);
    launch();
    setDefault(kKeyNameLatencySlider, 0.7);
    PreferencePanelController& panel = openSettings();
    EXPECT_EQ(panel.window().title(), "設定");
    std::vector<std::string> tabs;
    for (const auto& item : panel.mainTabView().tabViewItems())
        tabs.push_back(item->label());
    EXPECT_EQ(tabs, (std::vector<std::string>{"一般", "StarDict 辞書", "Lingoes 辞書"}));
    EXPECT_EQ(panel.dictModeButton().title(), "手書き辞書");
    // Japanese: the recognition panels are offered, so their check box shows.
    EXPECT_FALSE(panel.recogModeButton().isHidden());

    // The radio pair is one choice; nothing is stored until the window closes.
    panel.dictLimitButton().performClick();
    EXPECT_EQ(panel.dictLimitButton().state(), 1);
    EXPECT_EQ(panel.dictUnLimitButton().state(), 0);
    panel.latencySlider().setDoubleValue(1.5);
    panel.latencySlider().sendAction();
    EXPECT_FALSE(defaultValue(kKeyNameDictLimitedMode).boolValue());
    EXPECT_DOUBLE_EQ(defaultValue(kKeyNameLatencySlider).doubleValue(), 0.7);
    panel.window().performClose();
    EXPECT_TRUE(defaultValue(kKeyNameDictLimitedMode).boolValue());
    EXPECT_DOUBLE_EQ(defaultValue(kKeyNameLatencySlider).doubleValue(), 1.5);
    // The same controller again, with what is stored now.
    setDefault(kKeyNameDictLimitedMode, false);
    EXPECT_EQ(&openSettings(), &panel);
    EXPECT_EQ(panel.dictUnLimitButton().state(), 1);
}

TEST_F(SettingsWindowTest, UntickingTheDictionaryWithItsWindowOpenOpensTheMemoPanel) {
    presetReturningUser(LaunchWindowDictionary);
    launch();
    ASSERT_TRUE(controller().dictionaryPanel()->window().isVisible());
    PreferencePanelController& panel = openSettings();
    panel.dictModeButton().performClick();
    panel.dictLimitButton().performClick();
    panel.window().performClose();
    EXPECT_FALSE(defaultValue(kKeyNameShowDictWindow).boolValue());
    EXPECT_FALSE(controller().dictionaryPanel()->window().isVisible());
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
    // The dictionary window got the stored mode all the same.
    EXPECT_TRUE(controller().dictionaryPanel()->isLimitedMode());
}

TEST_F(SettingsWindowTest, TickedTheDictionaryWindowStaysAndTakesTheMode) {
    presetReturningUser(LaunchWindowDictionary);
    launch();
    PreferencePanelController& panel = openSettings();
    panel.dictLimitButton().performClick();
    panel.window().performClose();
    EXPECT_TRUE(controller().dictionaryPanel()->window().isVisible());
    EXPECT_TRUE(controller().dictionaryPanel()->isLimitedMode());
    EXPECT_EQ(controller().dictionaryPanel()->window().title(), "手書き辞書（一文字）");
}

TEST_F(SettingsWindowTest, UntickingHandwritingWithTheRecognitionPanelOpenGoesToTheMemoPanel) {
    presetReturningUser(LaunchWindowRecognition);
    launch();
    ASSERT_TRUE(controller().unlimitedPanel().window->isVisible());
    // Ticked, the panel stays.
    openSettings().window().performClose();
    EXPECT_TRUE(controller().unlimitedPanel().window->isVisible());
    PreferencePanelController& panel = openSettings();
    panel.recogModeButton().performClick();
    panel.window().performClose();
    EXPECT_FALSE(defaultValue(kKeyNameShowRecogWindow).boolValue());
    EXPECT_FALSE(controller().unlimitedPanel().window->isVisible());
    EXPECT_TRUE(controller().signPanel()->window().isVisible());
    // The row was empty: nothing to ask.
    EXPECT_TRUE(alerts->shown().empty());
}

TEST_F(EnglishSettingsWindowTest, TheHandwritingBoxIsHiddenOutsideJapanese) {
    presetReturningUser(LaunchWindowMemo);
    launch();
    EXPECT_TRUE(openSettings().recogModeButton().isHidden());
}

TEST_F(EnglishSettingsWindowTest, ImportListDeleteAndTheEncyclopediaThroughTheDictionaryWindow) {
    presetReturningUser(LaunchWindowMemo);
    launch();
    PreferencePanelController& panel = openSettings();
    EXPECT_EQ(panel.lingoesTableView().numberOfRows(), 0);
    answerPanelsWith({writeLd2("fruit.ld2"), writeLd2("more.ld2")});
    panel.importLingoesButton().performClick();
    panel.importLingoesButton().performClick();
    EXPECT_EQ(panels_->shownCount(), 2);
    ASSERT_EQ(panel.lingoesTableView().numberOfRows(), 2);
    EXPECT_EQ(panel.lingoesTableView().textOfCell("displayName", 0), "fruit.ld2");
    EXPECT_EQ(panel.lingoesTableView().textOfCell("displayName", 1), "more.ld2");
    EXPECT_TRUE(alerts->shown().empty());

    // Delete with no row selected does nothing; with the first row selected it goes, without a question.
    panel.deleteLingoesButton().performClick();
    EXPECT_EQ(panel.lingoesTableView().numberOfRows(), 2);
    ASSERT_TRUE(panel.lingoesTableView().userSelectRow(0));
    panel.deleteLingoesButton().performClick();
    ASSERT_EQ(panel.lingoesTableView().numberOfRows(), 1);
    EXPECT_EQ(panel.lingoesTableView().textOfCell("displayName", 0), "more.ld2");
    EXPECT_EQ(controller().dictionaryPanel()->getLingoesModelArray().size(), 1u);
    EXPECT_TRUE(alerts->shown().empty());

    // A StarDict panel cancelled: nothing to reload.
    answerPanelsWith({});
    panel.importStarDictButton().performClick();
    EXPECT_EQ(panel.starDictTableView().numberOfRows(), 0);

    panel.wikiStarDictButton().performClick();
    panel.wikiLingoesButton().performClick();
    EXPECT_EQ(services.urlOpener->opened(),
              (std::vector<std::string>{"https://en.wikipedia.org/wiki/StarDict",
                                        "https://en.wikipedia.org/wiki/Lingoes"}));
}

TEST_F(EnglishSettingsWindowTest, TheEncyclopediaArticleByLocalisationOnAHostFromTheSettings) {
    struct Case {
        const char* format;
        const char* localization;
        const char* url;
    };
    const Case cases[] = {
        {"StarDict", "zh-Hant", "https://zh.wikipedia.org/wiki/stardict"},
        {"Lingoes", "zh-Hant", "https://zh.wikipedia.org/wiki/lingoes"},
        {"StarDict", "zh-Hans", "https://baike.baidu.com/view/180440.htm"},
        {"Lingoes", "zh-Hans", "https://baike.baidu.com/view/758224.htm"},
        {"StarDict", "ja", "https://en.wikipedia.org/wiki/StarDict"},
        {"Lingoes", "en", "https://en.wikipedia.org/wiki/Lingoes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreferencePanelController::encyclopediaURL(c.format, c.localization), c.url)
            << c.localization;
    setDefault("Encyclopedia.englishWikipedia", platform::Value("http://127.0.0.1:8/"));
    EXPECT_EQ(PreferencePanelController::encyclopediaURL("Lingoes", "en"), "http://127.0.0.1:8/wiki/Lingoes");
    // Escaped as UTF-8, the address's own punctuation kept.
    setDefault("Encyclopedia.englishWikipedia", platform::Value("https://wiki.例え.example:8443"));
    EXPECT_EQ(PreferencePanelController::encyclopediaURL("StarDict", "en"),
              "https://wiki.%E4%BE%8B%E3%81%88.example:8443/wiki/StarDict");
}

}  // namespace
}  // namespace tolvane
