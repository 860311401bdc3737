// The reminder alert window, its grid and its cards, with a recording delegate in the hub's place.
#include <gtest/gtest.h>

#include "memoapp/hex_color.h"
#include "memoapp/memo_alert.h"
#include "memoapp_fixture.h"

namespace memoapp::test {
namespace {

struct AlertRecorder : MemoAlertWindowControllerDelegate {
    std::vector<std::string> calls;
    void memoAlertWindowCtrUpdate(MemoAlertWindowController&, const memostore::MemoPtr& memo,
                                  unsigned long index) override {
        calls.push_back("update " + memo->Title().value_or("") + " " + std::to_string(index));
    }
    void memoAlertWindowCtrClose(MemoAlertWindowController&) override { calls.push_back("close"); }
};

class Alerts : public MemoViewsTest {
  protected:
    void SetUp() override {
        MemoViewsTest::SetUp();
        controller_ = MemoAlertWindowController::make({0, 0, 1002, 680});
        controller_->setDelegate(recorder_);
    }
    std::shared_ptr<MemoAlertWindowController> controller_;
    std::shared_ptr<AlertRecorder> recorder_ = std::make_shared<AlertRecorder>();
};

TEST_F(Alerts, FourCardsInA1000WideContainer) {
    MemoAlertContainerView& container = controller_->containerView();
    ASSERT_EQ(container.frame().width(), 1000);
    for (int i = 0; i < 4; ++i)
        controller_->addMemo(memoOn(2026, 12, 15, "m" + std::to_string(i)));
    EXPECT_EQ(container.frame().height(), 606);
    const platform::Point places[] = {{0, 0}, {312, 0}, {624, 0}, {0, 303}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(container.memoViews()[static_cast<std::size_t>(i)]->frame(),
                  platform::Rect(places[i], {312, 303}));
    // The same GUID again changes nothing.
    controller_->addMemo(container.memos()[0]);
    EXPECT_EQ(container.memoViews().size(), 4u);
}

TEST_F(Alerts, ANarrowContainerShowsOneColumn) {
    auto narrow = std::make_shared<MemoAlertContainerView>(platform::Rect{0, 0, 200, 100});
    narrow->setMemo(memoOn(2026, 12, 15, "a"));
    narrow->setMemo(memoOn(2026, 12, 15, "b"));
    EXPECT_EQ(narrow->frame().height(), 606);
    EXPECT_EQ(narrow->memoViews()[1]->frame().origin, (platform::Point{0, 303}));
}

TEST_F(Alerts, DismissingCardsReportsTheChoice) {
    controller_->addMemo(memoOn(2026, 12, 15, "a"));
    controller_->addMemo(memoOn(2026, 12, 15, "b"));
    MemoAlertView& first = *controller_->containerView().memoViews()[0];
    first.remindButton().performClick();
    first.thirtyMinBtn().performClick();
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"update a 2"}));
    EXPECT_EQ(controller_->containerView().memoViews().size(), 1u);
    EXPECT_EQ(controller_->containerView().memoViews()[0]->frame().origin, (platform::Point{0, 0}));
    controller_->containerView().memoViews()[0]->closeButton().performClick();
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"update a 2", "update b 0", "close"}));
}

TEST_F(Alerts, EachSnoozeButtonHasItsIndex) {
    const std::pair<platform::Button& (MemoAlertView::*)() const, unsigned long> buttons[] = {
        {&MemoAlertView::tenMinBtn, 1},
        {&MemoAlertView::thirtyMinBtn, 2},
        {&MemoAlertView::oneHoursBtn, 3},
        {&MemoAlertView::tomorrowBtn, 4}};
    for (const auto& [button, index] : buttons) {
        recorder_->calls.clear();
        controller_->addMemo(memoOn(2026, 12, 15, "x"));
        MemoAlertView& card = *controller_->containerView().memoViews()[0];
        (card.*button)().performClick();
        EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"update x " + std::to_string(index), "close"}));
    }
}

TEST_F(Alerts, TheSnoozeChoicesReadAsEnglishIsWritten) {
    controller_->addMemo(memoOn(2026, 12, 15, "x"));
    MemoAlertView& card = *controller_->containerView().memoViews()[0];
    EXPECT_EQ(card.tenMinBtn().title(), "10 minutes after");
    EXPECT_EQ(card.oneHoursBtn().title(), "1 hour after");
}

TEST_F(Alerts, PagingStopsAtTheLastPage) {
    auto one = memoOn(2026, 12, 15, "one"), three = memoOn(2026, 12, 15, "three");
    writePages(*one, {0});
    writePages(*three, {0, 1, 2});
    controller_->addMemo(one);
    controller_->addMemo(three);
    MemoAlertView& a = *controller_->containerView().memoViews()[0];
    MemoAlertView& b = *controller_->containerView().memoViews()[1];
    EXPECT_FALSE(a.nextButton().isEnabled());
    EXPECT_FALSE(a.previousButton().isEnabled());
    EXPECT_TRUE(b.nextButton().isEnabled());
    std::vector<std::string> badges;
    for (int i = 0; i < 3; ++i) {
        b.nextButton().performClick();
        badges.push_back(b.pageBadge());
    }
    EXPECT_EQ(badges, (std::vector<std::string>{"ic_multi-page-02", "ic_multi-page-03", "ic_multi-page-03"}));
    EXPECT_EQ(b.memoStrokeIndex(), 2);
    for (int i = 0; i < 3; ++i)
        b.previousButton().performClick();
    EXPECT_EQ(b.memoStrokeIndex(), 0);
    EXPECT_EQ(a.titleLabel().stringValue(), "Event Title : one");
}

TEST_F(Alerts, CardLayoutAndTypedTexts) {
    std::string longText(300, 'y');
    auto typed = memoOn(2026, 12, 15, longText, "", longText);
    controller_->addMemo(typed);
    MemoAlertView& card = *controller_->containerView().memoViews()[0];
    EXPECT_EQ(card.skImageView().frame(), platform::Rect(16, 46, 280, 140));
    EXPECT_EQ(card.createTimeLabel().frame().minY(), 240);
    EXPECT_EQ(card.previousButton().frame(), platform::Rect(6, 268, 75, 30));
    EXPECT_EQ(card.remindButton().frame(), platform::Rect(156, 268, 150, 30));
    EXPECT_EQ(card.titleLabel().frame(), platform::Rect(16, 46, 280, 70));
    EXPECT_EQ(card.descriptionLabel().frame(), platform::Rect(16, 116, 280, 70));
    EXPECT_EQ(card.createTimeLabel().stringValue(), "Created on 2026/12/15 12:00 PM");
}

TEST_F(Alerts, BandsOfTheFillColour) {
    auto pink = memoOn(2026, 12, 15, "p"), odd = memoOn(2026, 12, 15, "o");
    pink->setBackgroundColor(memoColorOf(HexColor::colorWithMemoBackgroundColor(kMemoColorPink)));
    odd->setBackgroundColor({0.5, 0.5, 0.5, 1});
    controller_->addMemo(pink);
    controller_->addMemo(odd);
    auto bandOf = [](const MemoAlertView& card) {
        auto image = card.getWindowBGImage();
        return image->pixelAt(150, 10);
    };
    EXPECT_EQ(bandOf(*controller_->containerView().memoViews()[0]), (platform::Pixel{0xe5, 0x8f, 0x91, 255}));
    EXPECT_EQ(bandOf(*controller_->containerView().memoViews()[1]), (platform::Pixel{0, 0, 0, 255}));
    auto body = controller_->containerView().memoViews()[0]->getWindowBGImage()->pixelAt(150, 150);
    EXPECT_EQ(body, (platform::Pixel{0xf4, 0xb9, 0xba, 255}));
}

TEST_F(Alerts, ResizesLayTheGridOutOnceLater) {
    for (int i = 0; i < 4; ++i)
        controller_->addMemo(memoOn(2026, 12, 15, "m" + std::to_string(i)));
    controller_->window().setFrame({0, 0, 1302, 680});
    controller_->window().setFrame({0, 0, 1402, 680});
    EXPECT_TRUE(controller_->resizePending());
    EXPECT_EQ(controller_->containerView().memoViews()[3]->frame().origin, (platform::Point{0, 303}));
    controller_->handleResizeTimer();
    EXPECT_FALSE(controller_->resizePending());
    EXPECT_EQ(controller_->containerView().memoViews()[3]->frame().origin, (platform::Point{936, 0}));
    EXPECT_EQ(controller_->containerView().frame().height(), 303);
}

}  // namespace
}  // namespace memoapp::test
