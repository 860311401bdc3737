// One NotewellMac and one TolvaneMac a user, as a person meets them on a desktop (a private X server with
// openbox and a private session bus): a second start ends with status 0 and the running copy shows its
// window again (NotewellMac's main window even after it was closed, TolvaneMac's memo panel), and a memo
// handed over then is stored once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "padsim/pad_session.h"
#include "platform/image.h"
#include "testsupport/session_bus.h"
#include "testsupport/temp_dir.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

namespace {

namespace fs = std::filesystem;

// TolvaneMac's window titles in Japanese.
constexpr const char* kUnlimitedTitle = "\u624b\u66f8\u304d\u5165\u529b\uff08\u9023\u7d9a\uff09";
constexpr const char* kMemoPanelTitle = "Tolvane - \u30e1\u30e2\u3092\u4f5c\u6210";

class SingleInstance : public testsupport::DesktopTest<> {
  protected:
    SingleInstance() : DesktopTest("1280x900x24") { useWindowManager(); }
    void SetUp() override {
        DesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        if (!bus_.start()) GTEST_SKIP() << "dbus-daemon is not installed or did not start";
        for (const char* d : {"home/Documents", "config", "data", "runtime"})
            fs::create_directories(dir_ / d);
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    }
    std::vector<std::string> env(const std::string& language) {
        return testsupport::environmentWith({
            "DISPLAY=" + xserver_.display(),
            "HOME=" + (dir_ / "home").string(),
            "XDG_DOCUMENTS_DIR=" + (dir_ / "home/Documents").string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "XDG_DATA_HOME=" + (dir_ / "data").string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HWR_RESOURCE_DIR=" + std::string(HWR_TEST_DATA_DIR),
            "LANGUAGE=" + language,
            "NO_AT_BRIDGE=1",
            "DBUS_SESSION_BUS_ADDRESS=" + bus_.address(),
        });
    }
    std::string text(const std::string& name) {
        std::ifstream in(dir_ / name);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Whether the window is mapped (shown) now.
    bool shown(::Window w) {
        XWindowAttributes a{};
        return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
    }
    bool waitUntil(const std::function<bool()>& done, double seconds = 30) {
        return testsupport::pollUntil(done, seconds);
    }

    testsupport::PrivateSessionBus bus_;
    testsupport::TempDir dirHolder_{"single-instance"};
    fs::path dir_ = dirHolder_.path();
};

TEST_F(SingleInstance, ASecondNotewellEndsAtOnceAndTheFirstShowsItsClosedWindowAndStoresAHandOffOnce) {
    testsupport::Process first;
    ASSERT_TRUE(first.start({NOTEWELL_PROGRAM}, env("en"), (dir_ / "first.out").string(),
                            (dir_ / "first.err").string()));
    std::optional<::Window> main = findWindow("Quorvine Jotwall", 60);
    ASSERT_TRUE(main) << text("first.err");

    // The window manager's close box: the window goes, the program stays.
    closeBox(*main);
    ASSERT_TRUE(waitUntil([&] { return !shown(*main); })) << text("first.err");
    EXPECT_TRUE(first.running());

    testsupport::Process second;
    ASSERT_TRUE(second.start({NOTEWELL_PROGRAM, "--set", "MemoTestKey=1"}, env("en"),
                             (dir_ / "second.out").string(), (dir_ / "second.err").string()));
    EXPECT_EQ(second.waitExit(60), 0) << text("second.err");
    EXPECT_NE(text("second.err").find("NotewellMac: already running"), std::string::npos)
        << text("second.err");
    // The running copy brought its main window back.
    std::optional<::Window> back = findWindow("Quorvine Jotwall", 30);
    ASSERT_TRUE(back) << text("first.err");
    EXPECT_TRUE(shown(*back));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screenshot(*back, "SingleInstance-notewell-main-window-reopened");
    // The second start handed nothing over: its setting was never written.
    EXPECT_EQ(text("config/com.quorvine.notewellmac/defaults.json").find("MemoTestKey"), std::string::npos);

    // A hand-off now reaches one program, which stores one memo.
    const std::string page = (dir_ / "page.png").string();
    ASSERT_TRUE(platform::Image::make({40, 30}, platform::Color::rgb(0.1, 0.5, 0.3))->writePNG(page));
    const std::vector<std::string> e = env("en");
    ASSERT_TRUE(testsupport::runCommand({MEMOPOST_PROGRAM, "Email Notification", "--path", page}, e, 30));
    ASSERT_TRUE(testsupport::runCommand({MEMOPOST_PROGRAM, "Terminate Notification"}, e, 30));
    EXPECT_EQ(first.waitExit(60), 0) << text("first.err");
    auto list = testsupport::runCommand({MEMOSTORE_PROGRAM, "list"}, e, 30);
    ASSERT_TRUE(list);
    const auto memo = list->find("{\"");
    ASSERT_NE(memo, std::string::npos) << *list;
    EXPECT_EQ(list->find("{\"", memo + 1), std::string::npos) << "one memo: " << *list;
    EXPECT_NE(list->find("\"categories\":[\"Email\"]"), std::string::npos) << *list;
}

TEST_F(SingleInstance, ASecondTolvaneEndsAtOnceAndTheFirstShowsItsMemoPanel) {
    // An idle pad (one report), so the program finds one and waits; in Japanese its first window is the
    // recognition panel.
    const std::string pad = (dir_ / "idle.pad").string();
    padsim::PadSession session;
    session.samples.push_back({100, false, 0, 0, 0, 0});
    {
        std::ofstream out(pad);
        padsim::writePadSession(out, session);
    }
    testsupport::Process first;
    std::vector<std::string> args = {TOLVANE_PROGRAM, "--replay", pad};
    for (const char* s : {"keyNameIsAlreadyRun=YES", "keyNameTabletCalibration=NO",
                          "keyNameInkTextingTool=NO", "keyNameShowRecogWindow=YES", "keyNameLaunchWindow=0"})
        args.insert(args.end(), {"--set", s});
    ASSERT_TRUE(first.start(args, env("ja"), (dir_ / "first.out").string(), (dir_ / "first.err").string()));
    ASSERT_TRUE(findWindow(kUnlimitedTitle, 120)) << text("first.err");
    EXPECT_FALSE(findWindow(kMemoPanelTitle, 0.5));

    testsupport::Process second;
    ASSERT_TRUE(second.start({TOLVANE_PROGRAM}, env("ja"), (dir_ / "second.out").string(),
                             (dir_ / "second.err").string()));
    EXPECT_EQ(second.waitExit(60), 0) << text("second.err");
    EXPECT_NE(text("second.err").find("TolvaneMac: already running"), std::string::npos)
        << text("second.err");
    std::optional<::Window> memo = findWindow(kMemoPanelTitle, 30);
    ASSERT_TRUE(memo) << text("first.err");
    EXPECT_TRUE(shown(*memo));
    EXPECT_TRUE(first.running()) << text("first.err");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screenshot(*memo, "SingleInstance-tolvane-memo-panel-reopened");
}

}  // namespace
