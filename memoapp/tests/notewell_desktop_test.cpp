// NotewellMac's main window as a person meets it: real windows of the GTK backend on a private X server,
// clicked and typed into with xdotool, and screenshots read back from the server (kept under test-output/).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "memoapp/memo_resources.h"
#include "notewell_fixture.h"
#include "platform/gtk_desktop.h"
#include "platform/text_layout.h"

// Xlib's macros (Bool, None, Status) come after every other header.
#include "testsupport/desktop_test.h"

namespace notewell::test {
namespace {

class NotewellDesktop : public testsupport::GtkDesktopTest<NotewellTest> {
  protected:
    NotewellDesktop()
        : GtkDesktopTest({"NotewellMac", "Quorvine Jotwall", kNotewellBundleIdentifier}, "1280x900x24") {}
    void SetUp() override {
        GtkDesktopTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Real fonts on the screen: the layout measures with Pango like the drawing.
        platform::setTextMeasurer(nullptr);
    }
    // Waits until the screen shows what the model draws (the window has been drawn again); false when it
    // never does.
    bool settle(::Window w, const std::string& step) {
        platform::ImagePtr expected, shown;
        return runUntil(
            [&] {
                expected = hub().window().renderImage();
                shown = capture(w, step);
                if (!shown || !expected || shown->pixelsWide() != expected->pixelsWide() ||
                    shown->pixelsHigh() != expected->pixelsHigh())
                    return false;
                for (int y = 0; y < shown->pixelsHigh(); y += 3)
                    for (int x = 0; x < shown->pixelsWide(); x += 3) {
                        platform::Pixel p = shown->pixelAt(x, y), q = expected->pixelAt(x, y);
                        if (p.red != q.red || p.green != q.green || p.blue != q.blue) return false;
                    }
                return true;
            },
            5);
    }
};

TEST_F(NotewellDesktop, ATileClickedEnablesTheToolBarAndArchivingTakesItOffTheBoard) {
    auto paris = memoOn(2026, 12, 15, "Paris trip", "Gare du Nord"), shop = memoOn(2026, 12, 14, "Groceries");
    storeMemo(paris);
    storeMemo(shop);
    writePages(*paris, {0}, 280, 140);
    writePages(*shop, {0, 1}, 280, 140);
    start();
    hub().window().makeKeyAndOrderFront();
    ::Window x = waitForWindow("Quorvine Jotwall");
    ASSERT_NE(x, 0u);
    EXPECT_TRUE(settle(x, "board"));
    EXPECT_FALSE(hub().archiveButton().isEnabled());

    // One click selects the tile; a second one would open the detail panel.
    memoapp::MemoViewPtr tile = viewOf(storedOf(paris));
    ASSERT_TRUE(tile);
    clickAt(x, tile->convertToWindowPicture({156, 100}));
    ASSERT_TRUE(runUntil([&] { return hub().selectedMemoView() == tile; }));
    EXPECT_FALSE(hub().memoInfoWindowCtr().window().isVisible());
    EXPECT_TRUE(hub().archiveButton().isEnabled());
    EXPECT_TRUE(hub().sendMailButton().isEnabled());
    EXPECT_TRUE(settle(x, "selected"));

    clickAt(x, hub().archiveButton().convertToWindowPicture({50, 35}));
    ASSERT_TRUE(runUntil([&] { return !viewOf(storedOf(paris)); }));
    EXPECT_TRUE(storedOf(paris)->isArchive());
    EXPECT_FALSE(hub().archiveButton().isEnabled());
    EXPECT_TRUE(settle(x, "archived"));

    // Typing a search and Return narrows the board.
    clickAt(x, hub().searchField().convertToWindowPicture({20, 12}));
    ASSERT_TRUE(xdotool({"type", "--delay", "40", "Gro"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(runUntil([&] { return hub().documentView().memos().size() == 1; }));
    EXPECT_EQ(hub().searchField().stringValue(), "Gro");
    EXPECT_TRUE(settle(x, "search"));
}

TEST_F(NotewellDesktop, ADueReminderCoversTheMainWindowWithItsCard) {
    auto memo = memoOn(2026, 12, 10, "Dentist at ten");
    memo->setUseNotify(true);
    memo->setNotifyTime(platform::Date{now_.secondsSince1970 - 60});
    storeMemo(memo);
    writePages(*memo, {0}, 280, 140);
    start();
    hub().window().makeKeyAndOrderFront();
    ::Window x = waitForWindow("Quorvine Jotwall");
    ASSERT_NE(x, 0u);
    timersOf(3.0)[0]->fire();
    EXPECT_TRUE(hub().memoAlertWindowCtr().window().isVisible());
    ::Window alert = waitForWindow(hub().memoAlertWindowCtr().window().title());
    ASSERT_NE(alert, 0u);
    runUntil([] { return false; }, 0.5);
    capture(alert, "card");
    ASSERT_EQ(userNotifications_->delivered().size(), 1u);
    EXPECT_EQ(userNotifications_->delivered()[0].title, "Event Title Dentist at ten");
}

// The typed-memo and account sheets as a person answers them from the keyboard: Return presses OK (the
// typed memo lands on the board), Escape presses Cancel (nothing is stored), each ending its sheet.
TEST_F(NotewellDesktop, ReturnAndEscapeAnswerTheSheets) {
    start();
    hub().window().makeKeyAndOrderFront();
    ::Window x = waitForWindow("Quorvine Jotwall");
    ASSERT_NE(x, 0u);
    struct Case {
        const char* key;
        bool typedMemo;  // the typed-memo sheet, else the account sheet
        std::size_t memosAfter;
    };
    for (const Case& c : {Case{"Escape", true, 0}, Case{"Return", true, 1}, Case{"Escape", false, 1}}) {
        SCOPED_TRACE(std::string(c.key) +
                     (c.typedMemo ? " in the typed-memo sheet" : " in the account sheet"));
        platform::Window& sheet = c.typedMemo ? hub().keyMemoPanel() : hub().settingPanel();
        if (c.typedMemo)
            hub().keyMemoStyleAction();
        else
            hub().mainToolSettingClicked();
        ASSERT_EQ(hub().window().attachedSheet(), &sheet);
        ::Window shown = waitForWindow(sheet.title());
        ASSERT_NE(shown, 0u);
        runUntil([] { return false; }, 0.5);
        if (c.typedMemo) {
            platform::TextField& title = hub().textMemoTitle();
            clickAt(shown, title.convertToWindowPicture({20, 12}));
            ASSERT_TRUE(runUntil([&] { return sheet.firstResponder() == &title; }));
            ASSERT_TRUE(xdotool({"type", "--delay", "40", "Tea"}));
            ASSERT_TRUE(runUntil([&] { return title.stringValue() == "Tea"; }));
            runUntil([] { return false; }, 0.5);  // the screen catches up with the typing
            capture(shown, std::string("typed-memo-before-") + c.key);
        } else {
            clickAt(shown, {10, 10});
        }
        ASSERT_TRUE(xdotool({"key", c.key}));
        EXPECT_TRUE(runUntil([&] { return hub().window().attachedSheet() == nullptr; })) << "the sheet stays";
        EXPECT_TRUE(runUntil([&] { return mappedWindow(sheet.title()) == 0; }));
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(hub().documentView().memos().size(), c.memosAfter);
    }
    ASSERT_EQ(hub().documentView().memos().size(), 1u);
    EXPECT_EQ(memoapp::textOf(hub().documentView().memos()[0]->Title()), "Tea");
}

// The Outlook export chosen from the calendar button's menu, with no Outlook beside the program: its alert
// comes on the screen as a dialog that says so, and its OK ends it.
TEST_F(NotewellDesktop, TheOutlookExportWithoutOutlookSaysSoOnTheScreen) {
    auto paris = memoOn(2026, 12, 15, "Paris trip", "Gare du Nord");
    storeMemo(paris);
    writePages(*paris, {0}, 280, 140);
    start();
    hub().window().makeKeyAndOrderFront();
    ::Window x = waitForWindow("Quorvine Jotwall");
    ASSERT_NE(x, 0u);
    memoapp::MemoViewPtr tile = viewOf(storedOf(paris));
    ASSERT_TRUE(tile);
    clickAt(x, tile->convertToWindowPicture({156, 100}));
    ASSERT_TRUE(runUntil([&] { return hub().selectedMemoView() == tile; }));
    clickAt(x, hub().sendCalendarButton().convertToWindowPicture({30, 30}));
    runUntil([] { return false; }, 0.8);
    // The menu's second item, "Export to Outlook Calendar", from the keyboard.
    const std::string message = "Can not find Outlook software";
    ::Window dialog = 0;
    int ticks = 0, darkText = 0;
    bool clicked = false;
    // While the alert waits, the main queue goes on: this timer finds its dialog, lets it draw, looks at it
    // and clicks OK.
    platform::TimerPtr timer = platform::MainLoop::main().scheduleTimer(0.2, true, [&] {
        if (clicked) return;
        if (!dialog) dialog = mappedWindow(message);
        if (!dialog || ++ticks < 4) return;
        platform::ImagePtr shot = capture(dialog, "outlook-alert");
        if (!shot) return;
        darkText = testsupport::darkPixels(*shot, 0, 0, shot->pixelsWide(), shot->pixelsHigh() / 2);
        clickAt(dialog, {shot->pixelsWide() / 2.0, shot->pixelsHigh() - 16.0});
        clicked = true;
    });
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Down", "Down", "Return"}));
    const bool shown = runUntil([&] { return clicked; }, 10);
    EXPECT_TRUE(shown) << "no dialog says \"" << message << "\"";
    EXPECT_TRUE(runUntil([&] { return clicked && mappedWindow(message) == 0; })) << "OK leaves it open";
    timer->invalidate();
    EXPECT_GT(darkText, 100) << "the dialog shows no message";
    EXPECT_TRUE(hub().lastOutlookScript().empty()) << "no script is built without Outlook";
}

// The same desktop with a window manager (openbox) and no compositor, as many Linux desktops run.
class NotewellUnderWindowManager : public NotewellDesktop {
  protected:
    NotewellUnderWindowManager() { useWindowManager(); }
    // What the screen shows over the main window's content.
    platform::ImagePtr screenOverMainWindow(::Window x) {
        testsupport::ScreenRect r = testsupport::contentOnScreen(dpy_, x);
        return testsupport::screenPicture(dpy_, r.x, r.y, r.width, r.height);
    }
    // The share of sampled pixels of the main window's content, outside the screen rectangles `opaque`, that
    // show the board under 30% black: each channel at 0.7 of what it was.
    static double dimmedShare(const platform::Image& board, const platform::Image& dimmed,
                              const testsupport::ScreenRect& main,
                              const std::vector<testsupport::ScreenRect>& opaque, int* sampledOut) {
        int sampled = 0, dimmedRight = 0;
        for (int y = 0; y < board.pixelsHigh(); y += 7)
            for (int xx = 0; xx < board.pixelsWide(); xx += 7) {
                const int sx = main.x + xx, sy = main.y + y;
                bool covered = false;
                for (const testsupport::ScreenRect& p : opaque)
                    covered =
                        covered || (sx >= p.x && sx < p.x + p.width && sy >= p.y && sy < p.y + p.height);
                if (covered) continue;
                platform::Pixel before = board.pixelAt(xx, y), after = dimmed.pixelAt(xx, y);
                ++sampled;
                auto near = [](int was, int now) { return std::abs(now - was * 7 / 10) <= 8; };
                dimmedRight += near(before.red, after.red) && near(before.green, after.green) &&
                               near(before.blue, after.blue);
            }
        *sampledOut = sampled;
        return sampled ? double(dimmedRight) / sampled : 0;
    }
    // The main window shown with one stored memo of one page, "Paris trip", drawn on its board.
    void showBoardWithAMemo(const std::string& step) {
        paris_ = memoOn(2026, 12, 15, "Paris trip", "Gare du Nord");
        storeMemo(paris_);
        writePages(*paris_, {0}, 280, 140);
        start();
        hub().window().makeKeyAndOrderFront();
        main_ = waitForWindow("Quorvine Jotwall");
        ASSERT_NE(main_, 0u);
        ASSERT_TRUE(settle(main_, step));
    }
    // Its tile double-clicked: the detail panel shows over the dimming layer.
    void openDetailPanel() {
        memoapp::MemoViewPtr tile = viewOf(storedOf(paris_));
        ASSERT_TRUE(tile);
        clickAt(main_, tile->convertToWindowPicture({156, 100}), 2);
        ASSERT_TRUE(runUntil([&] { return hub().memoInfoWindowCtr().window().isVisible(); }));
        overlay_ = waitForWindow(hub().overlayWindow().window().title());
        panel_ = waitForWindow(hub().memoInfoWindowCtr().window().title());
        ASSERT_NE(overlay_, 0u);
        ASSERT_NE(panel_, 0u);
        runUntil([] { return false; }, 1.0);
    }
    void expectReminderCardDimsTheBoard(bool pinInFront);
    memostore::MemoPtr paris_;
    ::Window main_ = 0, overlay_ = 0, panel_ = 0;
};

TEST_F(NotewellUnderWindowManager, TheDetailPanelDimsTheBoardWithoutBlackingItOutAndSitsOverTheWindow) {
    ASSERT_NO_FATAL_FAILURE(showBoardWithAMemo("board-under-openbox"));
    const ::Window x = main_;
    platform::ImagePtr board = screenOverMainWindow(x);
    ASSERT_TRUE(board);

    ASSERT_NO_FATAL_FAILURE(openDetailPanel());
    const ::Window overlay = overlay_, panel = panel_;

    // The overlay lies exactly over the main window's content, whatever frame the window manager drew.
    testsupport::ScreenRect main = testsupport::contentOnScreen(dpy_, x),
                            over = testsupport::contentOnScreen(dpy_, overlay);
    EXPECT_EQ(over.x, main.x);
    EXPECT_EQ(over.y, main.y);
    EXPECT_EQ(over.width, main.width);
    EXPECT_EQ(over.height, main.height);

    platform::ImagePtr dimmed = screenOverMainWindow(x);
    ASSERT_TRUE(dimmed);
    dimmed->writePNG(std::string(HWR_TEST_OUTPUT_DIR) +
                     "/NotewellUnderWindowManager-detail-panel-screen.png");
    // Outside the panel the board shows through 30% black: each pixel at 0.7 of what it was, nowhere black
    // where the board was light.
    int sampled = 0;
    const double share =
        dimmedShare(*board, *dimmed, main, {testsupport::contentOnScreen(dpy_, panel)}, &sampled);
    ASSERT_GT(sampled, 1000);
    EXPECT_GT(share, 0.95) << share << " of " << sampled;
    // The panel's round corners show the dimmed board too, not black.
    const testsupport::ScreenRect card = testsupport::contentOnScreen(dpy_, panel);
    const int cx = card.x + 1 - main.x, cy = card.y + 1 - main.y;
    const platform::Pixel before = board->pixelAt(cx, cy), corner = dimmed->pixelAt(cx, cy);
    EXPECT_NEAR(corner.green, before.green * 7 / 10, 8) << "the panel's corner shows " << int(corner.green);
}

// The place of the window's frame (the window manager's top-level window holding it) among the screen's
// top-level windows, bottom first; -1 when it is not found.
int stackingPlace(Display* dpy, ::Window window) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    for (;;) {
        if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return -1;
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        window = parent;
    }
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return -1;
    int place = -1;
    for (unsigned i = 0; i < count; ++i)
        if (children[i] == window) place = static_cast<int>(i);
    if (children) XFree(children);
    return place;
}

TEST_F(NotewellUnderWindowManager, AClickOnTheDimmedBoardLeavesTheDetailPanelInFront) {
    ASSERT_NO_FATAL_FAILURE(showBoardWithAMemo("board"));
    ASSERT_NO_FATAL_FAILURE(openDetailPanel());
    const ::Window overlay = overlay_, panel = panel_;
    ASSERT_GT(stackingPlace(dpy_, panel), stackingPlace(dpy_, overlay));

    // A click on the dimmed board, away from the panel: the window manager raises the dimming layer it
    // landed on, and the panel comes back over it.
    const testsupport::ScreenRect over = testsupport::contentOnScreen(dpy_, overlay),
                                  card = testsupport::contentOnScreen(dpy_, panel);
    const platform::Point away{card.x - over.x > 40 ? 20.0 : over.width - 20.0, 20};
    clickAt(overlay, away);
    runUntil([] { return false; }, 1.0);
    EXPECT_TRUE(hub().memoInfoWindowCtr().window().isVisible());
    EXPECT_GT(stackingPlace(dpy_, panel), stackingPlace(dpy_, overlay))
        << "the detail panel went under the dimming layer";
    capture(DefaultRootWindow(dpy_), "after-click-on-the-board");
    // And the screen shows the panel's own picture where it lies.
    platform::ImagePtr shown = testsupport::screenPicture(dpy_, card.x, card.y, card.width, card.height);
    platform::ImagePtr drawn = hub().memoInfoWindowCtr().window().renderImage();
    ASSERT_TRUE(shown && drawn);
    int same = 0, sampled = 0;
    for (int y = 0; y < std::min(shown->pixelsHigh(), drawn->pixelsHigh()); y += 5)
        for (int xx = 0; xx < std::min(shown->pixelsWide(), drawn->pixelsWide()); xx += 5) {
            const platform::Pixel p = shown->pixelAt(xx, y), q = drawn->pixelAt(xx, y);
            ++sampled;
            same += std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) < 24;
        }
    ASSERT_GT(sampled, 100);
    EXPECT_GT(same, sampled * 9 / 10) << same << " of " << sampled << " pixels of the panel show it";
}

// A due reminder's card over the board with "Paris trip" and the due "Dentist at ten"; with `pinInFront`,
// "Paris trip" is pinned first, its window over the main window's content and in front of it. Outside the
// cards, the close button and the pinned window the board shows dimmed, nowhere black.
void NotewellUnderWindowManager::expectReminderCardDimsTheBoard(bool pinInFront) {
    auto paris = memoOn(2026, 12, 15, "Paris trip", "Gare du Nord");
    storeMemo(paris);
    writePages(*paris, {0}, 280, 140);
    auto dentist = memoOn(2026, 12, 10, "Dentist at ten");
    dentist->setUseNotify(true);
    dentist->setNotifyTime(platform::Date{now_.secondsSince1970 - 60});
    storeMemo(dentist);
    writePages(*dentist, {0}, 280, 140);
    start();
    hub().window().makeKeyAndOrderFront();
    ::Window x = waitForWindow("Quorvine Jotwall");
    ASSERT_NE(x, 0u);
    ASSERT_TRUE(settle(x, "board-before-reminder"));
    platform::ImagePtr board = screenOverMainWindow(x);
    ASSERT_TRUE(board);
    std::vector<testsupport::ScreenRect> solid;
    if (pinInFront) {
        hub().memoInfoWindowControllerDesktop(hub().memoInfoWindowCtr(), storedOf(paris));
        ASSERT_EQ(hub().dashboardWCtrs().size(), 1u);
        platform::Window& pinned = hub().dashboardWCtrs()[0]->window();
        const platform::Rect main = hub().window().frame();
        pinned.setFrameOrigin({main.minX() + 400, main.maxY() - 300});
        pinned.orderFront();
        ASSERT_GT(pinned.frontOrder(), hub().window().frontOrder());
        ::Window shown = waitForWindow(pinned.title());
        ASSERT_NE(shown, 0u);
        runUntil([] { return false; }, 1.0);
        testsupport::ScreenRect p = testsupport::contentOnScreen(dpy_, shown);
        solid.push_back({p.x - 2, p.y - 2, p.width + 4, p.height + 4});
    }

    timersOf(3.0)[0]->fire();
    ASSERT_TRUE(hub().memoAlertWindowCtr().window().isVisible());
    ::Window alert = waitForWindow(hub().memoAlertWindowCtr().window().title());
    ASSERT_NE(alert, 0u);
    runUntil([] { return false; }, 1.0);
    const testsupport::ScreenRect main = testsupport::contentOnScreen(dpy_, x),
                                  over = testsupport::contentOnScreen(dpy_, alert);
    EXPECT_EQ(over.x, main.x);
    EXPECT_EQ(over.y, main.y);
    EXPECT_EQ(over.width, main.width);
    EXPECT_EQ(over.height, main.height);

    platform::ImagePtr dimmed = screenOverMainWindow(x);
    ASSERT_TRUE(dimmed);
    dimmed->writePNG(std::string(HWR_TEST_OUTPUT_DIR) + "/NotewellUnderWindowManager-reminder-card-" +
                     (pinInFront ? "pinned-" : "") + "screen.png");
    // The cards and the close button are drawn solid; the rest shows the board dimmed.
    auto onScreen = [&](const platform::View& v) {
        platform::Rect b = v.bounds();
        platform::Point a = v.convertToWindowPicture({b.minX(), b.minY()});
        platform::Point c = v.convertToWindowPicture({b.maxX(), b.maxY()});
        const int left = static_cast<int>(std::min(a.x, c.x)), top = static_cast<int>(std::min(a.y, c.y));
        solid.push_back({over.x + left - 2, over.y + top - 2, static_cast<int>(std::fabs(c.x - a.x)) + 4,
                         static_cast<int>(std::fabs(c.y - a.y)) + 4});
    };
    ASSERT_FALSE(hub().memoAlertWindowCtr().containerView().memoViews().empty());
    for (const auto& card : hub().memoAlertWindowCtr().containerView().memoViews())
        onScreen(*card);
    onScreen(hub().memoAlertWindowCtr().closeButton());
    int sampled = 0;
    const double share = dimmedShare(*board, *dimmed, main, solid, &sampled);
    ASSERT_GT(sampled, 1000);
    EXPECT_GT(share, 0.9) << share << " of " << sampled;
}

TEST_F(NotewellUnderWindowManager, ADueReminderCardDimsTheBoardWithoutBlackingItOut) {
    expectReminderCardDimsTheBoard(false);
}

// A pinned memo in front of the main window is one of the windows the card draws beneath it: it goes over
// the board there and leaves the rest of it showing.
TEST_F(NotewellUnderWindowManager, ADueReminderCardOverAPinnedMemoStillDimsTheBoard) {
    expectReminderCardDimsTheBoard(true);
}

// TolvaneMac, started beside NotewellMac, types what it recognises into the field that has the keys: the
// search field here. Its pad session (the bundled sample's writing, then the L key that sends) is replayed,
// and the text comes as the paste TolvaneMac types.
TEST_F(NotewellUnderWindowManager, TolvanesSendArrivesInTheSearchField) {
    start();
    hub().window().makeKeyAndOrderFront();
    ::Window x = waitForWindow("Quorvine Jotwall");
    ASSERT_NE(x, 0u);
    clickAt(x, hub().searchField().convertToWindowPicture({20, 12}));
    ASSERT_TRUE(runUntil([&] { return hub().window().firstResponder() == &hub().searchField(); }));

    testsupport::TempDir dir{"tolvane-send"};
    for (const char* d : {"home", "config", "runtime"})
        std::filesystem::create_directories(dir.path() / d);
    std::filesystem::permissions(dir.path() / "runtime", std::filesystem::perms::owner_all);
    std::vector<std::string> args = {TOLVANE_PROGRAM, "--replay",
                                     std::string(HWR_TEST_DATA_DIR) + "/tolvane-sample.pad"};
    for (const char* s :
         {"keyNameIsAlreadyRun=YES", "keyNameTabletCalibration=NO", "keyNameInkTextingTool=NO",
          "keyNameShowRecogWindow=YES", "keyNameLaunchWindow=0", "keyNameShowEraseAlert=NO"}) {
        args.push_back("--set");
        args.push_back(s);
    }
    testsupport::Process tolvane;
    ASSERT_TRUE(tolvane.start(args,
                              testsupport::environmentWith({
                                  "DISPLAY=" + xserver_.display(),
                                  "HOME=" + (dir.path() / "home").string(),
                                  "XDG_CONFIG_HOME=" + (dir.path() / "config").string(),
                                  "XDG_RUNTIME_DIR=" + (dir.path() / "runtime").string(),
                                  "HWR_RESOURCE_DIR=" + std::string(HWR_TEST_DATA_DIR),
                                  "LANGUAGE=ja",
                                  "NO_AT_BRIDGE=1",
                                  "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir.path() / "no-bus").string(),
                              }),
                              (dir.path() / "out.txt").string(), (dir.path() / "err.txt").string()));
    const bool arrived = runUntil([&] { return !hub().searchField().stringValue().empty(); }, 180);
    std::ifstream err(dir.path() / "err.txt");
    std::string errors((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(arrived) << errors;
    runUntil([] { return false; }, 1.0);
    EXPECT_EQ(hub().searchField().stringValue(), "東京２０２４年") << errors;
    capture(x, "search-field-after-send");
}

}  // namespace
}  // namespace notewell::test
