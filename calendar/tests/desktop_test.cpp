// The event editor as a person meets it: a real window of the GTK backend on a private X server, shown as
// a sheet by its host after the sign-in, clicked with xdotool; screenshots are kept under test-output/.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "auto_approve.h"
#include "calendar/calendar_setting.h"
#include "calendar_test_service.h"
#include "platform/alert.h"
#include "platform/gtk_desktop.h"
#include "platform/main_loop.h"
#include "testsupport/temp_dir.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

namespace calendar {
namespace {

using test::AutoApprove;

// The host: shows the editor as a sheet on its main window at action 0 and ends it at the others.
struct SheetHost : QZCalendarSettingDelegate {
    platform::WindowPtr mainWindow;
    std::vector<long> actions;
    std::optional<std::vector<std::string>> images;
    void qzCalendarSettingAction(QZCalendarSetting& editor, long a) override {
        actions.push_back(a);
        if (a == kCalendarSignedIn) {
            mainWindow->beginSheet(editor.window());
        } else if (editor.window()->sheetParent()) {
            mainWindow->endSheet(*editor.window());
        }
    }
    std::optional<std::string> qzCalendarSettingGetTitle(QZCalendarSetting&) override { return "Board memo"; }
    std::optional<std::vector<std::string>> qzCalendarSettingGetFilePaths(QZCalendarSetting&) override {
        return images;
    }
};

class CalendarDesktop : public testsupport::GtkDesktopTest<> {
  protected:
    CalendarDesktop() : GtkDesktopTest({"calendar-test", "Calendar", "com.quorvine.notewellmac"}) {
        waitSeconds_ = 15;
    }
    void SetUp() override {
        env_.set("XDG_CONFIG_HOME", (home_ / "config").string());
        GtkDesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Alerts are recorded instead of waiting for a person.
        platform::setAlertPresenter(alerts_);
        ASSERT_TRUE(service_.start());
    }
    void TearDown() override {
        editor_.reset();
        service_.stop();
        platform::setAlertPresenter(nullptr);
        GtkDesktopTest::TearDown();
    }
    void click(::Window w, platform::View& view) {
        clickAt(w,
                view.convertToWindowPicture({view.bounds().size.width / 2, view.bounds().size.height / 2}));
    }
    void capture(::Window w, const std::string& step) {
        // The backend repaints from the main loop; let it catch up with the last change first.
        platform::MainLoop::main().runFor(0.3);
        screenshot(w, "CalendarDesktop-" + step);
    }
    std::unique_ptr<QZCalendarSetting> makeEditor() {
        CalendarServiceConfig config;
        config.oauth = {"test-client", "test-secret", service_.baseUrl(), service_.baseUrl(), "s"};
        config.apiBase = config.contactsBase = service_.baseUrl();
        config.tokenFolder = (home_ / "tokens").string();
        auto editor = std::make_unique<QZCalendarSetting>(config, &defaults_, nullptr, opener_);
        editor->setDelegate(&host_);
        editor->setDisplayWindow(host_.mainWindow.get());
        return editor;
    }

    testsupport::TempDir home_{"calendar-desktop"};
    testsupport::ScopedEnv env_;
    platform::UserDefaults defaults_{"com.quorvine.desktoptest"};
    std::shared_ptr<platform::RecordingAlertPresenter> alerts_ =
        std::make_shared<platform::RecordingAlertPresenter>();
    std::shared_ptr<AutoApprove> opener_ = std::make_shared<AutoApprove>();
    calendartest::CalendarTestService service_{
        {}, {{"calendars", nlohmann::json::array({{{"id", "c1"}, {"summary", "QuorvineCalendar"}}})}}};
    SheetHost host_;
    std::unique_ptr<QZCalendarSetting> editor_;
};

TEST_F(CalendarDesktop, EditorSheetRepeatAlertAndExport) {
    host_.mainWindow = platform::Window::make({{60, 60}, {760, 600}});
    host_.mainWindow->setTitle("Memo board");
    host_.mainWindow->makeKeyAndOrderFront();
    ASSERT_NE(waitForWindow("Memo board"), 0u);
    editor_ = makeEditor();
    editor_->googleCalendarSettingDisplay();
    ASSERT_TRUE(runUntil([&] { return !host_.actions.empty(); }));
    ::Window editorWindow = waitForWindow("Calendar");
    ASSERT_NE(editorWindow, 0u);
    runUntil([&] { return editor_->client()->pending() == 0; });
    EXPECT_EQ(editor_->titleField().stringValue(), "Board memo");
    capture(editorWindow, "opened");

    // Repeat: the sheet opens on the editor; its OK sets the repeat and shows Edit.
    click(editorWindow, editor_->repeatButton());
    ASSERT_TRUE(runUntil(
        [&] { return editor_->repeatController() && editor_->repeatController()->window()->isVisible(); }));
    ::Window repeatWindow = waitForWindow("Recurrence pattern");
    ASSERT_NE(repeatWindow, 0u);
    click(repeatWindow, editor_->repeatController()->repeatFrequency().cell(1));
    EXPECT_TRUE(runUntil([&] { return editor_->repeatController()->getQZRSFrequency() == 2; }));
    capture(repeatWindow, "repeat");
    click(repeatWindow, editor_->repeatController()->doneButton());
    EXPECT_TRUE(runUntil([&] { return !editor_->repeatEditButton().isHidden(); }));
    EXPECT_EQ(editor_->repeatButton().state(), platform::kControlStateOn);

    // An end before the start: the alert, and nothing is sent.
    editor_->endDatePicker().setDateValue({editor_->startDatePicker().dateValue().secondsSince1970 - 60});
    auto before = service_.log().size();
    click(editorWindow, editor_->saveButton());
    ASSERT_TRUE(runUntil([&] { return !alerts_->shown().empty(); }));
    EXPECT_EQ(alerts_->shown()[0].messageText, "An event cannot end before it starts.");
    EXPECT_EQ(service_.log().size(), before);

    // A valid end: the export runs and the host ends the sheet.
    editor_->endDatePicker().setDateValue({editor_->startDatePicker().dateValue().secondsSince1970 + 1800});
    editor_->window()->contentView().setNeedsDisplay();
    capture(editorWindow, "filled");
    click(editorWindow, editor_->saveButton());
    ASSERT_TRUE(runUntil([&] { return host_.actions.size() == 2; }));
    EXPECT_EQ(host_.actions[1], kCalendarExportFinished);
    ASSERT_EQ(service_.events().size(), 1u);
    EXPECT_EQ(service_.events()[0]["summary"], "Board memo");
    EXPECT_TRUE(service_.events()[0]["recurrence"][0].get<std::string>().rfind("RRULE:FREQ=WEEKLY", 0) == 0);
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Calendar") == 0; }));
}

// The start date field as a person uses it: Tab from the title reaches it and its popover opens with a
// month of days and a clock; a click on a day sets the field and its binding and closes the popover.
TEST_F(CalendarDesktop, TabOpensTheDateFieldsCalendarAndAClickOnADayPicksIt) {
    host_.mainWindow = platform::Window::make({{60, 60}, {760, 600}});
    host_.mainWindow->setTitle("Memo board");
    host_.mainWindow->makeKeyAndOrderFront();
    ASSERT_NE(waitForWindow("Memo board"), 0u);
    editor_ = makeEditor();
    editor_->googleCalendarSettingDisplay();
    ASSERT_TRUE(runUntil([&] { return !host_.actions.empty(); }));
    ::Window editorWindow = waitForWindow("Calendar");
    ASSERT_NE(editorWindow, 0u);
    runUntil([&] { return editor_->client()->pending() == 0; });
    QZDatePicker& start = editor_->startDatePicker();
    std::vector<platform::Date> bound;
    start.setBinding([&](platform::Date d) { bound.push_back(d); });
    const std::time_t before = static_cast<std::time_t>(start.dateValue().secondsSince1970);
    std::tm was{};
    localtime_r(&before, &was);

    click(editorWindow, editor_->titleField());
    ASSERT_TRUE(runUntil([&] { return editor_->window()->firstResponder() == &editor_->titleField(); }));
    ASSERT_TRUE(xdotool({"key", "Tab"}));
    ASSERT_TRUE(runUntil([&] { return start.popover().isShown(); })) << "Tab does not open the calendar";
    EXPECT_EQ(editor_->window()->firstResponder(), &start);
    ::Window popover = waitForWindow("Popover");
    ASSERT_NE(popover, 0u);
    capture(popover, "date-picker-popover");
    // The whole screen: the popover is a window of its own over the editor.
    capture(DefaultRootWindow(dpy_), "date-picker-open");
    // The calendar shows the field's month, its day picked.
    platform::DatePicker& calendar = start.popoverDatePicker();
    EXPECT_EQ(calendar.shownMonth(), was.tm_mon + 1);
    const int day = was.tm_mday == 20 ? 21 : 20;
    // The screen shows today ringed in red (the field starts at the present), and no other day.
    const std::time_t present = std::time(nullptr);
    std::tm today{};
    localtime_r(&present, &today);
    auto redOnScreen = [&](int d) {
        platform::ImagePtr shot = testsupport::windowPicture(dpy_, popover);
        if (!shot) return -1;
        const platform::Rect cell = calendar.dayRect(d);
        const platform::Point a = calendar.convertToWindowPicture({cell.minX(), cell.minY()}),
                              b = calendar.convertToWindowPicture({cell.maxX(), cell.maxY()});
        int red = 0;
        for (int y = static_cast<int>(std::min(a.y, b.y)); y < static_cast<int>(std::max(a.y, b.y)); ++y)
            for (int x = static_cast<int>(std::min(a.x, b.x)); x < static_cast<int>(std::max(a.x, b.x));
                 ++x) {
                const platform::Pixel p = shot->pixelAt(x, y);
                red += p.red > 170 && p.green < 110 && p.blue < 110;
            }
        return red;
    };
    if (today.tm_mon == was.tm_mon && today.tm_year == was.tm_year) {
        EXPECT_GT(redOnScreen(today.tm_mday), 20) << "today, the " << today.tm_mday << "th, is not ringed";
        EXPECT_EQ(redOnScreen(day), 0) << "the " << day << "th is ringed as today";
    }
    platform::Rect cell = calendar.dayRect(day);
    clickAt(popover, calendar.convertToWindowPicture(
                         {cell.minX() + cell.width() / 2, cell.minY() + cell.height() / 2}));
    ASSERT_TRUE(runUntil([&] { return !start.popover().isShown(); })) << "the popover stays open";
    EXPECT_TRUE(runUntil([&] { return mappedWindow("Popover") == 0; }));
    const std::time_t after = static_cast<std::time_t>(start.dateValue().secondsSince1970);
    std::tm now{};
    localtime_r(&after, &now);
    EXPECT_EQ(now.tm_mday, day);
    EXPECT_EQ(now.tm_mon, was.tm_mon);
    EXPECT_EQ(now.tm_hour, was.tm_hour);  // the time stays
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0], start.dateValue());
    capture(editorWindow, "date-picked");
}

// A mapped window that is not the editor's or the host's: the pop-up menu (GTK menus are windows of their
// own, placed by the program, not by a window manager).
::Window menuWindow(Display* dpy, ::Window except1, ::Window except2) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (children[i] == except1 || children[i] == except2) continue;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable && a.override_redirect &&
            a.width > 40 && a.height > 40)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

TEST_F(CalendarDesktop, TheReminderButtonOpensAMenuAndAnAllDayEventShowsDatesAlone) {
    host_.mainWindow = platform::Window::make({{60, 60}, {760, 600}});
    host_.mainWindow->setTitle("Memo board");
    host_.mainWindow->makeKeyAndOrderFront();
    ::Window hostWindow = waitForWindow("Memo board");
    ASSERT_NE(hostWindow, 0u);
    editor_ = makeEditor();
    editor_->googleCalendarSettingDisplay();
    ASSERT_TRUE(runUntil([&] { return !host_.actions.empty(); }));
    ::Window editorWindow = waitForWindow("Calendar");
    ASSERT_NE(editorWindow, 0u);
    runUntil([&] { return editor_->client()->pending() == 0; });

    // The reminder button: a click opens the menu of its choices, the current one ticked; the selection
    // stays until one is chosen.
    PopUpButton& reminder = editor_->reminderButton();
    const long items = static_cast<long>(reminder.itemTitles().size());
    ASSERT_GE(items, 3);
    const long before = reminder.indexOfSelectedItem();
    click(editorWindow, reminder);
    ::Window menu = 0;
    ASSERT_TRUE(runUntil([&] { return (menu = menuWindow(dpy_, editorWindow, hostWindow)) != 0; }));
    ASSERT_TRUE(reminder.menu());
    EXPECT_EQ(static_cast<long>(reminder.menu()->numberOfItems()), items);
    EXPECT_EQ(reminder.menu()->itemAt(static_cast<std::size_t>(before))->state(), platform::kControlStateOn);
    EXPECT_EQ(reminder.indexOfSelectedItem(), before);
    platform::MainLoop::main().runFor(0.5);
    XWindowAttributes m;
    ASSERT_TRUE(XGetWindowAttributes(dpy_, menu, &m));
    auto menuShot = screenshot(menu, "CalendarDesktop-reminder-menu");
    ASSERT_TRUE(menuShot);
    // Every choice is a line of text.
    EXPECT_GT(testsupport::darkPixels(*menuShot, 0, 0, m.width, m.height), 30 * items);
    // The menu opens under the button.
    {
        ::Window child = 0;
        int mx = 0, my = 0, ex = 0, ey = 0;
        XTranslateCoordinates(dpy_, menu, DefaultRootWindow(dpy_), 0, 0, &mx, &my, &child);
        platform::Rect b = reminder.bounds();
        platform::Point below =
            reminder.convertToWindowPicture({b.minX(), reminder.isFlipped() ? b.maxY() : b.minY()});
        XTranslateCoordinates(dpy_, editorWindow, DefaultRootWindow(dpy_), static_cast<int>(below.x),
                              static_cast<int>(below.y), &ex, &ey, &child);
        EXPECT_NEAR(mx, ex, 12);
        EXPECT_NEAR(my, ey, 12);
    }
    // The last choice, picked with the keyboard as a person may: Up from the menu's start reaches it.
    ASSERT_TRUE(xdotool({"key", "Up"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(runUntil([&] { return reminder.indexOfSelectedItem() != before; }));
    EXPECT_EQ(reminder.indexOfSelectedItem(), items - 1);
    EXPECT_TRUE(runUntil([&] { return menuWindow(dpy_, editorWindow, hostWindow) == 0; }));
    capture(editorWindow, "reminder-chosen");

    // All day: the start and end show their dates alone; again, the times come back.
    QZDatePicker& start = editor_->startDatePicker();
    const platform::Date startDate = start.dateValue();
    const std::string withTime = start.text();
    click(editorWindow, editor_->allDayButton());
    ASSERT_TRUE(runUntil([&] { return !start.showsTime(); }));
    EXPECT_FALSE(editor_->endDatePicker().showsTime());
    EXPECT_EQ(start.text(), withTime.substr(0, withTime.find(' ')));
    EXPECT_EQ(start.dateValue().secondsSince1970, startDate.secondsSince1970);
    capture(editorWindow, "all-day");
    auto shot = testsupport::windowPicture(dpy_, editorWindow);
    ASSERT_TRUE(shot);
    // What the window shows is the model's picture: the time is gone from the screen too.
    platform::ImagePtr model = editor_->window()->renderImage();
    platform::Rect pb = start.bounds();
    platform::Point a = start.convertToWindowPicture({pb.minX(), pb.minY()});
    platform::Point c = start.convertToWindowPicture({pb.maxX(), pb.maxY()});
    const int left = static_cast<int>(std::min(a.x, c.x)), top = static_cast<int>(std::min(a.y, c.y));
    const int right = static_cast<int>(std::max(a.x, c.x)), bottom = static_cast<int>(std::max(a.y, c.y));
    EXPECT_EQ(testsupport::darkPixels(*shot, left, top, right, bottom),
              testsupport::darkPixels(*model, left, top, right, bottom));
    EXPECT_GT(testsupport::darkPixels(*shot, left, top, right, bottom), 20);
    click(editorWindow, editor_->allDayButton());
    ASSERT_TRUE(runUntil([&] { return start.showsTime(); }));
    EXPECT_EQ(start.text(), withTime);
}

}  // namespace
}  // namespace calendar
