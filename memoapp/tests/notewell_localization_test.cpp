// The check of NotewellMac's shipped localisations: in each of them the program is led through its windows
// (the board, the memo details and the zoom overlay, the categories sheet, the typed-memo sheet, the
// settings sheet, the calendar's event editor and repeat sheet, a pinned memo, the reminder, the menus and
// the program's menu), and every text shown must
// come from that localisation's tables; no text may be looked up that its own table lacks.
#include "app_delegate.h"
#include "calendar/calendar_setting.h"
#include "calendar/repeat_window.h"
#include "notewell_fixture.h"
#include "platform/localization.h"
#include "platform/screen.h"
#include "testsupport/shown_texts.h"

namespace notewell::test {
namespace {

class NotewellLocalizationCheck : public NotewellTest, public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        NotewellTest::SetUp();
        language_ = std::make_unique<testsupport::ScopedEnv>(
            std::initializer_list<std::pair<std::string, std::optional<std::string>>>{
                {"LANGUAGE", GetParam()}, {"LANG", "C.UTF-8"}, {"LC_ALL", std::nullopt}});
        platform::Localization::reloadMain();
        recorder_ = std::make_shared<testsupport::ShownTextRecorder>();
        platform::setWindowPresenter(recorder_);
        misses_ = std::make_unique<testsupport::MissedLookups>();
    }
    void TearDown() override {
        misses_.reset();
        platform::setWindowPresenter(nullptr);
        NotewellTest::TearDown();
        language_.reset();
        platform::Localization::reloadMain();
    }
    std::unique_ptr<testsupport::ScopedEnv> language_;
    std::shared_ptr<testsupport::ShownTextRecorder> recorder_;
    std::unique_ptr<testsupport::MissedLookups> misses_;
};

TEST_P(NotewellLocalizationCheck, EveryWindowShowsTheTextsOfItsTables) {
    const testsupport::ShippedTexts tables(HWR_TEST_DATA_DIR, GetParam());
    ASSERT_GT(tables.size(), 100u) << GetParam() << " ships almost no texts";
    ASSERT_EQ(platform::Localization::main()->preferredLocalizations().front(), GetParam());

    // A memo with a reminder that has passed, so that the reminder shows at the first check.
    auto memo = memoOn(2024, 7, 1, "Dentist", "Harbour Street", "bring the card");
    memo->setUseNotify(true);
    memo->setNotifyTime(platform::Date{now_.secondsSince1970 - 60});
    storeMemo(memo);
    writePages(*memo, {0});
    start();
    AppDelegate delegate(app_, hub().windowPtr());
    delegate.applicationDidFinishLaunching();
    hub().window().makeKeyAndOrderFront();

    // The board's menus, the sheets, the memo's details beside the zoom overlay, its pinned window.
    hub().mainToolWriteAPClicked();
    hub().mainToolCalendarButtonClicked();
    hub().keyMemoStyleAction();
    recorder_->addWindow(hub().keyMemoPanel());
    hub().textMemoCancelBtnClicked();
    hub().mainToolSettingClicked();
    recorder_->addWindow(hub().settingPanel());
    hub().settingCancelButtonClicked();
    // The calendar export's event editor and its repeat sheet, with the alert of an end before the start.
    calendar::QZCalendarSetting editor{calendar::CalendarServiceConfig{}};
    recorder_->addWindow(*editor.window());
    editor.repeatButton().performClick();
    ASSERT_NE(editor.repeatController(), nullptr);
    ASSERT_TRUE(editor.repeatController()->window()->isVisible());
    recorder_->addWindow(*editor.repeatController()->window());
    editor.endDatePicker().setDateValue(editor.startDatePicker().dateValue());
    editor.calendarWindowSaveButton();
    const memostore::MemoPtr stored = storedOf(memo);
    ASSERT_TRUE(stored);
    memoapp::MemoViewPtr tile = viewOf(stored);
    ASSERT_TRUE(tile);
    tile->setIsDoubleClicked(true);
    select(stored);
    ASSERT_TRUE(hub().memoInfoWindowCtr().window().isVisible());
    hub().mainToolTabGroupClicked();
    hub().memoInfoWindowControllerDesktop(hub().memoInfoWindowCtr(), stored);
    ASSERT_FALSE(hub().dashboardWCtrs().empty());
    for (auto* timer : timersOf(3.0))
        timer->fire();
    ASSERT_TRUE(hub().memoAlertWindowCtr().window().isVisible());

    std::vector<std::string> menu;
    testsupport::gatherMenuTexts(delegate.menu(), menu);
    recorder_->addTexts("program menu", menu);
    for (const auto& alert : alerts_->shown()) {
        std::vector<std::string> texts{alert.messageText, alert.informativeText};
        texts.insert(texts.end(), alert.buttons.begin(), alert.buttons.end());
        recorder_->addTexts("alert", texts);
    }
    for (const auto& n : userNotifications_->delivered())
        recorder_->addTexts("user notification", {n.title});

    // The memo's own texts are the user's, not the program's.
    const std::set<std::string> typed{"Dentist", "Harbour Street", "bring the card"};
    const std::vector<std::string> unexplained = recorder_->unexplained(tables, typed);
    EXPECT_TRUE(unexplained.empty()) << GetParam()
                                     << ": shown texts its tables lack:" << testsupport::listed(unexplained);
    const std::set<std::string> missed = misses_->misses();
    EXPECT_TRUE(missed.empty()) << "keys looked up that the tables lack:" << testsupport::listed(missed);
    EXPECT_GE(recorder_->windowsSeen().size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, NotewellLocalizationCheck,
                         ::testing::ValuesIn(testsupport::shippedLocalizations(
                             std::string(HWR_TEST_SOURCE_DIR) + "/platform/resources")),
                         [](const auto& info) { return testsupport::localizationTestName(info.param); });

}  // namespace
}  // namespace notewell::test
