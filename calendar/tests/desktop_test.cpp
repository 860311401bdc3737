// The event editor as a person meets it: a real window of the GTK backend on a private X server, shown as
// a sheet by its host after the sign-in, clicked with xdotool; screenshots are kept under test-output/.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace calendar
