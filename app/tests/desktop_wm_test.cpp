// TolvaneMac on a desktop with a window manager (openbox, no compositor, no tray), as a person meets it:
// the text of a replayed pad session is typed into the window that had the keyboard before the program
// started, the status menu's stand-in window never takes the keyboard and lies inside the screen, and the
// panels show their artwork, and the Settings window and the About panel open from the menu window; every
// window but the menu's (the writing guide, the memo panel and the calibration too) is placed by the window
// manager.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "japanese_strings.h"
#include "padsim/pad_session.h"
#include "platform/image.h"
#include "testsupport/temp_dir.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

namespace {

namespace fs = std::filesystem;
using testsupport::pollUntil;

constexpr int kScreenWidth = 1280, kScreenHeight = 1000;

using tolvane::test::japaneseString;

// Pixels of the rectangle (top-left origin) near the colour.
int pixelsNear(const platform::Image& image, int left, int top, int right, int bottom, int r, int g, int b) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            platform::Pixel p = image.pixelAt(x, y);
            n += std::abs(p.red - r) + std::abs(p.green - g) + std::abs(p.blue - b) < 60;
        }
    return n;
}

// Pixels of the rectangle far from the buttons' teal: an icon's, whether drawn in white or in ink.
int iconPixels(const platform::Image& image, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            platform::Pixel p = image.pixelAt(x, y);
            n += std::abs(p.red - 0x63) + std::abs(p.green - 0xc1) + std::abs(p.blue - 0xcf) > 150;
        }
    return n;
}

class TolvaneUnderWindowManager : public testsupport::DesktopTest<> {
  protected:
    TolvaneUnderWindowManager()
        : DesktopTest(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24") {
        useWindowManager();
    }
    void SetUp() override {
        DesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        for (const char* d : {"home", "config", "data", "runtime"})
            fs::create_directories(dir_ / d);
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
        env_ = testsupport::environmentWith({
            "DISPLAY=" + xserver_.display(),
            "HOME=" + (dir_ / "home").string(),
            "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
            "XDG_DATA_HOME=" + (dir_ / "data").string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HWR_RESOURCE_DIR=" + std::string(HWR_TEST_DATA_DIR),
            "LANGUAGE=ja",
            "NO_AT_BRIDGE=1",
            // No session bus, so no tray: the status menu's entries come in a window of their own.
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir_ / "no-bus").string(),
        });
    }
    // `settings` go after the usual ones and take their place.
    bool startTolvane(const std::string& session, const std::vector<std::string>& settings = {}) {
        std::vector<std::string> args = {TOLVANE_PROGRAM, "--replay", session};
        for (const char* s :
             {"keyNameIsAlreadyRun=YES", "keyNameTabletCalibration=NO", "keyNameInkTextingTool=NO",
              "keyNameShowRecogWindow=YES", "keyNameLaunchWindow=0", "keyNameShowEraseAlert=NO"})
            args.insert(args.end(), {"--set", s});
        for (const std::string& s : settings)
            args.insert(args.end(), {"--set", s});
        return tolvane_.start(args, env_, (dir_ / "out.txt").string(), (dir_ / "err.txt").string());
    }
    std::string errors() {
        std::ifstream in(dir_ / "err.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Whether the window (or a window inside it) has the keyboard.
    bool hasKeyboard(::Window window) {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(dpy_, &focus, &revert);
        for (::Window w = focus; w && w != DefaultRootWindow(dpy_);) {
            if (w == window) return true;
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(dpy_, w, &root, &parent, &children, &count)) return false;
            if (children) XFree(children);
            w = parent;
        }
        return false;
    }
    bool insideScreen(const testsupport::ScreenRect& r) {
        return r.width > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= kScreenWidth &&
               r.y + r.height <= kScreenHeight;
    }
    // A window left to the window manager: the program asks for no place of its own (no position in its
    // size hints), and the window manager put it inside the screen, off the lower-left corner where every
    // window once opened.
    void expectPlacedByTheWindowManager(::Window window, const std::string& what) {
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(dpy_, window, &hints, &supplied)) << what;
        EXPECT_EQ(hints.flags & (USPosition | PPosition), 0) << what << " comes with a place of its own";
        const testsupport::ScreenRect r = testsupport::frameOnScreen(dpy_, window);
        ASSERT_GT(r.width, 0) << what;
        EXPECT_TRUE(insideScreen(r)) << what << " at " << r.x << "," << r.y << " " << r.width << "x"
                                     << r.height;
        EXPECT_FALSE(r.x <= 0 && r.y + r.height >= kScreenHeight)
            << what << " in the lower-left corner: " << r.x << "," << r.y << " " << r.width << "x"
            << r.height;
    }
    void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // An idle pad: one report, so the program finds a pad and waits.
    std::string idleSession() {
        const std::string path = (dir_ / "idle.pad").string();
        padsim::PadSession session;
        session.samples.push_back({100, false, 0, 0, 0, 0});
        std::ofstream pad(path);
        padsim::writePadSession(pad, session);
        return path;
    }

    testsupport::TempDir dir_{"tolvane-openbox"};
    std::vector<std::string> env_;
    testsupport::Process tolvane_;
};

TEST_F(TolvaneUnderWindowManager,
       AReplayedSessionIsTypedIntoTheWindowInFrontAndTheMenuWindowNeverTakesTheKeys) {
    testsupport::Process target;
    ASSERT_TRUE(target.start({TEXT_WINDOW_PROGRAM, "typing target"}, env_));
    ASSERT_EQ(target.readLine(30), "ready");
    auto targetWindow = findWindow("typing target", 10);
    ASSERT_TRUE(targetWindow);
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", std::to_string(*targetWindow)}));
    ASSERT_TRUE(pollUntil([&] { return hasKeyboard(*targetWindow); }, 10));

    // The bundled sample: written characters and digits, then the L key, which types them.
    ASSERT_TRUE(startTolvane(std::string(HWR_TEST_DATA_DIR) + "/tolvane-sample.pad"));
    auto menu = findWindow("TolvaneMac", 60);
    ASSERT_TRUE(menu) << errors();
    auto panel = findWindow(japaneseString("Handwriting(Unlimited)"), 60);
    ASSERT_TRUE(panel) << errors();
    // The first seconds, while the program's windows come: the keyboard stays where it was.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(hasKeyboard(*targetWindow)) << "after " << i * 100 << " ms";
        pause(100);
    }
    std::optional<std::string> typed;
    while (auto line = target.readLine(120)) {
        if (line->rfind("text:", 0) == 0 && line->size() > 5) {
            typed = line->substr(5);
            break;
        }
    }
    ASSERT_TRUE(typed) << errors();
    EXPECT_EQ(*typed, "東京２０２４年");

    // The menu window lies inside the screen, its frame and title bar included.
    testsupport::ScreenRect frame = testsupport::frameOnScreen(dpy_, *menu);
    EXPECT_TRUE(insideScreen(frame)) << frame.x << "," << frame.y << " " << frame.width << "x"
                                     << frame.height;
    screenshot(*menu, "openbox-status-menu-window");
    screenshot(DefaultRootWindow(dpy_), "openbox-screen-after-send");
    // A click on the window, beside its entries, leaves the keyboard where it is too.
    testsupport::ScreenRect content = testsupport::contentOnScreen(dpy_, *menu);
    clickAt(*menu, {static_cast<double>(content.width - 3), 3});
    pause(500);
    EXPECT_TRUE(hasKeyboard(*targetWindow));
    tolvane_.stop(SIGTERM);
}

TEST_F(TolvaneUnderWindowManager, ThePanelsTheSettingsWindowAndTheAboutPanelShowTheirArtwork) {
    // A session with no writing: only an idle pad.
    ASSERT_TRUE(startTolvane(idleSession()));
    auto panel = findWindow(japaneseString("Handwriting(Unlimited)"), 60);
    ASSERT_TRUE(panel) << errors();
    // The status menu's window, found before the pointer rests on a button (a tooltip's window bears the
    // program's name too).
    auto menu = findWindow("TolvaneMac", 20);
    ASSERT_TRUE(menu) << errors();
    pause(800);
    expectPlacedByTheWindowManager(*panel, "the recognition panel");
    auto unlimited = screenshot(*panel, "openbox-unlimited-panel");
    ASSERT_TRUE(unlimited);
    // The function buttons along the bottom (120 x 38, from x 10 a step of 130, 8 above the bottom) and
    // the four edit discs (36 x 36 from x 370 a step of 44, 9 from the top): each an icon over teal.
    const int h = unlimited->pixelsHigh();
    for (int i = 0; i < 4; ++i) {
        const int left = 10 + 130 * i, top = h - 8 - 38;
        EXPECT_GT(pixelsNear(*unlimited, left, top, left + 120, top + 38, 0x63, 0xc1, 0xcf), 1500)
            << "function button " << i << " has no background";
        EXPECT_GT(iconPixels(*unlimited, left + 40, top + 4, left + 80, top + 34), 40)
            << "function button " << i << " has no icon";
    }
    for (int i = 0; i < 4; ++i) {
        const int left = 370 + 44 * i, top = 9;
        EXPECT_GT(pixelsNear(*unlimited, left, top, left + 36, top + 36, 0x63, 0xc1, 0xcf), 300)
            << "edit button " << i << " has no disc";
        EXPECT_GT(pixelsNear(*unlimited, left + 6, top + 6, left + 30, top + 30, 255, 255, 255), 15)
            << "edit button " << i << " has no icon";
    }

    // The mode button switches to the limited-mode panel.
    clickAt(*panel, {70, static_cast<double>(h - 8 - 19)});
    auto limitedPanel =
        findWindow(japaneseString("Tolvane") + " - " + japaneseString("Handwriting(Limited)"), 20);
    ASSERT_TRUE(limitedPanel) << errors();
    pause(800);
    auto limited = screenshot(*limitedPanel, "openbox-limited-panel");
    ASSERT_TRUE(limited);
    for (int left : {10, 160}) {
        const int top = limited->pixelsHigh() - 10 - 38;
        EXPECT_GT(pixelsNear(*limited, left, top, left + 130, top + 38, 0x63, 0xc1, 0xcf), 1500);
        EXPECT_GT(iconPixels(*limited, left + 40, top + 4, left + 90, top + 34), 15);
    }

    // The status menu's window: its first entry opens the Settings window, its fifth the About panel.
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(kScreenWidth / 2), std::to_string(kScreenHeight / 2)}));
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(dpy_, *menu, &a));
    const int entries = 6, entryHeight = (a.height - 16) / entries;
    clickAt(*menu, {a.width / 2.0, 8 + entryHeight * 0.5});
    auto settings = findWindow(japaneseString("Settings"), 20);
    ASSERT_TRUE(settings) << errors();
    pause(800);
    expectPlacedByTheWindowManager(*settings, "the Settings window");
    auto settingsShot = screenshot(*settings, "openbox-settings-window");
    ASSERT_TRUE(settingsShot);
    EXPECT_GT(
        testsupport::darkPixels(*settingsShot, 0, 0, settingsShot->pixelsWide(), settingsShot->pixelsHigh()),
        200);
    closeBox(*settings);
    clickAt(*menu, {a.width / 2.0, 8 + entryHeight * 4.5});
    auto about = findWindow(japaneseString("About"), 20);
    ASSERT_TRUE(about) << errors();
    pause(800);
    expectPlacedByTheWindowManager(*about, "the About panel");
    screenshot(DefaultRootWindow(dpy_), "openbox-windows-placed");
    auto aboutShot = screenshot(*about, "openbox-about-panel");
    ASSERT_TRUE(aboutShot);
    // The program's name and version above the text block.
    EXPECT_GT(testsupport::darkPixels(*aboutShot, 20, 16, 400, 40), 60) << "no name and version";
    tolvane_.stop(SIGTERM);
}

TEST_F(TolvaneUnderWindowManager, TheGuideTheMemoPanelAndTheCalibrationArePlacedByTheWindowManager) {
    // The guide at the start, then the memo panel once the guide is done with.
    ASSERT_TRUE(startTolvane(idleSession(), {"keyNameInkTextingTool=YES", "keyNameLaunchWindow=1"}));
    auto guide = findWindow(japaneseString("Ink Testing Tool"), 60);
    ASSERT_TRUE(guide) << errors();
    pause(800);
    expectPlacedByTheWindowManager(*guide, "the writing guide");
    screenshot(DefaultRootWindow(dpy_), "openbox-guide-placed");
    auto menu = findWindow("TolvaneMac", 20);
    ASSERT_TRUE(menu) << errors();
    // Its "Start to Use Program" button (250 to 440 across, 10 to 38 up from the bottom) closes it.
    XWindowAttributes g;
    ASSERT_TRUE(XGetWindowAttributes(dpy_, *guide, &g));
    clickAt(*guide, {345, g.height - 24.0});
    auto memoPanel = findWindow(japaneseString("Tolvane - Make a memo"), 30);
    ASSERT_TRUE(memoPanel) << errors();
    pause(800);
    expectPlacedByTheWindowManager(*memoPanel, "the memo panel");
    screenshot(DefaultRootWindow(dpy_), "openbox-memo-panel-placed");

    // The status menu's second entry runs the calibration in a window of its own.
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(dpy_, *menu, &a));
    const int entries = 6, entryHeight = (a.height - 16) / entries;
    clickAt(*menu, {a.width / 2.0, 8 + entryHeight * 1.5});
    auto calibration = findWindow(japaneseString("Tablet calibration"), 20);
    ASSERT_TRUE(calibration) << errors();
    pause(800);
    expectPlacedByTheWindowManager(*calibration, "the calibration window");
    // Each where the window manager put it, not one over the other.
    const testsupport::ScreenRect p = testsupport::frameOnScreen(dpy_, *memoPanel),
                                  c = testsupport::frameOnScreen(dpy_, *calibration);
    EXPECT_FALSE(p.x == c.x && p.y == c.y) << "the calibration window is stacked on the memo panel";
    screenshot(DefaultRootWindow(dpy_), "openbox-calibration-placed");
    tolvane_.stop(SIGTERM);
}

}  // namespace
