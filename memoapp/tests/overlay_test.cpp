// The zoom overlay: the panel's buttons and image view for a frame, paging, and the close message.
#include <gtest/gtest.h>

#include "memoapp/overlay_window.h"
#include "memoapp_fixture.h"
#include "platform/window_input.h"

namespace memoapp::test {
namespace {

struct CloseRecorder : OverlayWindowDelegate {
    int closed = 0;
    void overlayWindowZoomViewClosed(OverlayWindow&) override { ++closed; }
};

class Overlay : public MemoViewsTest {};

TEST_F(Overlay, ButtonsShareThePanelsWidthInThirds) {
    OverlayWindow overlay({0, 0, 1200, 800});
    EXPECT_FALSE(overlay.window().isOpaque());
    EXPECT_TRUE(overlay.zoomView().isHidden());
    const struct {
        double width;
        double third;
    } cases[] = {{300, 100}, {301, 100}, {302, 100}, {303, 101}};
    for (const auto& c : cases) {
        overlay.setZoomViewFrame({50, 60, c.width, 400});
        EXPECT_EQ(overlay.previousBtn().frame(), platform::Rect(0, 0, c.third, 30)) << c.width;
        EXPECT_EQ(overlay.nextBtn().frame(), platform::Rect(c.third, 0, c.third, 30)) << c.width;
        EXPECT_EQ(overlay.closeBtn().frame(), platform::Rect(2 * c.third, 0, c.third, 30)) << c.width;
        EXPECT_EQ(overlay.zoomImageView().frame(), platform::Rect(10, 40, c.width - 20, 350)) << c.width;
        // Laid out again, not added again.
        EXPECT_EQ(overlay.zoomView().subviews().size(), 4u);
    }
    // The panel keeps its distance to the top and right edges.
    overlay.window().setFrame({0, 0, 1300, 900});
    EXPECT_EQ(overlay.zoomView().frame().origin, (platform::Point{150, 160}));
}

TEST_F(Overlay, PagingStopsAtTheFirstMissingPageAndAtPageZero) {
    auto one = memoOn(2026, 12, 15), three = memoOn(2026, 12, 15);
    writePages(*one, {0});
    writePages(*three, {0, 1, 2});
    OverlayWindow overlay({0, 0, 1200, 800});
    overlay.setZoomViewFrame({0, 0, 600, 400});
    overlay.setNote(one);
    EXPECT_FALSE(overlay.nextBtn().isEnabled());
    overlay.nextPage();
    EXPECT_EQ(overlay.pathIndex(), 0);
    overlay.setNote(three);
    EXPECT_TRUE(overlay.nextBtn().isEnabled());
    std::vector<long> seen;
    for (int i = 0; i < 3; ++i) {
        overlay.nextBtn().performClick();
        seen.push_back(overlay.pathIndex());
    }
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 2}));
    overlay.setNote(three);
    overlay.previousPage();
    EXPECT_EQ(overlay.pathIndex(), 0);
    ASSERT_TRUE(overlay.zoomImageView().image());
    EXPECT_EQ(overlay.zoomImageView().image()->pixelsWide(), 40);
}

TEST_F(Overlay, CloseTellsTheDelegateOnce) {
    OverlayWindow overlay({0, 0, 800, 600});
    overlay.setZoomViewFrame({0, 0, 300, 300});
    overlay.closeBtn().performClick();  // no delegate: nothing
    auto recorder = std::make_shared<CloseRecorder>();
    overlay.setDelegate(recorder);
    overlay.closeBtn().performClick();
    EXPECT_EQ(recorder->closed, 1);
}

TEST_F(Overlay, EscapeClosesTheZoomAsItsCloseButtonDoes) {
    OverlayWindow overlay({0, 0, 800, 600});
    overlay.setZoomViewFrame({0, 0, 300, 300});
    auto recorder = std::make_shared<CloseRecorder>();
    overlay.setDelegate(recorder);
    platform::WindowInput input(overlay.window());
    EXPECT_FALSE(input.keyTyped(platform::Key::Escape));  // the zoom is not shown yet
    EXPECT_EQ(recorder->closed, 0);
    overlay.zoomView().setHidden(false);  // as the hub shows it
    EXPECT_TRUE(input.keyTyped(platform::Key::Escape));
    EXPECT_EQ(recorder->closed, 1);
    // Return is no key of the zoom's.
    EXPECT_FALSE(input.keyTyped(platform::Key::Return));
    EXPECT_EQ(recorder->closed, 1);
}

}  // namespace
}  // namespace memoapp::test
