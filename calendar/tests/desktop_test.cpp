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
#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"
#include "testsupport/x11_picture.h"
#include "testsupport/x11_windows.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

class CalendarDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!server_.start()) GTEST_SKIP() << "Xvfb is not installed or did not start";
        std::filesystem::create_directories(home_ / "runtime");
        std::filesystem::permissions(home_ / "runtime", std::filesystem::perms::owner_all);
        env_.set("DISPLAY", server_.display());
        env_.set("NO_AT_BRIDGE", "1");
        env_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home_ / "no-bus").string());
        env_.set("XDG_RUNTIME_DIR", (home_ / "runtime").string());
        env_.set("XDG_CONFIG_HOME", (home_ / "config").string());
        std::string error;
        ASSERT_TRUE(
            platform::startGtkDesktop({"calendar-test", "Calendar", "com.quorvine.notewellmac"}, &error))
            << error;
        // Alerts are recorded instead of waiting for a person.
        platform::setAlertPresenter(alerts_);
        dpy_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(dpy_, nullptr);
        xdotool_ = testsupport::findProgram("xdotool");
        ASSERT_FALSE(xdotool_.empty()) << "xdotool is not installed";
        ASSERT_TRUE(service_.start());
    }
    void TearDown() override {
        editor_.reset();
        service_.stop();
        platform::setAlertPresenter(nullptr);
        if (dpy_) XCloseDisplay(dpy_);
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 15) {
        return platform::MainLoop::main().runUntil(done, seconds);
    }
    ::Window mappedWindow(const std::string& title) { return testsupport::mappedWindow(dpy_, title); }
    ::Window waitForWindow(const std::string& title) {
        ::Window w = 0;
        runUntil([&] { return (w = mappedWindow(title)) != 0; });
        return w;
    }
    void click(::Window w, platform::View& view) {
        platform::Point p =
            view.convertToWindowPicture({view.bounds().size.width / 2, view.bounds().size.height / 2});
        std::vector<std::string> args = {xdotool_,
                                         "mousemove",
                                         "--window",
                                         std::to_string(w),
                                         std::to_string(static_cast<int>(p.x)),
                                         std::to_string(static_cast<int>(p.y)),
                                         "click",
                                         "1"};
        ASSERT_TRUE(testsupport::runCommand(args, testsupport::environmentWith({})));
    }
    void capture(::Window w, const std::string& step) {
        // The backend repaints from the main loop; let it catch up with the last change first.
        platform::MainLoop::main().runFor(0.3);
        auto image = testsupport::windowPicture(dpy_, w);
        std::filesystem::create_directories(HWR_TEST_OUTPUT_DIR);
        if (image) image->writePNG(std::string(HWR_TEST_OUTPUT_DIR) + "/CalendarDesktop-" + step + ".png");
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

    testsupport::PrivateXServer server_;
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
    Display* dpy_ = nullptr;
    std::string xdotool_;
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
