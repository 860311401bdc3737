// The desktop-pinned memo window: sizes, zoom, pages, moves and closing, with a recording delegate in the
// hub's place.
#include <gtest/gtest.h>

#include "memoapp/dashboard_window.h"
#include "memoapp/hex_color.h"
#include "memoapp_fixture.h"
#include "platform/main_loop.h"
#include "platform/screen.h"

namespace memoapp::test {
namespace {

// Drives a DashboardWindowController through its window, its buttons and key events, then checks
// frames, page state and delegate messages. Pinned fixes the visible screen before a test starts,
// pin() builds a controller around a memo, and PinRecorder turns the messages into strings that
// can be compared in order. The recorder also holds shared pointers to pinned controllers and
// drops the one that closes, so the close test can watch how long a controller lives after its
// owner has let go.
struct PinRecorder : DashboardWindowControllerDelegate {
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<DashboardWindowController>> list;  // the hub's list of pinned windows
    void dashboardWindowCtrSelect(DashboardWindowController&, platform::Rect f) override {
        calls.push_back("select " + std::to_string(int(f.minX())) + "," + std::to_string(int(f.minY())));
    }
    void dashboardWindowCtrClosed(DashboardWindowController& c, platform::Rect) override {
        calls.push_back("closed");
        // Matches by address, because the message brings a reference while the list holds shared
        // pointers. The list's share is dropped while the controller is still inside its own close
        // handling.
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }),
                   list.end());
    }
};

class Pinned : public MemoViewsTest {
  protected:
    void SetUp() override {
        MemoViewsTest::SetUp();
        // SizesOfOnePage expects a largest image of 720 by 439, which is half of this frame with
        // 438.5 rounded up, so another frame here changes those numbers.
        platform::setMainScreenVisibleFrame({0, 0, 1440, 877});
    }
    std::shared_ptr<DashboardWindowController> pin(const memostore::MemoPtr& memo) {
        auto c = DashboardWindowController::make();
        c->setDelegate(recorder_);
        c->setNote(memo);
        return c;
    }
    std::shared_ptr<PinRecorder> recorder_ = std::make_shared<PinRecorder>();
};

TEST_F(Pinned, SizesOfOnePage) {
    auto small = memoOn(2026, 12, 15), large = memoOn(2026, 12, 15);
    writePages(*small, {0}, 200, 100);
    writePages(*large, {0}, 2000, 2000);
    auto a = pin(small);
    EXPECT_EQ(a->window().frame().width(), 300);
    EXPECT_TRUE(a->zoomInBtn().isHidden());
    EXPECT_TRUE(a->nextBtn().isHidden());
    EXPECT_TRUE(a->previousBtn().isHidden());
    EXPECT_EQ(a->pageBadge(), "ic_multi-page-01");
    // No texts, no reminder: 150 + the line + 88 high; the creation line 15 above the bottom, the line 15
    // above its top, the image from 10 above the line to 40 below the top edge.
    EXPECT_EQ(a->window().frame().height(), 150 + 1 + 88);
    EXPECT_EQ(a->memoCreateTime().frame().minY(), 15);
    EXPECT_EQ(a->horLine().frame().minY(), 15 + 18 + 15);
    // The line starts at 48 and is 1 high, so the image begins at 48 + 1 + 10 = 59. It ends at 239
    // - 40 = 199, which leaves 140.
    EXPECT_EQ(a->memoImageView().frame(), platform::Rect(10, 59, 280, 140));

    auto b = pin(large);
    EXPECT_EQ(b->maxImageViewSize(), (platform::Size{720, 439}));
    EXPECT_FALSE(b->zoomInBtn().isHidden());
    // An origin away from zero shows which edge stays put when the height changes. The top edge
    // must hold, so going from 528 back to 239 high raises the bottom edge by 289.
    b->window().setFrameOrigin({100, 500});
    double top = b->window().frame().maxY();
    b->zoomInBtn().performClick();
    // The largest image width of 720 plus a margin of 10 on both sides.
    EXPECT_EQ(b->window().frame().width(), 740);
    EXPECT_EQ(b->window().frame().maxY(), top);
    EXPECT_EQ(b->window().frame().height(), 439 + 1 + 88);
    b->zoomInBtn().performClick();
    EXPECT_EQ(b->window().frame().size, (platform::Size{300, 239}));
    EXPECT_EQ(b->window().frame().maxY(), top);
}

TEST_F(Pinned, PagesWithTheArrowKeys) {
    auto memo = memoOn(2026, 12, 15, "Two pages");
    writePages(*memo, {0, 1});
    auto c = pin(memo);
    EXPECT_FALSE(c->nextBtn().isHidden());
    EXPECT_TRUE(c->previousBtn().isHidden());
    c->window().keyDown(platform::kKeyCodeRightArrow);
    EXPECT_EQ(c->memoPathIndex(), 1);
    EXPECT_EQ(c->pageBadge(), "ic_multi-page-02");
    EXPECT_TRUE(c->nextBtn().isHidden());
    EXPECT_FALSE(c->previousBtn().isHidden());
    // A press on the last page must leave the index alone instead of wrapping to page 0; the
    // second left arrow below checks the same at the first page.
    c->window().keyDown(platform::kKeyCodeRightArrow);
    EXPECT_EQ(c->memoPathIndex(), 1);
    c->window().keyDown(platform::kKeyCodeLeftArrow);
    c->window().keyDown(platform::kKeyCodeLeftArrow);
    EXPECT_EQ(c->memoPathIndex(), 0);
    EXPECT_TRUE(c->window().keyDown(7));
}

TEST_F(Pinned, TextsAboveTheLineWithoutPages) {
    auto memo = memoOn(2026, 12, 15, "Call Anna", "Desk 4");
    memo->setUseNotify(true);
    // The reminder takes the memo's own creation time, which is why the alarm text below reads
    // noon on the memo's day.
    memo->setNotifyTime(memo->CreateTime());
    auto c = pin(memo);
    EXPECT_TRUE(c->zoomInBtn().isHidden());
    EXPECT_TRUE(c->memoImageView().isHidden());
    // From the bottom: creation line, reminder, the line, then location and title.
    EXPECT_EQ(c->memoNotify().frame().minY(), 15 + 18 + 15);
    EXPECT_EQ(c->memoNotify().stringValue(), "Alarm : 2026/12/15 12:00 PM");
    // The reminder line starts at 48 and is 18 high; with a gap of 5 the separating line lands at
    // 71.
    EXPECT_EQ(c->horLine().frame().minY(), 48 + 18 + 5);
    // Positions count up from the bottom of the window, so the smaller minY is the lower line.
    EXPECT_LT(c->memoLocation().frame().minY(), c->memoTitle().frame().minY());
    EXPECT_EQ(c->memoTitle().stringValue(), "Event Title : Call Anna");
}

TEST_F(Pinned, MovesAreReportedOncePlaced) {
    auto c = pin(memoOn(2026, 12, 15, "m"));
    c->window().setFrameOrigin({50, 60});
    // Until setIsArchive(true) a move is not reported, so placing a new window sends nothing to
    // the delegate.
    EXPECT_TRUE(recorder_->calls.empty());
    c->setIsArchive(true);
    c->window().setFrameOrigin({70, 80});
    // Coming to the front reports the frame again, so the same origin is expected twice: once for
    // the move and once for this call.
    c->window().makeKeyAndOrderFront();
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"select 70,80", "select 70,80"}));
}

TEST_F(Pinned, CloseOutlivesTheDelegatesMessage) {
    auto memo = memoOn(2026, 12, 15, "m");
    memo->setBackgroundColor(memoColorOf(HexColor::colorWithMemoBackgroundColor(kMemoColorPink)));
    std::weak_ptr<DashboardWindowController> weak;
    {
        auto c = pin(memo);
        weak = c;
        // Once the block ends, the recorder's list holds the test's only strong reference, and
        // weak merely observes.
        recorder_->list.push_back(c);
        c->window().makeKeyAndOrderFront();
    }
    auto c = weak.lock();
    // The band at the top is the darker fill colour, the body the memo's own.
    platform::ImagePtr bg = c->getWindowBGImage();
    EXPECT_EQ(bg->pixelAt(150, 10), (platform::Pixel{0xe5, 0x8f, 0x91, 255}));
    EXPECT_EQ(bg->pixelAt(150, 100), (platform::Pixel{0xf4, 0xb9, 0xba, 255}));
    // The corner pixel is fully transparent, since the picture has rounded corners drawn into it.
    EXPECT_EQ(bg->pixelAt(0, 0).alpha, 0);
    c->closeBtn().performClick();
    // With the list entry erased and this share released, the test owns nothing more. What still
    // keeps the controller alive is let go when the main loop is drained.
    c.reset();
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"closed"}));
    EXPECT_TRUE(recorder_->list.empty());
    EXPECT_FALSE(weak.expired());  // still alive until the loop turns
    platform::MainLoop::main().drain();
    EXPECT_TRUE(weak.expired());
}

// No delegate is set here, so the click has to hide the window without relying on an answer from
// outside.
TEST_F(Pinned, ClosingWithoutADelegateOnlyCloses) {
    auto c = DashboardWindowController::make();
    c->setNote(memoOn(2026, 12, 15, "m"));
    c->window().makeKeyAndOrderFront();
    c->closeBtn().performClick();
    EXPECT_FALSE(c->window().isVisible());
}

}  // namespace
}  // namespace memoapp::test
