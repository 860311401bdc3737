// GoogleTest fixtures for desktop tests, met as a person meets a desktop: a private X server (Xvfb) started
// before each test and ended after it (the test is skipped where Xvfb is missing), the test's own
// connection to it, xdotool to click and type, and screenshots kept as PNGs in the build's test-output
// folder (HWR_TEST_OUTPUT_DIR, which the test target defines).
//
// DesktopTest serves tests of a program that the test starts itself; GtkDesktopTest also opens the GTK
// backend in the test's own process, so the model's windows are real windows on that server, and waits by
// running the main loop. Both take the fixture they extend as `Base`, whose SetUp runs once the server is up.
// Xlib's macros (Bool, None, Status) clash with other headers: include this one after every other.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/gtk_desktop.h"
#include "platform/image.h"
#include "platform/main_loop.h"
#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"
#include "testsupport/window_manager.h"
#include "testsupport/x11_picture.h"
#include "testsupport/x11_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifndef HWR_TEST_OUTPUT_DIR
#error "desktop tests keep their screenshots in HWR_TEST_OUTPUT_DIR: define it for the test target"
#endif

namespace testsupport {

template <class Base = ::testing::Test>
class DesktopTest : public Base {
  protected:
    explicit DesktopTest(std::string screen = "1024x768x24") : screen_(std::move(screen)) {}

    // A derived SetUp calls this first and returns when the test is skipped or has failed.
    void SetUp() override {
        if (!xserver_.start(screen_)) GTEST_SKIP() << "Xvfb is not installed or did not start";
        if (windowManager_) {
            std::filesystem::create_directories(wmDir_.path() / "config");
            ASSERT_TRUE(wm_.start(xserver_.display(), (wmDir_.path() / "config").string()))
                << "openbox is not installed or did not start (scripts/install-deps installs it)";
        }
        Base::SetUp();
        if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
        xdotool_ = findProgram("xdotool");
        ASSERT_FALSE(xdotool_.empty()) << "xdotool is not installed";
        openDesktop();
        if (::testing::Test::HasFatalFailure()) return;
        dpy_ = XOpenDisplay(xserver_.display().c_str());
        ASSERT_NE(dpy_, nullptr);
    }
    void TearDown() override {
        if (dpy_) XCloseDisplay(dpy_);
        dpy_ = nullptr;
        Base::TearDown();
    }

    // What runs on the server before the test's own connection opens. Here nothing runs in this process
    // (the program under test brings its windows), and windows go away while the test looks at them: a
    // request about one that has gone simply fails.
    virtual void openDesktop() {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    // xdotool with `args`, on the private server; its output, or nullopt when it failed.
    std::optional<std::string> xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), xdotool_);
        return runCommand(args, environmentWith({"DISPLAY=" + xserver_.display()}));
    }
    // `count` clicks (80 ms apart) at a point of the window, counted from its top-left corner.
    void clickAt(::Window window, platform::Point p, int count = 1) {
        std::vector<std::string> args = {"mousemove",
                                         "--window",
                                         std::to_string(window),
                                         std::to_string(static_cast<int>(p.x)),
                                         std::to_string(static_cast<int>(p.y)),
                                         "click"};
        if (count > 1) args.insert(args.end(), {"--repeat", std::to_string(count), "--delay", "80"});
        args.push_back("1");
        ASSERT_TRUE(xdotool(args));
    }
    // The visible window titled exactly `title`, asked of xdotool until it shows or `seconds` pass.
    std::optional<::Window> findWindow(const std::string& title, double seconds) {
        return findWindowTitled(xdotool_, environmentWith({"DISPLAY=" + xserver_.display()}), title, seconds);
    }
    // The window manager's close box, as a desktop sends it: WM_DELETE_WINDOW to the window.
    void closeBox(::Window window) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, window, False, NoEventMask, &e);
        XFlush(dpy_);
    }
    // What the server shows of the window, kept as `name`.png in the test output folder; null when the
    // window has gone.
    platform::ImagePtr screenshot(::Window window, const std::string& name) {
        auto picture = windowPicture(dpy_, window);
        std::filesystem::create_directories(HWR_TEST_OUTPUT_DIR);
        if (picture)
            picture->writePNG((std::filesystem::path(HWR_TEST_OUTPUT_DIR) / (name + ".png")).string());
        return picture;
    }

    // A derived constructor calls this for a desktop with a window manager (openbox, no compositor).
    void useWindowManager() { windowManager_ = true; }

    PrivateXServer xserver_;
    Display* dpy_ = nullptr;
    std::string xdotool_;

  private:
    std::string screen_;
    bool windowManager_ = false;
    TempDir wmDir_{"window-manager"};
    WindowManager wm_;
};

template <class Base = ::testing::Test>
class GtkDesktopTest : public DesktopTest<Base> {
  protected:
    explicit GtkDesktopTest(platform::GtkDesktopOptions program, std::string screen = "1024x768x24")
        : DesktopTest<Base>(std::move(screen)), program_(std::move(program)) {}

    // The backend starts with no accessibility bus, a private runtime folder and the session bus of
    // sessionBusAddress(); GDK keeps its own handler of X errors.
    void openDesktop() override {
        namespace fs = std::filesystem;
        fs::create_directories(desktopDir_ / "runtime");
        fs::permissions(desktopDir_ / "runtime", fs::perms::owner_all);
        desktopEnv_.set("DISPLAY", this->xserver_.display());
        desktopEnv_.set("NO_AT_BRIDGE", "1");
        desktopEnv_.set("DBUS_SESSION_BUS_ADDRESS", sessionBusAddress());
        desktopEnv_.set("XDG_RUNTIME_DIR", (desktopDir_ / "runtime").string());
        std::string error;
        ASSERT_TRUE(platform::startGtkDesktop(program_, &error)) << error;
    }
    // None (and none started on demand) unless a test brings one.
    virtual std::string sessionBusAddress() { return "unix:path=" + (desktopDir_ / "no-bus").string(); }

    // Runs the main loop until `done` or `seconds` (waitSeconds_ unless given) pass; the last answer.
    bool runUntil(const std::function<bool()>& done) { return runUntil(done, waitSeconds_); }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        return platform::MainLoop::main().runUntil(done, seconds);
    }
    ::Window mappedWindow(const std::string& title) { return testsupport::mappedWindow(this->dpy_, title); }
    // The mapped window titled `title`, running the main loop while it comes; 0 when it never does.
    ::Window waitForWindow(const std::string& title) {
        ::Window w = 0;
        runUntil([&] { return (w = mappedWindow(title)) != 0; });
        return w;
    }
    // A screenshot named after the test and `step`.
    platform::ImagePtr capture(::Window w, const std::string& step) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return this->screenshot(w, std::string(test->name()) + "-" + step);
    }

    double waitSeconds_ = 10;

  private:
    platform::GtkDesktopOptions program_;
    TempDir desktopDir_{"desktop-test"};
    ScopedEnv desktopEnv_;
};

}  // namespace testsupport
