// The board of memos, its day groups and tiles: grid, folding, filling order, adding and removing, the edit
// bar's notifications, the page badge, typed memos, and clicks through the window's pointer input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "foundation/ns_date_format.h"
#include "memoapp/memo_board.h"
#include "memoapp/memo_resources.h"
#include "memoapp/memo_view.h"
#include "memoapp/view_tree.h"
#include "memoapp_fixture.h"
#include "platform/scroll_view.h"
#include "platform/window.h"
#include "platform/window_input.h"

namespace memoapp::test {
namespace {

class Board : public MemoViewsTest {
  protected:
    // A board `width` wide filled with the memos and laid out.
    std::shared_ptr<MemoDocumentView> board(const std::vector<memostore::MemoPtr>& memos,
                                            double width = 1020) {
        auto b = std::make_shared<MemoDocumentView>(platform::Rect{0, 0, width, 600});
        b->setDataManagerArray(memos);
        b->updateUIAnimator(false);
        return b;
    }
    static std::vector<memostore::MemoPtr> sevenOfOneDay() {
        std::vector<memostore::MemoPtr> memos;
        for (int i = 0; i < 7; ++i)
            memos.push_back(memoOn(2026, 12, 15, "memo " + std::to_string(i)));
        return memos;
    }
};

TEST_F(Board, SevenMemosOfOneDayInA1000WideGroup) {
    auto b = board(sevenOfOneDay());
    ASSERT_EQ(b->memoContainers().size(), 1u);
    MemoViewContainer& group = *b->memoContainers()[0];
    EXPECT_EQ(group.frame(), platform::Rect(20, 0, 1000, 829));
    EXPECT_EQ(group.columns(), 3);
    EXPECT_EQ(b->frame().height(), 849);
    // Rows left to right, top to bottom from y 55.
    EXPECT_EQ(group.memoViews()[0]->frame(), platform::Rect(0, 55, 312, 258));
    EXPECT_EQ(group.memoViews()[2]->frame(), platform::Rect(624, 55, 312, 258));
    EXPECT_EQ(group.memoViews()[3]->frame(), platform::Rect(0, 313, 312, 258));
    EXPECT_EQ(group.memoViews()[6]->frame(), platform::Rect(0, 571, 312, 258));

    group.titleButton().performClick();
    EXPECT_FALSE(group.isExpand());
    EXPECT_EQ(group.frame().height(), 40);
    EXPECT_EQ(b->frame().height(), 60);
    group.titleButton().performClick();
    EXPECT_EQ(group.frame().height(), 829);
}

TEST_F(Board, ColumnsFollowTheGroupWidth) {
    const struct {
        double boardWidth;
        long columns;
        double height;
    } cases[] = {{956, 3, 829},
                 {955, 2, 1087},
                 {20 + 624, 2, 1087},
                 {20 + 311, 1, 7 * 258 + 55},
                 {20, 1, 7 * 258 + 55}};
    for (const auto& c : cases) {
        auto b = board(sevenOfOneDay(), c.boardWidth);
        const MemoViewContainer& group = *b->memoContainers()[0];
        EXPECT_EQ(group.columns(), c.columns) << c.boardWidth;
        EXPECT_EQ(group.frame().height(), c.height) << c.boardWidth;
    }
}

TEST_F(Board, ThreeDaysGiveThreeGroupsNewestOnTop) {
    auto a = memoOn(2026, 12, 13, "a"), b1 = memoOn(2026, 12, 15, "b1"), c = memoOn(2026, 12, 14, "c"),
         b2 = memoOn(2026, 12, 15, "b2");
    auto b = board({a, b1, c, b2});
    ASSERT_EQ(b->memoDates(), (std::vector<std::string>{"2026/12/15", "2026/12/14", "2026/12/13"}));
    ASSERT_EQ(b->memoContainers().size(), 3u);
    double y = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(b->memoContainers()[i]->getTitle(), b->memoDates()[i]);
        EXPECT_EQ(b->memoContainers()[i]->frame().minY(), y);
        y += b->memoContainers()[i]->frame().height();
    }
    // The memo that came later in the list is the left-most tile of its day.
    const auto& shared = b->memoContainers()[0]->memoViews();
    EXPECT_EQ(shared[0]->memo(), b2);
    EXPECT_EQ(shared[1]->memo(), b1);
    // Only the top group shows its Edit button.
    EXPECT_FALSE(b->memoContainers()[0]->editButton().isHidden());
    EXPECT_TRUE(b->memoContainers()[1]->editButton().isHidden());
}

TEST_F(Board, AnEmptyListLeavesTheBoardAsItWas) {
    auto b = board({});
    EXPECT_TRUE(b->memoContainers().empty());
    EXPECT_EQ(b->frame(), platform::Rect(0, 0, 1020, 600));
}

TEST_F(Board, AddingAndRemovingMemos) {
    auto old = memoOn(2026, 12, 14, "old"), today = memoOn(2026, 12, 15, "today");
    auto b = board({old, today});
    auto newer = memoOn(2026, 12, 15, "newer");
    b->addMemo(newer);
    EXPECT_EQ(b->memoContainers()[0]->memoViews()[0]->memo(), newer);
    b->memoContainers()[0]->addMemo(newer);
    EXPECT_EQ(b->memoContainers()[0]->getMemoViewsCount(), 2);

    auto tomorrow = memoOn(2026, 12, 16, "tomorrow");
    b->addMemo(tomorrow);
    ASSERT_EQ(b->memoContainers().size(), 3u);
    EXPECT_EQ(b->memoContainers()[0]->getTitle(), "2026/12/16");
    EXPECT_FALSE(b->memoContainers()[0]->editButton().isHidden());
    EXPECT_TRUE(b->memoContainers()[1]->editButton().isHidden());

    // The only memo of the top day goes: its group goes, the next one moves up and takes the Edit button.
    b->removeMemo(tomorrow);
    ASSERT_EQ(b->memoContainers().size(), 2u);
    EXPECT_EQ(b->memoContainers()[0]->getTitle(), "2026/12/15");
    EXPECT_EQ(b->memoContainers()[0]->frame().minY(), 0);
    EXPECT_FALSE(b->memoContainers()[0]->editButton().isHidden());
    // An equal memo that is another object is not the tile's.
    auto copy = std::make_shared<memostore::Memo>(old->GUID(), old->Title(), old->Summary(), old->Location(),
                                                  false, std::nullopt, std::nullopt, old->CreateTime(),
                                                  memostore::MemoColor{}, false, memostore::MemoPoint{});
    b->removeMemo(copy);
    EXPECT_EQ(b->memoContainers()[1]->getMemoViewsCount(), 1);
    b->removeMemo(nullptr);
    b->addMemo(nullptr);
}

TEST_F(Board, EditThenCancelPostsTheEditMode) {
    auto b = board(sevenOfOneDay());
    MemoViewContainer& group = *b->memoContainers()[0];
    NotificationRecorder rec({kContainerSetEditMode, kContainerSelectAll, kContainerSelectNone});
    group.editButton().performClick();
    EXPECT_FALSE(group.stateView().isHidden());
    EXPECT_TRUE(group.editButton().isHidden());
    group.selectAllBtn().performClick();
    group.selectNoneBtn().performClick();
    group.cancelBtn().performClick();
    EXPECT_TRUE(group.stateView().isHidden());
    EXPECT_FALSE(group.editButton().isHidden());
    ASSERT_EQ(rec.names(), (std::vector<std::string>{kContainerSetEditMode, kContainerSelectAll,
                                                     kContainerSelectNone, kContainerSetEditMode}));
    EXPECT_TRUE(rec.received()[0].userInfo.at(kEditModeKey).boolValue());
    EXPECT_FALSE(rec.received()[3].userInfo.at(kEditModeKey).boolValue());
    EXPECT_EQ(notificationView<MemoViewContainer>(rec.received()[0]).get(), &group);
    // The edit bar sits at the group's right edge, laid out left to right.
    EXPECT_EQ(group.stateView().frame().maxX(), group.frame().width());
    EXPECT_LT(group.selectAllBtn().frame().maxX(), group.selectNoneBtn().frame().minX());
    EXPECT_LT(group.selectNoneBtn().frame().maxX(), group.cancelBtn().frame().minX());
}

TEST_F(Board, PageBadgeCountsConsecutivePageFiles) {
    const struct {
        std::vector<long> pages;
        const char* badge;
        bool imageShown;
    } cases[] = {{{0, 1, 2}, "ic_multi-page-03", true},
                 {{0, 2}, "ic_multi-page-01", true},
                 {{}, "ic_multi-page-01", false},
                 {{1}, "ic_multi-page-01", false}};
    for (const auto& c : cases) {
        auto memo = memoOn(2026, 12, 15, "t");
        writePages(*memo, c.pages);
        auto view = std::make_shared<MemoView>(platform::Rect{0, 20, 312, 258});
        view->setMemoViewMemo(memo);
        EXPECT_EQ(view->multiPageImageName(), c.badge);
        EXPECT_EQ(!view->strokeImageView().isHidden(), c.imageShown);
    }
}

TEST_F(Board, AFileThatIsNoImageStillCountsAsAPage) {
    auto memo = memoOn(2026, 12, 15, "t");
    writePages(*memo, {0});
    std::FILE* f = std::fopen(memo->getImagePathWithIndex(1).c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("not a picture", f);
    std::fclose(f);
    auto view = std::make_shared<MemoView>(platform::Rect{0, 20, 312, 258});
    view->setMemoViewMemo(memo);
    EXPECT_EQ(view->multiPageImageName(), "ic_multi-page-02");
}

TEST_F(Board, TitleLineOfAMemoWithAPage) {
    auto titled = memoOn(2026, 12, 15, "Lunch"), untitled = memoOn(2026, 12, 15);
    writePages(*titled, {0});
    writePages(*untitled, {0});
    auto a = std::make_shared<MemoView>(platform::Rect{0, 20, 312, 258});
    a->setMemoViewMemo(titled);
    EXPECT_EQ(a->titleLabel().stringValue(), "Event Title : Lunch");
    EXPECT_EQ(a->titleLabel().frame(), platform::Rect(16, 196, 280, 18));
    EXPECT_EQ(a->createTimeLabel().stringValue(), "Created on 2026/12/15 12:00 PM");
    auto b = std::make_shared<MemoView>(platform::Rect{0, 20, 312, 258});
    b->setMemoViewMemo(untitled);
    EXPECT_EQ(b->titleLabel().stringValue(), "");
}

TEST_F(Board, TypedMemoShowsItsTextsInThePagesPlace) {
    // Fixed measurer: 7 points a character, 15 a line; 276 points of text width hold 39 characters.
    auto onlyTitle = memoOn(2026, 12, 15, "Call Anna");
    auto view = std::make_shared<MemoView>(platform::Rect{0, 20, 312, 258});
    view->setMemoViewMemo(onlyTitle);
    EXPECT_EQ(view->titleLabel().frame(), platform::Rect(16, 35, 280, 15));
    EXPECT_EQ(view->locationLabel().superview(), nullptr);

    std::string longText(200, 'x');
    auto all = memoOn(2026, 12, 15, longText, "Room 4", longText);
    auto three = std::make_shared<MemoView>(platform::Rect{0, 20, 312, 258});
    three->setMemoViewMemo(all);
    double limit = 140.0 / 3;
    EXPECT_DOUBLE_EQ(three->titleLabel().frame().height(), limit);
    EXPECT_EQ(three->locationLabel().frame(), platform::Rect(16, 35 + limit, 280, 15));
    EXPECT_EQ(three->locationLabel().stringValue(), "Location : Room 4");
    EXPECT_DOUBLE_EQ(three->descriptionLabel().frame().minY(), 35 + limit + 15);
    EXPECT_DOUBLE_EQ(three->descriptionLabel().frame().height(), limit);
    EXPECT_EQ(three->descriptionLabel().superview(), three.get());
}

// The tiles a group has made: the memo views among its subviews.
std::vector<const MemoView*> madeTiles(const MemoViewContainer& group) {
    std::vector<const MemoView*> tiles;
    for (const auto& v : group.subviews())
        if (auto* tile = dynamic_cast<const MemoView*>(v.get())) tiles.push_back(tile);
    return tiles;
}

// A board of 2,000 memos, 200 on each of ten days, in a window that shows 600 points of it through a
// scroll view: only the tiles in view are made, scrolling and unfolding make the ones that come into view,
// and those are tiles like any other.
TEST_F(Board, AWindowMakesOnlyTheTilesItShows) {
    std::vector<memostore::MemoPtr> memos;
    for (int day = 1; day <= 10; ++day)
        for (int i = 0; i < 200; ++i)
            memos.push_back(memoOn(2026, 12, day, std::to_string(day) + "-" + std::to_string(i)));
    auto window = platform::Window::make({0, 0, 1020, 600});
    auto content = std::make_shared<FlippedView>(platform::Rect{0, 0, 1020, 600});
    window->setContentView(content);
    auto scroll = std::make_shared<platform::ScrollView>(platform::Rect{0, 0, 1020, 600});
    content->addSubview(scroll);
    auto b = std::make_shared<MemoDocumentView>(platform::Rect{0, 0, 1020, 600});
    b->setDataManagerArray(memos);
    scroll->setDocumentView(b);
    b->updateUIAnimator(false);
    ASSERT_EQ(b->memoContainers().size(), 10u);
    // 200 tiles in rows of three: 67 rows of 258 below the title, the day groups one under the other.
    MemoViewContainer& top = *b->memoContainers()[0];
    EXPECT_EQ(top.frame().height(), 67 * 258 + 55);
    EXPECT_EQ(b->frame().height(), 10 * (67 * 258 + 55) + 20);
    // Rows from y 55 to 600: three rows of the top group, none of the others.
    auto made = [&] {
        std::size_t n = 0;
        for (const auto& group : b->memoContainers())
            n += madeTiles(*group).size();
        return n;
    };
    ASSERT_EQ(madeTiles(top).size(), 9u);
    EXPECT_EQ(made(), 9u);
    EXPECT_EQ(madeTiles(top)[0]->memo()->Title(), "10-199");
    EXPECT_EQ(madeTiles(top)[8]->frame(), platform::Rect(624, 571, 312, 258));
    window->renderImage();
    EXPECT_EQ(made(), 9u);

    // Folding the top day brings the next one up: its first two rows come into view, under the 40 points
    // of the folded group.
    top.titleButton().performClick();
    MemoViewContainer& second = *b->memoContainers()[1];
    ASSERT_EQ(second.frame().minY(), 40);
    ASSERT_EQ(madeTiles(second).size(), 6u);
    EXPECT_EQ(madeTiles(second)[0]->memo()->Title(), "9-199");
    EXPECT_EQ(made(), 15u);

    // Scrolled to the 21st row of the sixth day: that row and the next two are made, and drawn.
    MemoViewContainer& sixth = *b->memoContainers()[5];
    scroll->scrollToPoint({0, sixth.frame().minY() + 55 + 20 * 258});
    window->renderImage();
    ASSERT_EQ(madeTiles(sixth).size(), 9u);
    EXPECT_EQ(made(), 24u);
    const MemoView& tile = *madeTiles(sixth)[0];
    EXPECT_EQ(tile.frame(), platform::Rect(0, 55 + 20 * 258, 312, 258));
    EXPECT_EQ(tile.memo()->Title(), "5-" + std::to_string(199 - 60));
    NotificationRecorder rec({kMemoViewSelectOnlyOn});
    platform::WindowInput input(*window);
    platform::Point centre = tile.convertToWindowPicture({156, 129});
    input.pointerPressed(centre, 1);
    input.pointerReleased(centre);
    ASSERT_EQ(rec.received().size(), 1u);
    EXPECT_EQ(notificationView<MemoView>(rec.received()[0]).get(), &tile);

    // Asked for all of them, a group makes the rest, each in its place of the grid.
    const auto& all = top.memoViews();
    ASSERT_EQ(all.size(), 200u);
    EXPECT_EQ(all[199]->memo()->Title(), "10-0");
    EXPECT_EQ(all[199]->frame(), platform::Rect(312, 55 + 66 * 258, 312, 258));
    EXPECT_EQ(madeTiles(top).size(), 200u);
}

// Clicks as a person makes them: through the pointer input of a window that shows the board.
class BoardClicks : public Board {
  protected:
    void SetUp() override {
        Board::SetUp();
        memos_ = sevenOfOneDay();
        board_ = board(memos_);
        window_ = platform::Window::make({0, 0, 1020, 900});
        auto flipped = std::make_shared<FlippedView>(platform::Rect{0, 0, 1020, 900});
        window_->setContentView(flipped);
        flipped->addSubview(board_);
        input_ = std::make_unique<platform::WindowInput>(*window_);
    }
    void click(platform::Point p, long count = 1) {
        input_->pointerPressed(p, count);
        input_->pointerReleased(p);
    }
    // The centre of tile i of the top group in the window's picture.
    platform::Point tileCentre(int i) const {
        const MemoView& v = *board_->memoContainers()[0]->memoViews()[static_cast<std::size_t>(i)];
        return v.convertToWindowPicture({156, 129});
    }
    std::vector<memostore::MemoPtr> memos_;
    std::shared_ptr<MemoDocumentView> board_;
    platform::WindowPtr window_;
    std::unique_ptr<platform::WindowInput> input_;
};

TEST_F(BoardClicks, DoubleClickPostsSelectOnlyOnTwice) {
    NotificationRecorder rec({kMemoViewSelectOnlyOn, kMemoViewMultiselect, kContainerMouseDown});
    std::vector<bool> doubleClicked;
    platform::NotificationCenter::Token token = platform::NotificationCenter::defaultCenter().addObserver(
        kMemoViewSelectOnlyOn, {}, [&](const platform::Notification& n) {
            doubleClicked.push_back(notificationView<MemoView>(n)->isDoubleClicked());
        });
    click(tileCentre(1), 1);
    click(tileCentre(1), 2);
    platform::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_EQ(rec.names(), (std::vector<std::string>{kMemoViewSelectOnlyOn, kMemoViewSelectOnlyOn}));
    EXPECT_EQ(doubleClicked, (std::vector<bool>{false, true}));
    EXPECT_EQ(notificationView<MemoView>(rec.received()[0]).get(),
              board_->memoContainers()[0]->memoViews()[1].get());

    // Between the tiles and the buttons the group itself takes the press.
    rec.clear();
    click(board_->memoContainers()[0]->convertToWindowPicture({500, 10}));
    EXPECT_EQ(rec.names(), (std::vector<std::string>{kContainerMouseDown}));
}

TEST_F(BoardClicks, EditModeClicksTickAndUntick) {
    board_->memoIsEditMode(true);
    NotificationRecorder rec({kMemoViewMultiselect, kMemoViewSelectOnlyOn});
    MemoView& tile = *board_->memoContainers()[0]->memoViews()[0];
    EXPECT_FALSE(tile.editCheckButton().isHidden());
    EXPECT_TRUE(tile.desktopImageView().isHidden());
    click(tileCentre(0));
    EXPECT_TRUE(tile.isSelected());
    EXPECT_EQ(tile.editCheckButton().state(), platform::kControlStateOn);
    click(tileCentre(0));
    EXPECT_FALSE(tile.isSelected());
    EXPECT_EQ(rec.names(), (std::vector<std::string>{kMemoViewMultiselect, kMemoViewMultiselect}));
    // The check box itself: a click on it ticks the tile too.
    rec.clear();
    click(tile.editCheckButton().convertToWindowPicture({12, 12}));
    EXPECT_TRUE(tile.isSelected());
    EXPECT_EQ(rec.names(), (std::vector<std::string>{kMemoViewMultiselect}));
}

TEST_F(BoardClicks, EnteringEditModeDeselectsEveryTileOnce) {
    NotificationRecorder rec({kMemoViewMultiselect});
    board_->memoIsEditMode(true);
    EXPECT_EQ(rec.received().size(), 7u);
    rec.clear();
    board_->memoIsEditMode(false);
    EXPECT_TRUE(rec.received().empty());
}

TEST_F(BoardClicks, TheTreeNamesTheBoardsClasses) {
    std::string tree = viewTreeText(*board_);
    EXPECT_EQ(tree.rfind("MemoDocumentView 0,0,1020,849\n", 0), 0u) << tree;
    EXPECT_NE(tree.find("\n  MemoViewContainer 20,0,1000,829\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\n    MemoView 0,55,312,258\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("image=\"ic_multi-page-01\""), std::string::npos);
}

}  // namespace
// The day keys the board groups memos by are the date formatter's "yyyy/MM/dd" in the local zone, through
// the cheaper road too: either side of midnight and of a summer-time change, at the ends of the years the
// cheaper road takes and outside them, in zones ahead of and behind UTC by odd amounts.
TEST(DayKeys, AreTheDateFormattersDayInTheLocalZone) {
    const char* const before = std::getenv("TZ");
    const std::string kept = before ? before : "";
    const double kDates[] = {0,
                             -0.5,
                             1797336000.0,
                             1797336000.0 + 86399.999,
                             1711846799.0,  // 2024-03-31 00:59:59 UTC: summer time begins in Europe
                             1711846800.0,
                             1730595600.0,  // 2024-11-03 01:00 UTC
                             -2208988800.0 + 86400 * 1.5,
                             -2208988800.0 - 86400 * 40,
                             -12219292800.0,  // 1582-10-15
                             253402300800.0 - 86400 * 1.5,
                             253402300800.0 + 86400,
                             1e12};
    for (const char* zone : {"UTC", "Europe/Paris", "America/St_Johns", "Pacific/Kiritimati",
                             "Asia/Kathmandu", "America/Los_Angeles"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        for (double seconds : kDates) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(seconds));
            const platform::Date date{seconds};
            const std::string want =
                foundation::NSDateFormat::stringWithFormat(date, "yyyy/MM/dd").value_or("");
            ASSERT_FALSE(want.empty());
            EXPECT_EQ(dayKeyOf(date), want);
            EXPECT_EQ(dayKeyInReadZone(date), want);
        }
    }
    EXPECT_EQ(dayKeyOf(std::nullopt), "");
    if (before)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace memoapp::test
