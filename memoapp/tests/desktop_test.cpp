// The memo views as a person meets them: real windows of the GTK backend on a private X server, clicked
// with xdotool, and screenshots read back from the server (kept under test-output/).
#include <gtest/gtest.h>

#include <filesystem>

#include "memoapp/dashboard_window.h"
#include "memoapp/hex_color.h"
#include "memoapp/memo_alert.h"
#include "memoapp/memo_board.h"
#include "memoapp/memo_info_window.h"
#include "memoapp/memo_resources.h"
#include "memoapp/small_views.h"
#include "memoapp/tab_bar.h"
#include "memoapp_fixture.h"
#include "platform/graphics_context.h"
#include "platform/gtk_desktop.h"
#include "platform/main_loop.h"
#include "platform/window.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

namespace memoapp::test {
namespace {

// Shows the memo views in real GTK windows, presses them with xdotool and checks both the model
// and what the X server displays. MemoDesktop joins the memo fixture to the desktop fixture and
// switches to real text measuring. A test shows a window, finds it by its title, converts a point
// in a view to window picture coordinates for the click, and then polls with runUntil, because
// input and drawing pass through the server and arrive later. Small delegate structs log the
// answers that the polls wait for.
class MemoDesktop : public testsupport::GtkDesktopTest<MemoViewsTest> {
  protected:
    MemoDesktop() : GtkDesktopTest({"memoapp-test", "Memo Views", "com.quorvine.notewellmac"}) {}
    void SetUp() override {
        GtkDesktopTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so this one
        // has to look for it and stop by itself.
        if (HasFatalFailure() || IsSkipped()) return;
        // Real fonts on the screen: the layout measures with Pango like the drawing.
        platform::setTextMeasurer(nullptr);
    }

    // The sizes are compared first, so the loops never read outside the second picture. Red, green
    // and blue must match exactly; alpha is left out of the comparison.
    static bool samePicture(const platform::Image& a, const platform::Image& b) {
        if (a.pixelsWide() != b.pixelsWide() || a.pixelsHigh() != b.pixelsHigh()) return false;
        for (int y = 0; y < a.pixelsHigh(); ++y)
            for (int x = 0; x < a.pixelsWide(); ++x) {
                platform::Pixel p = a.pixelAt(x, y), q = b.pixelAt(x, y);
                if (p.red != q.red || p.green != q.green || p.blue != q.blue) return false;
            }
        return true;
    }
};

TEST_F(MemoDesktop, BoardWindowDoubleClickAndEditBar) {
    std::vector<memostore::MemoPtr> memos;
    for (int i = 0; i < 4; ++i) {
        // Integer division gives i / 3 = 0 for the first three memos and 1 for the last, so three
        // fall on the 15th and one on the 14th.
        memos.push_back(memoOn(2026, 12, 15 - i / 3, "memo " + std::to_string(i)));
        writePages(*memos.back(), {0}, 280, 140);
    }
    auto window = platform::Window::make({40, 40, 700, 700});
    // The title is more than decoration: waitForWindow finds the X window by it, so the two
    // strings have to agree.
    window->setTitle("Memo board");
    auto content = std::make_shared<FlippedView>(platform::Rect{0, 0, 700, 700});
    window->setContentView(content);
    auto board = std::make_shared<MemoDocumentView>(platform::Rect{0, 0, 700, 700});
    board->setDataManagerArray(memos);
    board->updateUIAnimator(false);
    content->addSubview(board);
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Memo board");
    ASSERT_NE(x, 0u);

    NotificationRecorder rec({kMemoViewSelectOnlyOn, kContainerSetEditMode});
    std::vector<bool> doubleClicked;
    // A separate observer is needed because isDoubleClicked() has to be read while the
    // notification is being delivered; reading it afterwards would show only the final state. The
    // lambda refers to a local vector, so it is removed again below before that vector goes away.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kMemoViewSelectOnlyOn, {}, [&](const platform::Notification& n) {
            doubleClicked.push_back(notificationView<MemoView>(n)->isDoubleClicked());
        });
    MemoViewContainer& top = *board->memoContainers()[0];
    // The last argument asks for two clicks. Each one posts its own selection, the first as a
    // single click and the second as a double click, hence the expected false, true.
    clickAt(x, top.memoViews()[1]->convertToWindowPicture({156, 100}), 2);
    EXPECT_TRUE(runUntil([&] { return doubleClicked.size() == 2; }));
    platform::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(doubleClicked, (std::vector<bool>{false, true}));

    clickAt(x, top.editButton().convertToWindowPicture({40, 10}));
    EXPECT_TRUE(runUntil([&] { return !top.stateView().isHidden(); }));
    ASSERT_FALSE(rec.received().empty());
    EXPECT_EQ(rec.received().back().name, kContainerSetEditMode);
    // The button has only announced the edit mode by a notification; the test plays the listener's
    // part and passes the mode on to the board.
    board->memoIsEditMode(true);

    // The screen shows the model's picture: the edit bar's Cancel button and the ticked-off check boxes.
    platform::ImagePtr expected = window->renderImage(), shown;
    platform::Point cancel = top.cancelBtn().convertToWindowPicture({10, 10});
    // The capture is repeated inside the poll because the redraw reaches the screen some time
    // after the model has changed. A capture may also come back empty, so it is tested before it
    // is compared.
    EXPECT_TRUE(runUntil([&] {
        shown = capture(x, "edit");
        return shown && samePicture(*shown, *expected);
    }));
    clickAt(x, cancel);
    EXPECT_TRUE(runUntil([&] { return top.stateView().isHidden(); }));
    // Cancel posts the same notification name as the edit button; only the value under
    // kEditModeKey tells leaving the mode from entering it.
    EXPECT_EQ(rec.received().back().userInfo.at(kEditModeKey).boolValue(), false);
}

struct AlertAnswers : MemoAlertWindowControllerDelegate {
    std::vector<unsigned long> indices;
    bool closed = false;
    void memoAlertWindowCtrUpdate(MemoAlertWindowController&, const memostore::MemoPtr&,
                                  unsigned long i) override {
        // Keeps just the index of the chosen answer, so the test can tell which button of the
        // popover was taken.
        indices.push_back(i);
    }
    void memoAlertWindowCtrClose(MemoAlertWindowController&) override { closed = true; }
};

TEST_F(MemoDesktop, AlertCardSnoozedThroughItsPopover) {
    auto controller = MemoAlertWindowController::make({60, 60, 680, 400});
    auto answers = std::make_shared<AlertAnswers>();
    controller->setDelegate(answers);
    auto memo = memoOn(2026, 12, 15, "Dentist", "", "");
    // Two pages, so that the card's next button has a page to go to.
    writePages(*memo, {0, 1}, 280, 140);
    controller->addMemo(memo);
    controller->addMemo(memoOn(2026, 12, 15, "Call the office", "Desk 4", "About the invoice"));
    controller->window().makeKeyAndOrderFront();
    ::Window x = waitForWindow("Quorvine Jotwall - Reminder");
    ASSERT_NE(x, 0u);
    // This reference must not be used after the snooze choice, which removes the card and may
    // release its last owner. The checks after that click go through the controller instead.
    MemoAlertView& card = *controller->containerView().memoViews()[0];
    capture(x, "cards");

    clickAt(x, card.nextButton().convertToWindowPicture({37, 15}));
    EXPECT_TRUE(runUntil([&] { return card.memoStrokeIndex() == 1; }));
    // The popover opens as an X window of its own, so it is waited for by title and clicked in its
    // own coordinates, not those of the alert window.
    clickAt(x, card.remindButton().convertToWindowPicture({75, 15}));
    ::Window popover = waitForWindow("Popover");
    ASSERT_NE(popover, 0u);
    capture(popover, "popover");
    EXPECT_TRUE(card.remindPopover().isShown());
    // The choice removes the card (and its popover) while its button's click is handled.
    clickAt(popover, card.thirtyMinBtn().convertToWindowPicture({60, 15}));
    EXPECT_TRUE(runUntil([&] { return !answers->indices.empty(); }));
    // The 30-minute button is reported to the delegate as index 2.
    EXPECT_EQ(answers->indices, (std::vector<unsigned long>{2}));
    EXPECT_EQ(controller->containerView().memoViews().size(), 1u);
    // mappedWindow gives 0 when no window of that title is mapped. Removing the card in the model
    // is not enough; the popover must also be gone from the screen.
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Popover") == 0; }));
    capture(x, "one-left");
}

// Select and add keep the tab name in the logged string, so one comparison covers both the order
// of the calls and their arguments.
struct TabAnswers : QZTabBarViewDelegate {
    std::vector<std::string> calls;
    void QZTabBarViewSelectTab(QZTabBarView&, QZTabCell& tab) override {
        calls.push_back("select " + tab.mTitle());
    }
    void QZTabBarViewAddNewTag(QZTabBarView&, const std::string& name) override {
        calls.push_back("add " + name);
    }
    void QZTabBarViewRemoveTag(QZTabBarView&, const memostore::TagPtr&) override {
        calls.push_back("remove");
    }
    void QZTabBarViewDoubleClick(QZTabBarView&) override { calls.push_back("rename"); }
};

TEST_F(MemoDesktop, TabBarClicksSelectAndAsk) {
    auto window = platform::Window::make({50, 300, 600, 28});
    window->setTitle("Memo tabs");
    auto bar = std::make_shared<QZTabBarView>(platform::Rect{0, 0, 600, 28});
    bar->setTags({std::make_shared<memostore::Tag>(std::string("Work"))});
    auto answers = std::make_shared<TabAnswers>();
    bar->setDelegate(answers);
    window->contentView().addSubview(bar);
    window->makeKeyAndOrderFront();
    ::Window x = waitForWindow("Memo tabs");
    ASSERT_NE(x, 0u);
    // Cells are 115 wide, so x = 2 * 115 + 57 = 287 is the middle of the third cell, 230 to 345.
    // The tag sits there because two cells come before it.
    clickAt(x, bar->convertToWindowPicture({2 * 115 + 57, 14}));
    EXPECT_TRUE(runUntil([&] { return answers->calls.size() == 1; }));
    // x = 3 * 115 + 14 = 359 lies just past the third cell, on the control that adds a tag.
    clickAt(x, bar->convertToWindowPicture({3 * 115 + 14, 14}));
    EXPECT_TRUE(runUntil([&] { return answers->calls.size() == 2; }));
    // The name in the second call comes from the bar itself, which numbers a new tag with three
    // digits.
    EXPECT_EQ(answers->calls, (std::vector<std::string>{"select Work", "add New 001"}));
    capture(x, "tabs");
}

TEST_F(MemoDesktop, PinnedWindowPagesWithArrowsAndCloses) {
    auto memo = memoOn(2026, 12, 15, "Pinned plan", "Room 3");
    memo->setBackgroundColor(memoColorOf(HexColor::colorWithMemoBackgroundColor(kMemoColorGreen)));
    // Two page files are needed for the right arrow to have an effect.
    writePages(*memo, {0, 1}, 280, 150);
    auto controller = DashboardWindowController::make();
    controller->setNote(memo);
    controller->window().setFrameOrigin({200, 200});
    controller->window().makeKeyAndOrderFront();
    controller->setIsArchive(true);
    ::Window x = waitForWindow("Quorvine Jotwall - Pinned memo");
    ASSERT_NE(x, 0u);
    capture(x, "page1");
    // A click on the page gives the window the keys (there is no window manager), then the right arrow.
    runUntil([] { return false; }, 0.2);
    clickAt(x, controller->memoImageView().convertToWindowPicture({100, 50}));
    // An assertion, since without the key press the page checks that follow would say nothing
    // about the window.
    ASSERT_TRUE(xdotool({"key", "Right"}));
    EXPECT_TRUE(runUntil([&] { return controller->memoPathIndex() == 1; }));
    EXPECT_EQ(controller->pageBadge(), "ic_multi-page-02");
    runUntil([] { return false; }, 0.3);  // the new page's drawing reaches the screen
    capture(x, "page2");
    clickAt(x, controller->closeBtn().convertToWindowPicture({12, 12}));
    // Hidden in the model first, then unmapped on the server: the two happen at different moments,
    // so each is polled for separately.
    EXPECT_TRUE(runUntil([&] { return !controller->window().isVisible(); }));
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Quorvine Jotwall - Pinned memo") == 0; }));
}

// Only closing and updating are logged; the other messages have empty bodies. The test below waits
// for a certain number of calls, so logging more kinds here would upset its counts.
struct PanelAnswers : MemoInfoWindowControllerDelegate {
    std::vector<std::string> calls;
    void memoInfoWindowControllerClosed(MemoInfoWindowController&, const memostore::MemoPtr&) override {
        calls.push_back("closed");
    }
    void memoInfoWindowControllerUpdate(MemoInfoWindowController&, const memostore::MemoPtr&) override {
        calls.push_back("update");
    }
    void memoInfoWindowControllerDelete(MemoInfoWindowController&, const memostore::MemoPtr&) override {}
    void memoInfoWindowControllerZoomIn(MemoInfoWindowController&, const memostore::MemoPtr&) override {}
    void memoInfoWindowControllerDesktop(MemoInfoWindowController&, const memostore::MemoPtr&) override {}
    void memoInfoWindowControllerArchive(MemoInfoWindowController&, const memostore::MemoPtr&) override {}
    void memoInfoWindowControllerUnArchive(MemoInfoWindowController&, const memostore::MemoPtr&) override {}
};

// The detail panel as a child window over a main window: its text sheet typed into and confirmed, its
// reminder sheet switched on and its time stepped, a colour picked from the popover, then closed.
TEST_F(MemoDesktop, DetailPanelSheetsTypedIntoAndConfirmed) {
    // The test opens three further windows over this one: two sheets and a popover, all with their
    // own X window and coordinates. Clicks therefore name the window they go to, and the panel's
    // own buttons are pressed again only when the sheet is gone.
    auto main = platform::Window::make({40, 40, 700, 600});
    main->setTitle("Memo main");
    main->makeKeyAndOrderFront();
    ASSERT_NE(waitForWindow("Memo main"), 0u);
    auto memo = memoOn(2026, 12, 15, "Plan", "", "");
    writePages(*memo, {0}, 280, 150);
    auto panel = MemoInfoWindowController::make();
    auto answers = std::make_shared<PanelAnswers>();
    panel->setDelegate(answers);
    panel->setMemo(memo);
    // The main window is at x = 40 and the panel at 240, a distance of 200 that the last check of
    // the test relies on.
    panel->window().setFrameOrigin({240, 200});
    // Being a child window is what makes the panel move with the main window.
    main->addChildWindow(panel->windowPtr());
    panel->window().makeKeyAndOrderFront();
    ::Window x = waitForWindow("Quorvine Jotwall - Memo details");
    ASSERT_NE(x, 0u);
    runUntil([] { return false; }, 0.3);
    capture(x, "panel");

    clickAt(x, panel->informationBtn().convertToWindowPicture({12, 12}));
    ::Window sheet = waitForWindow("Quorvine Jotwall - Memo text");
    ASSERT_NE(sheet, 0u);
    // The sheet found on the screen is also the one the panel's window reports as attached, so
    // model and screen agree before anything is typed.
    EXPECT_EQ(panel->window().attachedSheet(), &panel->textPanel());
    EXPECT_EQ(panel->textPanelTitleField().stringValue(), "Plan");
    // The click gives the location field the keyboard; without it the typed text would go to
    // whichever control held the focus.
    clickAt(sheet, panel->textPanelLocationField().convertToWindowPicture({20, 10}));
    runUntil([] { return false; }, 0.3);  // the press reaches the sheet before the keys do
    // The delay spaces the keystrokes 40 milliseconds apart, and the poll below waits until the
    // whole text has arrived, not just its first letters.
    ASSERT_TRUE(xdotool({"type", "--delay", "40", "Park 1"}));
    EXPECT_TRUE(runUntil([&] { return panel->textPanelLocationField().stringValue() == "Park 1"; }))
        << panel->textPanelLocationField().stringValue();
    // The description view takes the keys on a click too; Return starts a new line.
    clickAt(sheet, panel->textPanelSummaryTextView().convertToWindowPicture({40, 20}));
    runUntil([] { return false; }, 0.3);
    // Return goes as a key press of its own between the two words, so the view has to turn it into
    // the line break itself.
    for (std::vector<std::string> keys :
         {std::vector<std::string>{"type", "--delay", "40", "tea"}, std::vector<std::string>{"key", "Return"},
          std::vector<std::string>{"type", "--delay", "40", "milk"}})
        ASSERT_TRUE(xdotool(keys));
    EXPECT_TRUE(runUntil([&] { return panel->textPanelSummaryTextView().string() == "tea\nmilk"; }))
        << panel->textPanelSummaryTextView().string();
    runUntil([] { return false; }, 0.3);
    capture(sheet, "text-sheet");
    clickAt(sheet, panel->infoDoneBtn().convertToWindowPicture({40, 13}));
    // The whole list is compared, so a second update or any other logged call would fail here as
    // well.
    EXPECT_TRUE(runUntil([&] { return answers->calls == std::vector<std::string>{"update"}; }));
    // The texts are already on the memo once the sheet is confirmed, whereas the colour and the
    // reminder switch are checked only after the panel has closed.
    EXPECT_EQ(memo->Location(), std::optional<std::string>("Park 1"));
    EXPECT_EQ(memo->Summary(), std::optional<std::string>("tea\nmilk"));
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Quorvine Jotwall - Memo text") == 0; }));
    EXPECT_EQ(panel->memoLocation().stringValue(), "Location : Park 1");

    clickAt(x, panel->alertBtn().convertToWindowPicture({12, 12}));
    ::Window alarm = waitForWindow("Quorvine Jotwall - Reminder time");
    ASSERT_NE(alarm, 0u);
    clickAt(alarm, panel->alarmButton().convertToWindowPicture({10, 10}));
    // The switch enables the date picker, and the clicks on its parts have to wait for that.
    EXPECT_TRUE(runUntil([&] { return panel->pickerDate().isEnabled(); }));
    // Taken before the stepper is pressed, so the size of the step can be worked out in seconds.
    const double before = panel->pickerDate().dateValue().secondsSince1970;
    platform::DatePicker& picker = panel->pickerDate();
    // The spans give the left and right edge of the picker's elements. The third one is the day,
    // and the click goes to its middle.
    auto spans = picker.elementSpans();
    // The day, then the stepper's upper half: one day later.
    clickAt(alarm, picker.convertToWindowPicture({(spans[2].first + spans[2].second) / 2, 12}));
    // The stepper changes the selected element, so the day must be selected before the next click
    // or something else would be stepped.
    EXPECT_TRUE(runUntil([&] { return picker.selectedElement() == platform::DatePicker::Element::Day; }));
    // The point is 7 in from the right edge, on the stepper. The values 6 and 18 mirror each other
    // about 12, so the click meets the upper half whether y counts from the top or from the
    // bottom.
    clickAt(alarm,
            picker.convertToWindowPicture({picker.bounds().width() - 7, picker.isFlipped() ? 6.0 : 18.0}));
    EXPECT_TRUE(runUntil([&] { return picker.dateValue().secondsSince1970 != before; }));
    double stepped = picker.dateValue().secondsSince1970 - before;
    // One day is 24 * 3600 = 86400 seconds. Only the day element turns, so stepping from the 31st
    // gives the 1st of the same month, 30 days back or -2592000 seconds.
    EXPECT_TRUE(stepped == 86400 || stepped < 0) << stepped;  // the last day of a month wraps to the first
    runUntil([] { return false; }, 0.3);
    capture(alarm, "reminder-sheet");
    clickAt(alarm, panel->alarmDoneBtn().convertToWindowPicture({40, 13}));
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Quorvine Jotwall - Reminder time") == 0; }));
    // The time on the memo equals the picker's value exactly, with no rounding on the way.
    EXPECT_EQ(memo->NotifyTime(), std::optional<platform::Date>(picker.dateValue()));
    EXPECT_EQ(panel->memoNotify().stringValue(), "Alarm : " + formatMemoDate(picker.dateValue()));

    clickAt(x, panel->memoColorBtn().convertToWindowPicture({12, 12}));
    EXPECT_TRUE(runUntil([&] { return panel->colorPopover().isShown(); }));
    ::Window popover = 0;
    // The popover may have no window yet when the poll begins, hence the null test. The poll's
    // result is not used, because the assertion below catches a popover that never appeared.
    runUntil([&] {
        popover = panel->colorPopover().window() ? mappedWindow(panel->colorPopover().window()->title()) : 0;
        return popover != 0;
    });
    ASSERT_NE(popover, 0u);
    clickAt(popover, panel->pinkColorBtn().convertToWindowPicture({12, 12}));
    // The index changes as soon as a colour is picked, while the popover's X window may still be
    // on the screen.
    EXPECT_TRUE(runUntil([&] { return panel->colorIndex() == kMemoColorPink; }));
    runUntil([] { return false; }, 0.3);
    capture(x, "pink");
    clickAt(x, panel->closeButton().convertToWindowPicture({50, 15}));
    // The first call is the update from the text sheet and the second is the close. Confirming the
    // reminder sheet and picking a colour send neither of the two.
    EXPECT_TRUE(runUntil([&] { return answers->calls.size() == 2; }));
    EXPECT_EQ(answers->calls.back(), "closed");
    EXPECT_EQ(lowerHexOfMemoColor(memo->BackgroundColor()), "f4b9ba");
    EXPECT_TRUE(memo->UseNotify());
    // Moving the main window takes the panel along.
    main->setFrameOrigin({60, 40});
    // The main window moved 60 - 40 = 20 to the right, so the panel goes from 240 to 260.
    EXPECT_EQ(panel->window().frame().minX(), 260);
}

}  // namespace
}  // namespace memoapp::test
