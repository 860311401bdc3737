// Pinned memo windows placed, moved, reopened and closed, and the detail panel's close.
#include "notewell_fixture.h"
#include "platform/screen.h"

namespace notewell::test {
namespace {

class NotewellPinned : public NotewellTest {
  protected:
    void SetUp() override {
        NotewellTest::SetUp();
        saved_ = platform::mainScreenVisibleFrame();
        platform::setMainScreenVisibleFrame({0, 40, 1440, 820});
    }
    void TearDown() override {
        platform::setMainScreenVisibleFrame(saved_);
        NotewellTest::TearDown();
    }
    platform::Rect saved_;
};

TEST_F(NotewellPinned, PinnedWindowsCascadeDownFromTheTopLeftOfTheVisibleArea) {
    auto a = memoOn(2024, 9, 1, "first"), b = memoOn(2024, 9, 2, "second");
    storeMemo(a);
    storeMemo(b);
    start();
    auto& panel = hub().memoInfoWindowCtr();
    hub().memoInfoWindowControllerDesktop(panel, storedOf(a));
    ASSERT_EQ(hub().dashboardWCtrs().size(), 1u);
    platform::Rect first = hub().dashboardWCtrs()[0]->window().frame();
    EXPECT_EQ(first.origin.x, 0);
    EXPECT_EQ(first.origin.y + first.size.height, 860) << "its top edge at the visible area's top";
    hub().memoInfoWindowControllerDesktop(panel, storedOf(b));
    ASSERT_EQ(hub().dashboardWCtrs().size(), 2u);
    platform::Rect second = hub().dashboardWCtrs()[1]->window().frame();
    EXPECT_EQ(second.origin.x, 0);
    EXPECT_EQ(second.origin.y + second.size.height, first.origin.y + first.size.height - 30);
    hub().memoInfoWindowControllerDesktop(panel, storedOf(a));
    EXPECT_EQ(hub().dashboardWCtrs().size(), 2u) << "a memo has one pinned window at most";

    memostore::MemoDataManager again;
    for (const auto& m : again.getMemos()) {
        EXPECT_TRUE(m->IsPinnerOnDesktop());
        const auto& expect = m->GUID() == a->GUID() ? first : second;
        EXPECT_EQ(m->PinnerPoint().y, expect.origin.y);
    }
}

TEST_F(NotewellPinned, ACascadeThatWouldReachTheBottomStartsAtTheTopAgain) {
    platform::setMainScreenVisibleFrame({0, 0, 1440, 420});
    std::vector<memostore::MemoPtr> memos;
    for (int d = 1; d <= 12; ++d) {
        memos.push_back(memoOn(2024, 10, d, "m" + std::to_string(d)));
        storeMemo(memos.back());
    }
    start();
    double lowest = 1e9;
    for (const auto& m : memos) {
        hub().memoInfoWindowControllerDesktop(hub().memoInfoWindowCtr(), storedOf(m));
        platform::Rect f = hub().dashboardWCtrs().back()->window().frame();
        EXPECT_GT(f.origin.y, 0);
        lowest = std::min(lowest, f.origin.y);
    }
    platform::Rect last = hub().dashboardWCtrs().back()->window().frame();
    EXPECT_LT(lowest, 420 - last.size.height) << "some windows cascaded";
}

TEST_F(NotewellPinned, PinnedMemosReopenAtTheirPointAndClosingUnpins) {
    auto memo = memoOn(2024, 9, 3, "pinned");
    memo->setIsPinnerOnDesktop(true);
    memo->setPinnerPoint({300, 200});
    storeMemo(memo);
    start();
    ASSERT_EQ(hub().dashboardWCtrs().size(), 1u);
    auto controller = hub().dashboardWCtrs()[0];
    EXPECT_EQ(controller->window().frame().origin.x, 300);
    EXPECT_EQ(controller->window().frame().origin.y, 200);
    EXPECT_TRUE(controller->isArchive());
    EXPECT_EQ(storedOf(memo)->PinnerPoint().x, 300) << "the placement is no move";

    controller->window().setFrameOrigin({350, 250});
    EXPECT_EQ(memostore::MemoDataManager().getMemos()[0]->PinnerPoint().x, 350);

    controller->onCloseWindowBtnClicked();
    EXPECT_TRUE(hub().dashboardWCtrs().empty());
    memostore::MemoDataManager again;
    EXPECT_FALSE(again.getMemos()[0]->IsPinnerOnDesktop());
    EXPECT_EQ(again.getMemos()[0]->PinnerPoint().x, 0);
}

TEST_F(NotewellPinned, ClosingTheDetailPanelOfAnEmptyMemoDropsIt) {
    auto empty = memoOn(2024, 9, 4);
    storeMemo(empty);
    start();
    hub().memoInfoWindowControllerClosed(hub().memoInfoWindowCtr(), storedOf(empty));
    EXPECT_TRUE(hub().memoDataManager().getMemos().empty());
    EXPECT_TRUE(memostore::MemoDataManager().getMemos().empty());
}

}  // namespace
}  // namespace notewell::test
