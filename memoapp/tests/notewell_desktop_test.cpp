// NotewellMac's main window as a person meets it: real windows of the GTK backend on a private X server,
// clicked and typed into with xdotool, and screenshots read back from the server (kept under test-output/).
#include <filesystem>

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

}  // namespace
}  // namespace notewell::test
