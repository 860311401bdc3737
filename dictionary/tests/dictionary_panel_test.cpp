// The dictionary window on the headless window model, over fake engines: the one-at-a-time search and its
// page, recognition timing and results, the modes and panel switching, and the choosers.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "dictionary/dictionary_panel_controller.h"
#include "dictionary/qz_dictionary_translation_controller.h"
#include "dictionary_fixture.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"
#include "qzrecognizer/result_convert.h"

namespace dictionary {
namespace {

using testing::DictionaryTest;
using testing::FakeEngine;
using testing::pairPlist;

// An engine whose answers can be held back until the test lets them go.
class GatedEngine : public FakeEngine {
  public:
    using FakeEngine::FakeEngine;
    // The word is logged first and the answer comes second. A held word blocks the calling thread
    // in the wait, which gives up the mutex, so the test can still call release() or askedWords()
    // meanwhile. Once past the wait the lock is held again until the base class has answered, so
    // answers are made one at a time.
    OptString dictionaryWithString(const OptString& s, const OptString& from, const OptString& to,
                                   NSErrorPtr* error) override {
        std::unique_lock<std::mutex> lock(mu_);
        // Logging before the wait lets waitUntilAsked() return while the answer is still held
        // back. A null word is logged as "(nil)", which keeps it apart from an empty one.
        asked.push_back(s.value_or("(nil)"));
        entered_.notify_all();
        // Just the held word waits: with "alpha" held, a query for "beta" finds the predicate true
        // at once and goes straight through.
        released_.wait(lock, [&] { return !held_ || s.value_or("") != heldWord_; });
        return FakeEngine::dictionaryWithString(s, from, to, error);
    }
    // Call this before starting the search it should catch, since a query already past the wait is
    // not stopped.
    void hold(std::string word) {
        std::lock_guard<std::mutex> lock(mu_);
        held_ = true;
        heldWord_ = std::move(word);
    }
    // The whole log is searched, so a word asked earlier returns at once. There is no time limit,
    // so the search must already be under way when this is called.
    void waitUntilAsked(const std::string& word) {
        std::unique_lock<std::mutex> lock(mu_);
        entered_.wait(lock, [&] { return std::find(asked.begin(), asked.end(), word) != asked.end(); });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mu_);
        held_ = false;
        released_.notify_all();
    }
    // Returns a copy made under the lock, because a search may append to the log while the test
    // reads it.
    std::vector<std::string> askedWords() {
        std::lock_guard<std::mutex> lock(mu_);
        return asked;
    }

  private:
    std::mutex mu_;
    // Both conditions share mu_ but run in opposite directions: entered_ tells the test that a
    // word has arrived, released_ tells the engine that it may answer.
    std::condition_variable entered_, released_;
    bool held_ = false;
    std::string heldWord_;
    std::vector<std::string> asked;
};

// Keeps what the panel reports so that a test can check how often a notice came, not merely that
// it came.
class RecordingDelegate : public DictionaryPanelControllerDelegate {
  public:
    void dictionaryPanelControllerErasePadScreen(DictionaryPanelController&) override { ++erases; }
    void dictionaryPanelControllerTerminateApplication(DictionaryPanelController&) override {
        ++terminations;
    }
    void dictionaryPanelControllerWindowWillCloseState(DictionaryPanelController&, std::uint64_t s) override {
        states.push_back(s);
    }
    int erases = 0;
    int terminations = 0;
    // States are kept in order of arrival, so comparing the whole vector also catches a second,
    // unwanted notice.
    std::vector<std::uint64_t> states;
};

// Swaps two registered engines for fakes, opens a panel over them and pumps the main loop until
// the panel is idle. The engine registry, the shared translation controller and the user defaults
// are not owned by the fixture, so SetUp puts them in a known state and TearDown gives the
// registry its engines back.
class DictionaryPanelTest : public DictionaryTest {
  protected:
    void SetUp() override {
        // The base class goes first, since the steps below put files under its dir_.
        DictionaryTest::SetUp();
        namespace fs = std::filesystem;
        for (const char* name : {"DictionaryPanel.json", "en.lproj/DictionaryPanel.strings"})
            fs::copy_file(fs::path(HWR_TEST_DATA_DIR) / name, dir_ / "resources" / name,
                          fs::copy_options::overwrite_existing);
        // Chinese is a source in its landscape form alone, while the targets use the plain names,
        // so a swap has to translate between the two. French is a target without a source entry,
        // which gives the tests a pair that cannot be swapped.
        const auto pairs =
            pairPlist({{"MLS_English", {"MLS_ChineseTraditional", "MLS_ChineseSimplified", "MLS_French"}},
                       {"MLS_ChineseTraditional(Landscape)", {"MLS_English"}},
                       {"MLS_ChineseSimplified(Landscape)", {"MLS_English"}}});
        writeResource("FakeDefault.plist", pairs);
        writeResource("FakeBaidu.plist", pairs);
        // The engines are saved in the order of kFaked, because TearDown matches them up by index.
        for (const char* name : kFaked)
            saved_.push_back(engineClassNamed(name));
        setEngineClassNamed("DefaultOnlineDictionaryTranslationEngine", &online_);
        setEngineClassNamed("BaiduDictionaryTranslationEngine", &baidu_);
        // The controller is shared between tests, so it reloads its preferences once the fakes and
        // their plists are in place.
        QZDictionaryTranslationController::sharedInstance().loadAllSharedPreferenceFromSetting();
        // Both window flags start as true; the switch mode test turns the recognition one off to
        // reach the other path.
        platform::UserDefaults::standardUserDefaults().setObject(platform::Value(true),
                                                                 kKeyNameShowRecogWindow);
        platform::UserDefaults::standardUserDefaults().setObject(platform::Value(true),
                                                                 kKeyNameShowDictWindow);
    }
    void TearDown() override {
        // The panel goes while the engines, the opener and the delegate it was given still exist.
        panel_.reset();
        // The registry holds plain pointers to members of this fixture, so they must be replaced
        // before the fixture is destroyed.
        for (std::size_t i = 0; i < std::size(kFaked); ++i)
            setEngineClassNamed(kFaked[i], saved_[i]);
        DictionaryTest::TearDown();
    }
    // Builds a panel for the locale and returns once its opening work is done. A second call
    // replaces the panel, so a reference from an earlier call is then dangling.
    DictionaryPanelController& open(std::string locale = "en_US") {
        DictionaryPanelOptions options;
        options.urlOpener = &opener_;
        options.localeIdentifier = std::move(locale);
        // The new panel is constructed before the assignment destroys the old one, so for a moment
        // two of them exist.
        panel_ = std::make_unique<DictionaryPanelController>(options);
        panel_->setDelegate(&delegate_);
        settle();
        return *panel_;
    }
    // Runs the main loop until the panel reports idle, with a limit of 10, then drains what is
    // still queued. It returns void because ASSERT_TRUE needs that; a failure leaves this helper,
    // but the calling test goes on.
    void settle() {
        ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return panel_->isIdle(); }, 10));
        platform::MainLoop::main().drain();
    }
    // Fetched anew at each call; a test that changes the engine asks again afterwards instead of
    // relying on the pointer it had.
    QZLanguagePreferencePtr preference() {
        return QZDictionaryTranslationController::sharedInstance().dictionaryLanguagePreference();
    }
    static constexpr const char* kFaked[] = {"DefaultOnlineDictionaryTranslationEngine",
                                             "BaiduDictionaryTranslationEngine"};
    std::vector<BaseDictionaryTranslationEngine*> saved_;
    // The first argument matches the name of a plist written in SetUp, without its extension. This
    // engine is the gated one because the panel opens on it.
    GatedEngine online_{"FakeDefault", "MLS_OnlineDictionary"};
    FakeEngine baidu_{"FakeBaidu", "MLS_Baidu"};
    platform::RecordingUrlOpener opener_;
    RecordingDelegate delegate_;
    // Declared last, so it is destroyed before the members it refers to even if TearDown did not
    // get to reset it.
    std::unique_ptr<DictionaryPanelController> panel_;
};

// A result list as the recogniser hands it out: one unit a code, each code its unit's best.
recognizer::RecogResultStructEx* resultOf(const std::vector<std::uint16_t>& codes) {
    // The list, its results and each word are separate calloc blocks, so free() is what releases
    // them. Fields not set below stay zero. The tests hand the list to the panel and do not touch
    // it again.
    auto* list = static_cast<recognizer::RecogResultStructEx*>(
        std::calloc(1, sizeof(recognizer::RecogResultStructEx)));
    // The count is a 16-bit signed number, so a list must stay at or below 32767 codes.
    list->count = static_cast<std::int16_t>(codes.size());
    list->results = static_cast<recognizer::WordRecogResult*>(
        std::calloc(codes.size(), sizeof(recognizer::WordRecogResult)));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The counter agrees with the single entry allocated for word on the next line.
        list->results[i].counter = 1;
        list->results[i].word = static_cast<std::uint16_t*>(std::calloc(1, sizeof(std::uint16_t)));
        list->results[i].word[0] = codes[i];
    }
    return list;
}

TEST_F(DictionaryPanelTest, OpensOnTheOnlineEngineFromEnglishToTraditionalChinese) {
    DictionaryPanelController& panel = open();
    auto p = preference();
    EXPECT_EQ(p->engineType(), kEngineTypeDefaultOnline);
    EXPECT_EQ(p->fromLanguage(), "MLS_English");
    EXPECT_EQ(p->toLanguage(), "MLS_ChineseTraditional");
    EXPECT_EQ(panel.window().title(), "Handwriting Dictionary (Unlimited)");
    EXPECT_EQ(panel.sourceLangButton().titleOfSelectedItem(), "English");
    EXPECT_EQ(panel.destLangButton().titleOfSelectedItem(), "Traditional Chinese");
    EXPECT_FALSE(panel.ttsButton().isEnabled());  // the search text is empty
    // Opening loads one page by itself, which is why later tests compare load counts against a
    // value taken after open().
    EXPECT_EQ(panel.webView().loadCount(), 1);
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(panel.webView().mainFrameBaseURL().rfind("file://", 0), 0u);
}

// Two searches overlap: "alpha" is stuck in the engine when "beta" arrives. Just one more load is
// expected, so the late answer to "alpha" must be dropped, not shown and then replaced.
TEST_F(DictionaryPanelTest, OnlyTheNewestPageShows) {
    DictionaryPanelController& panel = open();
    online_.dictionaryAnswers["alpha"] = "<p>first answer</p>";
    online_.dictionaryAnswers["beta"] = "<p>second answer</p>";
    const long before = panel.webView().loadCount();
    online_.hold("alpha");
    panel.searchField().setStringValue("alpha");
    panel.onSearchWordAction();
    // Without this wait "beta" could arrive before "alpha" had reached the engine, and no search
    // would be under way to overtake.
    online_.waitUntilAsked("alpha");
    // A recognition result arrives while the older search still runs.
    panel.engSentenceFinish(std::string("beta "), nullptr);
    // Lets the main loop handle the new sentence while "alpha" is still blocked; releasing first
    // could let the old search finish before it was outdated.
    platform::MainLoop::main().runFor(0.05);
    online_.release();
    settle();
    EXPECT_EQ(panel.webView().loadCount(), before + 1);
    EXPECT_NE(panel.webView().pageText().find("second answer"), std::string::npos);
    EXPECT_EQ(panel.webView().mainFrameHTML().find("first answer"), std::string::npos);
    EXPECT_TRUE(panel.ttsButton().isEnabled());
}

TEST_F(DictionaryPanelTest, ASentenceOfTwoWordsIsSearchedWithOneSpace) {
    DictionaryPanelController& panel = open();
    online_.dictionaryAnswers["hello world"] = "<p>greeting</p>";
    // The sentence comes with a trailing space, which must be gone from both the field and the
    // query while the inner space stays.
    panel.engSentenceFinish(std::string("hello world "), nullptr);
    settle();
    EXPECT_EQ(panel.searchField().stringValue(), "hello world");
    EXPECT_EQ(online_.askedWords().back(), "hello world");
    EXPECT_TRUE(panel.haveRecog());  // unlimited: the ink stays
    EXPECT_EQ(delegate_.erases, 0);

    // A failed sentence searches nothing and lets the ink go.
    panel.engSentenceFinish(std::nullopt, nullptr);
    settle();
    EXPECT_EQ(panel.searchField().stringValue(), "");
    EXPECT_FALSE(panel.haveRecog());
    EXPECT_FALSE(panel.ttsButton().isEnabled());
}

// Three one-letter units are joined without spaces into "cat". The limited mode then lets the ink
// go and asks the delegate to erase once, where the unlimited mode in the test above keeps the ink
// and asks for nothing.
TEST_F(DictionaryPanelTest, RecognisedUnitsBecomeTheSearchTextAndTheLimitedModeClearsTheInk) {
    DictionaryPanelController& panel = open();
    online_.dictionaryAnswers["cat"] = "<p>chat</p>";
    panel.limitedButtonState(1);
    EXPECT_EQ(panel.window().title(), "Handwriting Dictionary (Limited)");
    using recognizer::QZRecognizer;
    panel.recognizeProcessFinish(resultOf({QZRecognizer::Convert2UTF16("c"), QZRecognizer::Convert2UTF16("a"),
                                           QZRecognizer::Convert2UTF16("t")}),
                                 nullptr);
    settle();
    EXPECT_EQ(panel.searchField().stringValue(), "cat");
    EXPECT_EQ(online_.askedWords().back(), "cat");
    EXPECT_FALSE(panel.haveRecog());
    EXPECT_EQ(delegate_.erases, 1);
    panel.recognizeProcessFinish(nullptr, nullptr);  // nothing new: nothing changes
    settle();
    EXPECT_EQ(panel.searchField().stringValue(), "cat");
}

TEST_F(DictionaryPanelTest, TheLimitedModeWaitsTheLatencyAfterTheLastPenUp) {
    // Stored before the panel opens. The 0.25 is expected in limited mode alone; the unlimited
    // mode waits 0.5 whatever this setting says.
    platform::UserDefaults::standardUserDefaults().setObject(platform::Value(0.25), "keyNameLatencySlider");
    DictionaryPanelController& panel = open();
    struct Case {
        int limited;
        double wait;
    };
    // Both modes run on the same panel, so each round must end with no timer and no stored points.
    for (const Case& c : {Case{1, 0.25}, Case{0, 0.5}}) {
        SCOPED_TRACE(c.limited);
        panel.limitedButtonState(c.limited);
        panel.strokeMovePoint({0, 0});
        panel.strokeMovePoint({0, 0});  // the same scaled point is stored once
        // Pen points are scaled before they are stored: the corner 65535, 65535 becomes 1336, 800,
        // and 0, 0 stays as it is.
        panel.strokeMovePoint({65535, 65535});
        EXPECT_EQ(panel.strokeArray(), (recognizer::Stroke{{0, 0}, {1336, 800}}));
        panel.strokeEndPoint({65535, 65535});
        // Lifting the pen empties the current stroke and starts the timer, so the next move begins
        // a new stroke.
        EXPECT_TRUE(panel.strokeArray().empty());
        ASSERT_TRUE(panel.timer());
        EXPECT_DOUBLE_EQ(panel.timer()->interval(), c.wait);
        // Writing on: the limited mode waits again from the next pen-up; the unlimited one keeps its timer.
        panel.strokeMovePoint({100, 100});
        // One line covers both modes: with limited 1 the timer must be gone, with limited 0 it
        // must still be there.
        EXPECT_EQ(panel.timer() == nullptr, c.limited == 1);
        panel.strokeEndPoint({100, 100});
        ASSERT_TRUE(panel.timer());
        EXPECT_DOUBLE_EQ(panel.timer()->interval(), c.wait);
        settle();  // the timer fires; without a recogniser nothing is asked
        EXPECT_FALSE(panel.timer());
    }
    // The stroke array is empty here, since the last lift cleared it and no move followed.
    panel.strokeEndPoint({0, 0});  // a lift without points starts nothing
    EXPECT_FALSE(panel.timer());
}

TEST_F(DictionaryPanelTest, TheSwitchModeMenuSendsItsStateOnceAndNoZero) {
    DictionaryPanelController& panel = open();
    struct Case {
        std::size_t item;
        std::uint64_t state;
    };
    // The first item sends 1 and the second sends 2. The window is shown again in each round
    // because the round before closed it.
    for (const Case& c : {Case{0, 1}, Case{1, 2}}) {
        delegate_.states.clear();
        panel.window().makeKeyAndOrderFront();
        panel.switchModeButton().performClick();
        EXPECT_EQ(panel.switchModeMenu()->lastPopUpView(), &panel.switchModeButton());
        panel.switchModeMenu()->itemAt(c.item)->performAction();
        // Closing after a menu choice must add no 0: the vector still holds the chosen state
        // alone, for example {1} after the first item.
        panel.window().close();
        EXPECT_EQ(delegate_.states, (std::vector<std::uint64_t>{c.state}));
    }
    // Closed any other way: 0; the close box asks to quit instead.
    delegate_.states.clear();
    panel.window().makeKeyAndOrderFront();
    panel.window().close();
    EXPECT_EQ(delegate_.states, (std::vector<std::uint64_t>{0}));
    panel.window().makeKeyAndOrderFront();
    // performClose() acts as the close box: the delegate is asked to terminate and the window
    // stays open, whereas close() above really closes it and reports 0.
    panel.window().performClose();
    EXPECT_EQ(delegate_.terminations, 1);
    EXPECT_TRUE(panel.window().isVisible());
    // Without the recognition panel the button goes straight to the memo panel.
    platform::UserDefaults::standardUserDefaults().setObject(platform::Value(false), kKeyNameShowRecogWindow);
    delegate_.states.clear();
    // The count is taken before the click, so an unchanged value proves that the menu did not pop
    // up.
    const long popUps = panel.switchModeMenu()->popUpCount();
    panel.switchModeButton().performClick();
    EXPECT_EQ(panel.switchModeMenu()->popUpCount(), popUps);
    EXPECT_EQ(delegate_.states, (std::vector<std::uint64_t>{2}));
}

// English to MLS_ChineseSimplified turns into MLS_ChineseSimplified(Landscape) to English, because
// the landscape name is the one listed as a source. Swapping back drops the suffix again, and the
// recognition mode follows the source language both ways.
TEST_F(DictionaryPanelTest, SwappingGivesTheLandscapeSourceAndBack) {
    DictionaryPanelController& panel = open();
    auto p = preference();
    // The preference is changed behind the panel's back, so the refresh is needed before the swap
    // button is checked.
    p->setToLanguage(std::string("MLS_ChineseSimplified"));
    panel.refreshUIisClearSearch(true);
    settle();
    ASSERT_TRUE(panel.exchangeButton().isEnabled());
    panel.onClickSwitchLanguage();
    settle();
    EXPECT_EQ(p->fromLanguage(), "MLS_ChineseSimplified(Landscape)");
    EXPECT_EQ(p->toLanguage(), "MLS_English");
    EXPECT_EQ(panel.currentRecogMode(), DictionaryPanelController::kRecogModeSimplified);
    panel.onClickSwitchLanguage();
    settle();
    EXPECT_EQ(p->fromLanguage(), "MLS_English");
    EXPECT_EQ(p->toLanguage(), "MLS_ChineseSimplified");
    EXPECT_EQ(panel.currentRecogMode(), DictionaryPanelController::kRecogModeNone);

    // A destination the window cannot recognise disables the swap, and the swap then does nothing.
    panel.destLangButton().menu()->itemWithTitle("French")->performAction();
    EXPECT_EQ(p->toLanguage(), "MLS_French");
    EXPECT_FALSE(panel.exchangeButton().isEnabled());
    panel.onClickSwitchLanguage();
    settle();
    EXPECT_EQ(p->fromLanguage(), "MLS_English");
}

TEST_F(DictionaryPanelTest, TheSourceMenuOffersTheOnlineEnginesAndCarriesThePairOver) {
    DictionaryPanelController& panel = open();
    const platform::MenuPtr& menu = panel.sourceTypeButton().menu();
    // The five entries are the current engine, a separator and three submenus: online engines,
    // then two groups for imported dictionaries.
    ASSERT_EQ(menu->numberOfItems(), 5u);
    EXPECT_EQ(menu->itemAt(0)->title(), "Online Dictionary");
    EXPECT_EQ(panel.sourceTypeButton().title(), "Online Dictionary");
    EXPECT_TRUE(menu->itemAt(1)->isSeparator());
    platform::MenuPtr online = menu->itemAt(2)->submenu();
    ASSERT_TRUE(online);
    std::vector<std::string> titles;
    // A checked item gets " *" after its title, so one comparison covers the order, the titles and
    // which engine is ticked.
    for (const auto& item : online->items())
        titles.push_back(item->title() + (item->state() ? " *" : ""));
    EXPECT_EQ(titles, (std::vector<std::string>{"Online Dictionary *", "Baidu"}));
    // No dictionary imported: the import entries alone.
    EXPECT_EQ(menu->itemAt(3)->submenu()->numberOfItems(), 1u);
    EXPECT_EQ(menu->itemAt(4)->submenu()->itemAt(0)->title(), "Import Lingoes…");

    // French is not the default target, so finding it after the switch shows that the pair was
    // carried over and not reset. The other engine lists the same pairs, so it can accept it.
    preference()->setToLanguage(std::string("MLS_French"));
    online->itemAt(1)->performAction();
    settle();
    auto p = preference();
    EXPECT_EQ(p->engineType(), kEngineTypeBaidu);
    EXPECT_EQ(p->fromLanguage(), "MLS_English");
    EXPECT_EQ(p->toLanguage(), "MLS_French");
    EXPECT_EQ(panel.sourceTypeButton().title(), "Baidu");
    EXPECT_EQ(baidu_.dictionaryAsked.size(), 0u);  // the search text stayed empty
}

TEST_F(DictionaryPanelTest, WebSearchEscapesTheTextAndFollowsTheLocale) {
    struct Case {
        const char* locale;
        const char* web;
        const char* wiki;
        const char* video;
        const char* webTip;
    };
    const Case cases[] = {
        {"en_US", "https://www.google.com/search?q=", "https://en.wikipedia.org/wiki/",
         "https://www.youtube.com/results?search_query=", "Search on Google"},
        {"zh_CN", "https://www.baidu.com/s?wd=", "https://zh.wikipedia.org/zh-cn/",
         "https://www.soku.com/search_video/q_", "Search on Baidu"},
        {"zh-Hant_TW", "https://www.google.com/search?q=", "https://zh.wikipedia.org/wiki/",
         "https://www.youtube.com/results?search_query=", "Search on Google"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        DictionaryPanelController& panel = open(c.locale);
        // The text mixes characters that have a meaning inside a URL with a space and a non-ASCII
        // letter. "&" must become %26, the space %20, and the last character its three UTF-8
        // bytes, %E5%AD%97.
        panel.searchField().setStringValue("a&b=c#d 字");
        // The opener keeps its list across the cases, so each round looks only at entries from
        // this index on.
        std::size_t first = opener_.opened().size();
        panel.googleButton().performClick();
        panel.wikiButton().performClick();
        panel.youtubeButton().performClick();
        // Stops here if a button opened nothing, since the checks below index three new entries.
        ASSERT_EQ(opener_.opened().size(), first + 3);
        const std::string escaped = "a%26b%3Dc%23d%20%E5%AD%97";
        EXPECT_EQ(opener_.opened()[first], std::string(c.web) + escaped);
        EXPECT_EQ(opener_.opened()[first + 1], std::string(c.wiki) + escaped);
        EXPECT_EQ(opener_.opened()[first + 2], std::string(c.video) + escaped);
        EXPECT_EQ(panel.googleButton().toolTip(), c.webTip);
        EXPECT_EQ(panel.youtubeButton().toolTip(), "Search on YouTube");
    }
}

TEST_F(DictionaryPanelTest, ColoursAndButtonImages) {
    // Each pair of hex digits is one channel over 255: "63" gives 99 / 255 for red. A missing
    // string gives black.
    EXPECT_EQ(DictionaryPanelController::colorWithHexColorString("63c1cf"),
              platform::Color::rgb(0x63 / 255.0, 0xc1 / 255.0, 0xcf / 255.0));
    EXPECT_EQ(DictionaryPanelController::colorWithHexColorString(std::nullopt),
              platform::Color::rgb(0, 0, 0));
    auto rectangle =
        DictionaryPanelController::buttonRectangleBGImageWithColor(platform::Color::rgb(1, 0, 0));
    EXPECT_EQ(rectangle->size().width, 60);
    EXPECT_EQ(rectangle->pixelAt(0, 0).alpha, 0);  // outside the inset square
    EXPECT_EQ(rectangle->pixelAt(30, 30), (platform::Pixel{255, 0, 0, 255}));
    auto ellipse = DictionaryPanelController::buttonEllipseBGImageWithColor(platform::Color::rgb(0, 0, 1));
    // The corner lies outside the ellipse and stays clear, while the centre is filled.
    EXPECT_EQ(ellipse->pixelAt(1, 1).alpha, 0);
    EXPECT_EQ(ellipse->pixelAt(30, 30), (platform::Pixel{0, 0, 255, 255}));
    auto icon = platform::Image::make({60, 60}, platform::Color::rgb(0, 1, 0));
    auto merged = DictionaryPanelController::mergingImagesBackground(rectangle, icon);
    // The icon is 60 by 60 like the background and wholly green, yet this pixel stays red, so the
    // merge must draw the icon inset.
    EXPECT_EQ(merged->pixelAt(2, 2), (platform::Pixel{255, 0, 0, 255}));    // the stroked edge
    EXPECT_EQ(merged->pixelAt(30, 30), (platform::Pixel{0, 255, 0, 255}));  // the icon over it
}

}  // namespace
}  // namespace dictionary
