#include "platform/desktop_services.h"

#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/diagnostics.h"
#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"

using namespace platform;

namespace {

// Collects diagnostics for one test and restores the services in force.
struct Scope {
    std::vector<std::string> reports;
    DiagnosticSink previousSink = setDiagnosticSink([this](const std::string& m) { reports.push_back(m); });
    DesktopServices previous = desktopServices();
    ~Scope() {
        setDiagnosticSink(previousSink);
        setDesktopServices(previous);
    }
    bool reported(const std::string& part) const {
        for (const auto& r : reports)
            if (r.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST(DesktopServices, InertServicesDoNothingAndSaySo) {
    Scope scope;
    DesktopServices inert = inertDesktopServices();
    inert.keyEvents->post({kVirtualKeyV, true, kEventFlagMaskCommand, kHIDEventTap, kEventSourceNone});
    inert.keyEvents->post({kVirtualKeyV, false, 0, kHIDEventTap, kEventSourceNone});
    EXPECT_EQ(scope.reports.size(), 1u);
    EXPECT_FALSE(inert.launcher->launchApplication("NotewellMac.app", {}));
    EXPECT_TRUE(inert.urlOpener->openURL("https://example.com"));
    EXPECT_TRUE(scope.reported("not opened: https://example.com"));
    EXPECT_FALSE(inert.applications->isApplicationRunning("com.quorvine.notewellmac"));
    EXPECT_FALSE(inert.frontApplication->activeApplication());
}

TEST(DesktopServices, InstalledFakesServeTheProcessAndNullMembersKeepWhatIsThere) {
    Scope scope;
    RecordingDesktopServices fakes;
    setDesktopServices(fakes.services());
    auto services = desktopServices();
    services.pasteboard->declareTypes({kPasteboardTypeString});
    services.pasteboard->setString("漢");
    services.keyEvents->post({kVirtualKeyV, true, kEventFlagMaskCommand, kHIDEventTap, kEventSourceNone});
    ASSERT_EQ(fakes.keyEvents->posted().size(), 1u);
    EXPECT_EQ(fakes.keyEvents->posted()[0].pasteboardText, "漢");

    auto other = std::make_shared<RecordingUrlOpener>();
    DesktopServices change;
    change.urlOpener = other;
    setDesktopServices(change);
    EXPECT_EQ(desktopServices().urlOpener, other);
    EXPECT_EQ(desktopServices().pasteboard, fakes.pasteboard);
}

TEST(DesktopServices, RealBackendsFallBackWhenTheDesktopIsMissing) {
    Scope scope;
    testsupport::TempDir home;
    testsupport::ScopedEnv env{{"DISPLAY", std::nullopt},
                               {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                               {"XDG_RUNTIME_DIR", home.path().string()},
                               {"XDG_CONFIG_HOME", (home / "config").string()}};
    MainLoop loop;
    DesktopOptions options{"com.quorvine.tolvanemac", "Tolvane", false, &loop, {}};
    auto s = makeDesktopServices(options);
    EXPECT_TRUE(scope.reported("No desktop clipboard"));
    EXPECT_TRUE(scope.reported("Running without messages between programs"));
    EXPECT_NE(std::dynamic_pointer_cast<MemoryPasteboard>(s.pasteboard), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<OfflineDistributedNotificationCenter>(s.notifications), nullptr);
    s.notifications->postNotification("Default Notification", "ZavellHandwriter", {}, true);  // goes nowhere
    auto items = std::dynamic_pointer_cast<XdgAutostartLoginItems>(s.loginItems);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->directory(), (home / "config" / "autostart").string());
}

TEST(DesktopServices, HeadlessServicesTypeToTheOutputAndUseTheSessionBus) {
    std::string daemon = desktoptest::findOnPath("dbus-daemon");
    desktoptest::ChildProcess bus;
    if (daemon.empty() ||
        !bus.start({daemon, "--session", "--nofork", "--nopidfile", "--print-address={fd}"}, 5, 20))
        GTEST_SKIP() << "no dbus-daemon to start";
    Scope scope;
    MainLoop loop;
    DesktopOptions options{"com.quorvine.tolvanemac", "Tolvane", true, &loop, bus.firstLine()};
    auto s = makeDesktopServices(options);
    EXPECT_NE(std::dynamic_pointer_cast<HeadlessKeyEventSink>(s.keyEvents), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DBusSession>(s.notifications), nullptr);
    EXPECT_TRUE(s.applications->isApplicationRunning("com.quorvine.tolvanemac"));
    EXPECT_TRUE(s.urlOpener->openURL("mailto:support@example.com"));
    EXPECT_TRUE(scope.reported("Headless run; not opened: mailto:support@example.com"));
}

// A program on a desktop says at start which road its keys take to the program in front.
TEST(DesktopServices, ADesktopStartSaysWhichRoadTheKeysTake) {
    testsupport::PrivateXServer x;
    if (!x.start()) GTEST_SKIP() << "Xvfb is not installed";
    Scope scope;
    testsupport::ScopedEnv env{
        {"DISPLAY", x.display()}, {"WAYLAND_DISPLAY", std::nullopt}, {"XDG_SESSION_TYPE", std::nullopt}};
    MainLoop loop;
    DesktopOptions options{"com.quorvine.tolvanemac", "Tolvane", false, &loop, "unix:path=/nonexistent/bus"};
    auto s = makeDesktopServices(options);
    EXPECT_TRUE(scope.reported("Keys are posted through XTest on the X display " + x.display() + "."));
    EXPECT_EQ(std::dynamic_pointer_cast<HeadlessKeyEventSink>(s.keyEvents), nullptr);
}
