// The memo detail panel and its two sheets, with a recording delegate in the hub's place: layout, pages,
// colours, the tool bar's messages, the text limits, the map page and the reminder switch.
#include <gtest/gtest.h>

#include "memoapp/hex_color.h"
#include "memoapp/memo_info_window.h"
#include "memoapp/memo_resources.h"
#include "memoapp_fixture.h"
#include "memostore/sqlite_manager.h"
#include "platform/alert.h"
#include "platform/desktop_services.h"
#include "platform/diagnostics.h"
#include "platform/user_defaults.h"

namespace memoapp::test {
namespace {

// Works the memo detail panel without a real screen, pressing its buttons and editing its fields
// in code and then reading frames, image names and the memo. InfoPanel installs a recording alert
// presenter and recording desktop services, makes a new panel for a test and attaches
// InfoRecorder, which logs delegate messages in order. Many checks depend on when a value is
// written: texts and the reminder time reach the memo when their sheet is confirmed, but the
// colour and the reminder switch wait until the panel is closed.
struct InfoRecorder : MemoInfoWindowControllerDelegate {
    std::vector<std::string> calls;
    void memoInfoWindowControllerClosed(MemoInfoWindowController&, const memostore::MemoPtr&) override {
        calls.push_back("closed");
    }
    void memoInfoWindowControllerUpdate(MemoInfoWindowController&, const memostore::MemoPtr&) override {
        calls.push_back("update");
    }
    void memoInfoWindowControllerDelete(MemoInfoWindowController&, const memostore::MemoPtr&) override {
        calls.push_back("delete");
    }
    void memoInfoWindowControllerZoomIn(MemoInfoWindowController&, const memostore::MemoPtr&) override {
        calls.push_back("zoom");
    }
    void memoInfoWindowControllerDesktop(MemoInfoWindowController&, const memostore::MemoPtr&) override {
        calls.push_back("desktop");
    }
    void memoInfoWindowControllerArchive(MemoInfoWindowController&, const memostore::MemoPtr&) override {
        calls.push_back("archive");
    }
    void memoInfoWindowControllerUnArchive(MemoInfoWindowController&, const memostore::MemoPtr&) override {
        calls.push_back("unarchive");
    }
};

class InfoPanel : public MemoViewsTest {
  protected:
    void SetUp() override {
        MemoViewsTest::SetUp();
        alerts_ = std::make_shared<platform::RecordingAlertPresenter>();
        // The presenter and the desktop services are shared by the whole process, so TearDown has
        // to put the defaults back for the tests that follow.
        platform::setAlertPresenter(alerts_);
        platform::setDesktopServices(services_.services());
        panel_ = MemoInfoWindowController::make();
        panel_->setDelegate(recorder_);
    }
    void TearDown() override {
        // The panel goes first, while the recording presenter and services it may use are still
        // installed.
        panel_.reset();
        platform::setAlertPresenter(nullptr);
        platform::setDesktopServices(platform::inertDesktopServices());
        MemoViewsTest::TearDown();
    }
    static std::string imageName(const platform::Button& b) { return nameOfImage(b.image()); }
    // Types into the field as a person does, one edit per change.
    static void type(platform::TextField& field, const std::string& text) {
        // userEdit takes the complete new text of the field, so the present value has to be put in
        // front of the addition.
        field.userEdit(field.stringValue() + text);
    }

    std::shared_ptr<platform::RecordingAlertPresenter> alerts_;
    platform::RecordingDesktopServices services_;
    std::shared_ptr<InfoRecorder> recorder_ = std::make_shared<InfoRecorder>();
    std::shared_ptr<MemoInfoWindowController> panel_;
};

TEST_F(InfoPanel, LaysTheLinesOutDownThePanel) {
    // Title only, no pages: the top bar + 10 + the title + 10 + the line + 15 + the creation line + 15 + 30.
    auto memo = memoOn(2026, 12, 15, "Buy milk");
    panel_->setMemo(memo);
    // The sum is 154. The close button is 30 high and ends at the bottom edge, so it is expected
    // below at 154 - 30 = 124.
    EXPECT_EQ(panel_->window().frame().height(), 40 + 10 + 15 + 10 + 1 + 15 + 18 + 15 + 30);
    EXPECT_EQ(panel_->memoTitle().frame(), platform::Rect(10, 50, 280, 15));
    EXPECT_EQ(panel_->memoTitle().stringValue(), "Event Title : Buy milk");
    EXPECT_FALSE(panel_->textHorLine().isHidden());
    EXPECT_TRUE(panel_->horLine().isHidden());
    // Positions count down from the top of the panel: the title starts at 50 and is 15 high, and a
    // gap of 10 puts the line at 75.
    EXPECT_EQ(panel_->textHorLine().frame().origin, (platform::Point{10, 75}));
    // The line at 75 is 1 high and a gap of 15 follows, which gives 91.
    EXPECT_EQ(panel_->memoCreateTime().frame(), platform::Rect(10, 91, 280, 18));
    EXPECT_EQ(panel_->memoCreateTime().stringValue(), "Created on 2026/12/15 12:00 PM");
    // The badge is 24 wide and keeps 10 from the right edge: 300 - 10 - 24 = 266.
    EXPECT_EQ(panel_->mulitPageView().frame(), platform::Rect(266, 86, 24, 24));
    EXPECT_EQ(panel_->closeButton().frame(), platform::Rect(200, 124, 100, 30));
    EXPECT_TRUE(panel_->zoomInBtn().isHidden());
    EXPECT_FALSE(panel_->previousButton().isEnabled());
    EXPECT_EQ(imageName(panel_->informationBtn()), "ic_add-text_a");
    // Only lines with text are in the panel.
    EXPECT_EQ(panel_->memoLocation().superview(), nullptr);

    // With a page and the reminder on: the lines start under the image, a long description wraps.
    auto paged = memoOn(2026, 12, 15, "", "", std::string(50, 'x'));
    paged->setUseNotify(true);
    // Second zero of the epoch is expected to read as 1970/01/01 12:00 AM, so the test depends on
    // dates being formatted in UTC.
    paged->setNotifyTime(platform::Date{0});
    writePages(*paged, {0});
    panel_->windowDefaultIsResetFrame(true);  // as the hub does when it hides the panel
    panel_->setMemo(paged);
    EXPECT_FALSE(panel_->zoomInBtn().isHidden());
    EXPECT_FALSE(panel_->horLine().isHidden());
    EXPECT_TRUE(panel_->textHorLine().isHidden());
    // "Description : " and 50 characters at 7 points in 276: 39 a line, two lines.
    EXPECT_EQ(panel_->memoSummary().frame(), platform::Rect(10, 210, 280, 30));
    // The description starts at 210 and is 30 high, so the reminder follows at 240 with no gap.
    EXPECT_EQ(panel_->memoNotify().frame(), platform::Rect(10, 240, 280, 18));
    EXPECT_EQ(panel_->memoNotify().stringValue(), "Alarm : 1970/01/01 12:00 AM");
    EXPECT_EQ(panel_->window().frame().height(), 240 + 18 + 15 + 18 + 15 + 30);
    EXPECT_EQ(imageName(panel_->alertBtn()), "ic_alarm-clock_a");
    EXPECT_EQ(panel_->memoTitle().stringValue(), "");

    panel_->windowDefaultIsResetFrame(true);
    // The reset returns the panel to a fixed 300 by 200 and empties its labels, so nothing of the
    // last memo shows when the next one is set.
    EXPECT_EQ(panel_->window().frame(), platform::Rect(0, 0, 300, 200));
    EXPECT_EQ(panel_->memoSummary().stringValue(), "");
    EXPECT_EQ(panel_->memoCreateTime().stringValue(), "");
}

TEST_F(InfoPanel, PagesThroughThePageFiles) {
    auto memo = memoOn(2026, 12, 15, "Two pages");
    writePages(*memo, {0, 1});
    panel_->setMemo(memo);
    // With two pages both buttons stay enabled even on the first page. Going past either end is
    // stopped by the click handling, which leaves the index as it is.
    EXPECT_TRUE(panel_->previousButton().isEnabled());
    EXPECT_TRUE(panel_->nextButton().isEnabled());
    panel_->nextButton().performClick();
    EXPECT_EQ(panel_->memoStrokeIndex(), 1);
    EXPECT_EQ(panel_->pageBadge(), "ic_multi-page-02");
    panel_->nextButton().performClick();
    EXPECT_EQ(panel_->memoStrokeIndex(), 1);
    panel_->previousButton().performClick();
    EXPECT_EQ(panel_->memoStrokeIndex(), 0);
    EXPECT_EQ(panel_->pageBadge(), "ic_multi-page-01");
    panel_->previousButton().performClick();
    EXPECT_EQ(panel_->memoStrokeIndex(), 0);

    // Editing the texts on page 1 lays the panel out again on page 0.
    panel_->nextButton().performClick();
    panel_->informationBtn().performClick();
    type(panel_->textPanelLocationField(), "Park");
    panel_->infoDoneBtn().performClick();
    EXPECT_EQ(panel_->memoStrokeIndex(), 0);
    EXPECT_EQ(panel_->pageBadge(), "ic_multi-page-01");
    // Paging must still work after the new layout, starting again from page 0.
    panel_->nextButton().performClick();
    EXPECT_EQ(panel_->memoStrokeIndex(), 1);
}

TEST_F(InfoPanel, AColourShowsAtOnceAndReachesTheMemoOnClose) {
    auto memo = memoOn(2026, 12, 15, "Colour");
    memo->setBackgroundColor(memoColorOf(HexColor::colorWithHexColorString("bceaff")));
    panel_->setMemo(memo);
    EXPECT_EQ(panel_->colorIndex(), 1);
    panel_->memoColorBtn().performClick();
    EXPECT_TRUE(panel_->colorPopover().isShown());
    panel_->pinkColorBtn().performClick();
    EXPECT_EQ(panel_->colorIndex(), 4);
    // The body in the memo colour, the strips along the top and bottom in its band colour.
    platform::ImagePtr background = panel_->window().backgroundPatternImage();
    ASSERT_TRUE(background);
    // The panel's height depends on the memo's lines, so the middle is worked out from the picture
    // instead of being a fixed number.
    const double h = background->size().height;
    platform::Pixel body = background->pixelAt(150, static_cast<int>(h / 2));
    EXPECT_EQ(body, (platform::Pixel{0xf4, 0xb9, 0xba, 255}));
    // The band colour is looked up in the table under the memo colour's hexadecimal string, in
    // lower case.
    platform::Color band = HexColor::colorWithHexColorString(memoColorTable("FillColor")["f4b9ba"]);
    // y = 15 falls inside the 40-high bar at the top.
    platform::Pixel strip = background->pixelAt(150, 15);
    // Adding 0.5 rounds to the nearest whole value. A component stored slightly below 229/255
    // would otherwise be cut down to 228.
    EXPECT_EQ(strip.red, static_cast<int>(band.red * 255 + 0.5));
    EXPECT_EQ(strip.blue, static_cast<int>(band.blue * 255 + 0.5));
    // Chosen but not closed: the memo keeps its colour.
    EXPECT_EQ(lowerHexOfMemoColor(memo->BackgroundColor()), "bceaff");
    // Closing is the step that copies the chosen colour to the memo, before or along with the
    // closed message.
    panel_->closeButton().performClick();
    EXPECT_EQ(lowerHexOfMemoColor(memo->BackgroundColor()), "f4b9ba");
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"closed"}));

    // Chosen, then the hub shows another memo: the choice is lost.
    auto other = memoOn(2026, 12, 15, "Other");
    const std::string had = lowerHexOfMemoColor(other->BackgroundColor());
    panel_->setMemo(other);
    panel_->greenColorBtn().performClick();
    // Setting the same memo again is enough to lose the choice, since the panel reads its colour
    // afresh from the memo each time.
    panel_->setMemo(other);
    EXPECT_EQ(lowerHexOfMemoColor(other->BackgroundColor()), had);
    EXPECT_NE(panel_->colorIndex(), kMemoColorGreen);
    // A colour that is none of the five is white, and so is the memo when closed.
    other->setBackgroundColor(memoColorOf(HexColor::colorWithHexColorString("123456")));
    panel_->setMemo(other);
    // Index 0 stands for no match among the five. The colour for index 0 is white, and closing
    // writes it over the memo's own 123456.
    EXPECT_EQ(panel_->colorIndex(), 0);
    panel_->closeButton().performClick();
    EXPECT_EQ(lowerHexOfMemoColor(other->BackgroundColor()), "ffffff");
}

TEST_F(InfoPanel, ToolBarMessages) {
    auto memo = memoOn(2026, 12, 15, "Tools");
    writePages(*memo, {0});
    panel_->setMemo(memo);
    // Records only the category notification. That button speaks through the notification centre
    // and not through the delegate, so its case in the table expects no calls.
    NotificationRecorder posted({kInfoWindowCategoryClicked});
    // The cases run one after another on the same panel. A case holds a press action and the exact
    // delegate messages it must cause, in order.
    struct Case {
        const char* name;
        std::function<void()> press;
        std::vector<std::string> calls;
    } cases[] = {
        {"delete, then Cancel",
         [&] {
             // Answers are numbered by the position of the button, 1 for OK and 2 for Cancel. The
             // answer must be queued before the click, because the alert is answered during it.
             alerts_->queueAnswer(2);
             panel_->deleteBtn().performClick();
         },
         {}},
        {"delete, then OK",
         [&] {
             alerts_->queueAnswer(1);
             // A confirmed delete also closes the panel, so two messages follow from one click,
             // delete first.
             panel_->deleteBtn().performClick();
         },
         {"delete", "closed"}},
        {"zoom", [&] { panel_->zoomInBtn().performClick(); }, {"zoom"}},
        {"pin", [&] { panel_->desktopBtn().performClick(); }, {"desktop"}},
        {"archive toggle on, then off",
         [&] {
             // The same button sends archive on the first press and unarchive on the second, so
             // the two presses leave the toggle where it began.
             panel_->archiveBtn().performClick();
             panel_->archiveBtn().performClick();
         },
         {"archive", "unarchive"}},
        {"categories", [&] { panel_->categoryBtn().performClick(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by the whole fixture and has to be emptied, or the messages of the
        // previous case would be counted again.
        recorder_->calls.clear();
        c.press();
        EXPECT_EQ(recorder_->calls, c.calls);
    }
    // Two alerts for the whole table, one for each delete case; none of the other buttons may ask
    // a question.
    ASSERT_EQ(alerts_->shown().size(), 2u);
    EXPECT_EQ(alerts_->shown()[0].messageText, "Are you sure you want to delete?");
    EXPECT_EQ(alerts_->shown()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(alerts_->shown()[0].style, platform::AlertStyle::Warning);
    ASSERT_EQ(posted.names(), (std::vector<std::string>{kInfoWindowCategoryClicked}));
    // The notification carries the panel itself as its object, which lets a listener tell which
    // panel was meant.
    EXPECT_EQ(posted.received()[0].object.objectAs<MemoInfoWindowController>().get(), panel_.get());
    EXPECT_EQ(imageName(panel_->desktopBtn()), "ic_pin-to-desktop_a");
    // The click on the pin button alone leaves the image ending in _a; this call brings the one
    // ending in _d.
    panel_->setDesktopBtnImage();
    EXPECT_EQ(imageName(panel_->desktopBtn()), "ic_pin-to-desktop_d");

    // An archived memo: the archive tool bar, whose toggle mirrors the other.
    memo->setTags({std::make_shared<memostore::Tag>(memostore::SqliteManager::archiveUUID(), "Archive")});
    panel_->setMemo(memo);
    EXPECT_EQ(panel_->toolContainer().contentView(), &panel_->archiveToolView());
    EXPECT_EQ(panel_->unArchiveBtn().toolTip(), "Restore");
    EXPECT_EQ(imageName(panel_->unArchiveBtn()), "ic_unarchive_n");
    recorder_->calls.clear();
    panel_->unArchiveBtn().performClick();
    // The button shows what the next click will do, so after restoring the memo it offers to
    // archive it.
    EXPECT_EQ(panel_->unArchiveBtn().toolTip(), "Archive");
    EXPECT_EQ(imageName(panel_->unArchiveBtn()), "ic_archive_n");
    panel_->unArchiveBtn().performClick();
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"unarchive", "archive"}));
    alerts_->queueAnswer(1);
    panel_->archivedeleteBtn().performClick();
    // The log was not cleared after the toggles, so the earlier two messages are still in front.
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"unarchive", "archive", "delete", "closed"}));
    // Without a delegate the buttons still change the panel and nothing is sent anywhere.
    panel_->setDelegate(nullptr);
    panel_->pinkColorBtn().performClick();
    panel_->closeButton().performClick();
    // The colour still reaches the memo on close, so that writing is the panel's own work and does
    // not depend on a delegate.
    EXPECT_EQ(lowerHexOfMemoColor(memo->BackgroundColor()), "f4b9ba");
}

TEST_F(InfoPanel, TheTextSheetCutsAtItsLimitsAndWritesTheMemo) {
    auto memo = memoOn(2026, 12, 15);
    panel_->setMemo(memo);
    EXPECT_EQ(imageName(panel_->informationBtn()), "ic_add-text_n");
    panel_->informationBtn().performClick();
    ASSERT_EQ(panel_->window().attachedSheet(), &panel_->textPanel());
    // The keyboard starts in the title field, so text can be typed as soon as the sheet opens.
    EXPECT_EQ(panel_->textPanel().firstResponder(), &panel_->textPanelTitleField());
    EXPECT_EQ(panel_->textPanelTitleField().stringValue(), "");
    EXPECT_TRUE(panel_->infoDoneBtn().isEnabled());
    // Confirmed at once: empty texts, an update, the grey text button.
    panel_->infoDoneBtn().performClick();
    EXPECT_EQ(panel_->window().attachedSheet(), nullptr);
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"update"}));
    // Confirming an empty sheet stores an empty string and not an absent title.
    EXPECT_EQ(memo->Title(), std::optional<std::string>(""));
    EXPECT_EQ(imageName(panel_->informationBtn()), "ic_add-text_n");

    panel_->informationBtn().performClick();
    platform::TextField& title = panel_->textPanelTitleField();
    platform::TextView& summary = panel_->textPanelSummaryTextView();
    // The limit is 100 UTF-16 units, while size() counts UTF-8 bytes. The emoji takes 2 units and
    // 4 bytes: after 98 letters it fits, giving 98 + 4 = 102 bytes; after 99 it would need 101
    // units, so it is dropped whole and 99 bytes remain.
    struct Case {
        const char* name;
        std::string before, typed;
        std::size_t kept;  // bytes
    } titles[] = {
        {"the 101st character", std::string(100, 'a'), "b", 100},
        {"a pair of surrogates across the limit stays whole", std::string(99, 'a'), "😀", 99},
        {"a pair inside the limit", std::string(98, 'a'), "😀", 102},
    };
    for (const auto& c : titles) {
        SCOPED_TRACE(c.name);
        // Sets the starting text directly, so that the only user edit in the case is the one that
        // meets the limit.
        title.setStringValue(c.before);
        type(title, c.typed);
        EXPECT_EQ(title.stringValue().size(), c.kept);
    }
    // The description has a larger limit of 400, and text that arrives in one piece is cut just
    // like single keystrokes.
    summary.userEdit(std::string(450, 's'));
    EXPECT_EQ(summary.string(), std::string(400, 's'));
    // Cutting replaces the view's text, and the font has to survive that.
    EXPECT_EQ(summary.font().family, "Lucida Grande");
    type(panel_->textPanelLocationField(), std::string(120, 'l'));
    EXPECT_EQ(panel_->textPanelLocationField().stringValue(), std::string(100, 'l'));

    // All three emptied: no OK; one character anywhere: OK again.
    title.userEdit("");
    panel_->textPanelLocationField().userEdit("");
    summary.userEdit("");
    // The button's state follows edits. A sheet opened on an empty memo therefore starts with OK
    // enabled, as checked above, while emptying all three fields by hand turns it off.
    EXPECT_FALSE(panel_->infoDoneBtn().isEnabled());
    summary.userEdit("x");
    EXPECT_TRUE(panel_->infoDoneBtn().isEnabled());
    // The location stays empty here, so one empty field does not prevent confirming.
    title.userEdit("Lunch");
    panel_->infoDoneBtn().performClick();
    EXPECT_EQ(memo->Title(), std::optional<std::string>("Lunch"));
    EXPECT_EQ(memo->Summary(), std::optional<std::string>("x"));
    EXPECT_EQ(imageName(panel_->informationBtn()), "ic_add-text_a");
    EXPECT_EQ(panel_->memoTitle().stringValue(), "Event Title : Lunch");

    // Cancel leaves the memo and empties the sheet; the next opening shows the memo's texts.
    recorder_->calls.clear();
    panel_->informationBtn().performClick();
    EXPECT_EQ(title.stringValue(), "Lunch");
    title.userEdit("Dinner");
    // Cancel throws the edit away without any delegate message, so a listener never hears of a
    // change that did not happen.
    panel_->infoCancelBtn().performClick();
    EXPECT_EQ(memo->Title(), std::optional<std::string>("Lunch"));
    EXPECT_EQ(title.stringValue(), "");
    EXPECT_TRUE(recorder_->calls.empty());
}

TEST_F(InfoPanel, TheMapPageFollowsTheLocale) {
    // The region decides, not the language: en_CN leads to the Baidu address, while zh_TW leads to
    // Google. The locations hold characters with a meaning in a query, such as &, = and #, which
    // must arrive percent-encoded or they would end the value early; é becomes its two UTF-8
    // bytes, %C3%A9.
    struct Case {
        const char* locale;
        const char* location;
        const char* address;
    } cases[] = {
        {"en_CN.UTF-8", "Beijing Road",
         "http://api.map.baidu.com/geocoder?address=Beijing%20Road&output=html&src=ADDRMAP"},
        {"zh_CN.UTF-8", "a&b=c",
         "http://api.map.baidu.com/geocoder?address=a%26b%3Dc&output=html&src=ADDRMAP"},
        {"zh_TW.UTF-8", "Taipei 101", "http://maps.google.com/maps?q=Taipei%20101"},
        {"en_US.UTF-8", "Café #1?", "http://maps.google.com/maps?q=Caf%C3%A9%20%231%3F"},
    };
    auto memo = memoOn(2026, 12, 15);
    panel_->setMemo(memo);
    panel_->informationBtn().performClick();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The locale is set for one round only and is put back when the object goes out of scope.
        // The panel must read it at the click, since the same panel serves all cases.
        testsupport::ScopedEnv locale({{"LC_ALL", std::string(c.locale)}});
        panel_->textPanelLocationField().setStringValue(c.location);
        panel_->infoLocBtn().performClick();
        // An assertion, because back() on an empty list would be undefined.
        ASSERT_FALSE(services_.urlOpener->opened().empty());
        EXPECT_EQ(services_.urlOpener->opened().back(), c.address);
    }
    // The count is kept so that an empty location can be shown to open no page at all.
    const std::size_t opened = services_.urlOpener->opened().size();
    panel_->textPanelLocationField().setStringValue("");
    panel_->infoLocBtn().performClick();
    EXPECT_EQ(services_.urlOpener->opened().size(), opened);
    // The hosts are settings.
    platform::UserDefaults::standardUserDefaults().setObject(std::string("127.0.0.1:8080"),
                                                             kGoogleMapHostKey);
    // The loop's locale ended with its scope, so the region that selects the Google host has to be
    // set again.
    testsupport::ScopedEnv locale({{"LC_ALL", std::string("en_US.UTF-8")}});
    panel_->textPanelLocationField().setStringValue("x");
    panel_->infoLocBtn().performClick();
    // Only the host and port come from the setting; the path and the query are built as before.
    EXPECT_EQ(services_.urlOpener->opened().back(), "http://127.0.0.1:8080/maps?q=x");
    // The defaults are shared between tests, so the changed host is removed to keep it from
    // reaching later ones.
    platform::UserDefaults::standardUserDefaults().removeObjectForKey(kGoogleMapHostKey);
}

TEST_F(InfoPanel, AMapPageThatCannotBeOpenedIsSaidWithoutTheLocation) {
    // Notes the address it was asked for and then reports failure, so both the request and the
    // panel's reaction can be checked.
    struct Refusing : platform::UrlOpener {
        std::vector<std::string> asked;
        bool openURL(const std::string& url, platform::NSErrorPtr* = nullptr) override {
            asked.push_back(url);
            return false;
        }
    };
    auto refusing = std::make_shared<Refusing>();
    // A copy of the recording services with just the URL opener exchanged, so everything else
    // behaves as in the other tests.
    platform::DesktopServices services = services_.services();
    services.urlOpener = refusing;
    platform::setDesktopServices(services);
    std::vector<std::string> reports;
    // The sink writes into a local vector, so the previous one is kept and put back before that
    // vector goes out of scope.
    auto previousSink = platform::setDiagnosticSink([&](const std::string& m) { reports.push_back(m); });
    testsupport::ScopedEnv locale({{"LC_ALL", std::string("en_US.UTF-8")}});
    panel_->setMemo(memoOn(2026, 12, 15));
    panel_->informationBtn().performClick();
    panel_->textPanelLocationField().setStringValue("12 Hidden Lane");
    panel_->infoLocBtn().performClick();
    platform::setDiagnosticSink(previousSink);
    platform::setDesktopServices(services_.services());
    EXPECT_EQ(refusing->asked, std::vector<std::string>{"http://maps.google.com/maps?q=12%20Hidden%20Lane"});
    // The address is reported only up to the query, because the query holds the location the user
    // typed.
    EXPECT_EQ(reports, std::vector<std::string>{"Failed to open url: http://maps.google.com/maps"});
}

TEST_F(InfoPanel, TheReminderSheetSetsTheTimeAndTheSwitchOnClose) {
    auto memo = memoOn(2026, 12, 15, "Call");
    panel_->setMemo(memo);
    EXPECT_EQ(panel_->alarmButton().state(), 0);
    EXPECT_FALSE(panel_->pickerDate().isEnabled());

    // Switched on, then cancelled: back to off, picker disabled, nothing stored.
    const auto stored = memo->NotifyTime();
    panel_->alertBtn().performClick();
    ASSERT_EQ(panel_->window().attachedSheet(), &panel_->alarmSettingPanel());
    panel_->alarmButton().performClick();
    EXPECT_TRUE(panel_->pickerDate().isEnabled());
    panel_->alarmCancelBtn().performClick();
    // Cancel has to undo the switch as well as the picker, because the switch is what the panel
    // copies to the memo when it closes.
    EXPECT_EQ(panel_->alarmButton().state(), 0);
    EXPECT_FALSE(panel_->pickerDate().isEnabled());
    EXPECT_EQ(memo->NotifyTime(), stored);

    // Confirmed with the switch off: the time is stored, no reminder line; closing stores UseNotify NO.
    panel_->alertBtn().performClick();
    platform::Date picked{1797000000};
    panel_->pickerDate().setDateValue(picked);
    panel_->alarmDoneBtn().performClick();
    EXPECT_EQ(memo->NotifyTime(), std::optional<platform::Date>(picked));
    // Without a reminder the label may be out of the panel altogether, so its text counts only
    // while it has a superview.
    EXPECT_EQ(panel_->memoNotify().superview() ? panel_->memoNotify().stringValue() : "", "");
    panel_->closeButton().performClick();
    EXPECT_FALSE(memo->UseNotify());

    // Switched on and confirmed: the reminder line and the lit clock; the memo takes it on close.
    panel_->setMemo(memo);
    panel_->alertBtn().performClick();
    panel_->alarmButton().performClick();
    panel_->pickerDate().setDateValue(picked);
    panel_->alarmDoneBtn().performClick();
    EXPECT_EQ(panel_->memoNotify().stringValue(), "Alarm : " + formatMemoDate(picked));
    EXPECT_EQ(imageName(panel_->alertBtn()), "ic_alarm-clock_a");
    // The label and the clock already show the reminder, but the memo's own flag must not change
    // before the close.
    EXPECT_FALSE(memo->UseNotify());
    panel_->closeButton().performClick();
    EXPECT_TRUE(memo->UseNotify());
}

}  // namespace
}  // namespace memoapp::test
