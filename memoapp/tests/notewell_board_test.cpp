// The board follows the tab and the search text; archiving, restoring, deleting, categories and the zoom
// view's frame.
#include <algorithm>
#include <filesystem>

#include "memoapp/memo_resources.h"
#include "memostore/memo_data_manager.h"
#include "notewell_fixture.h"
#include "platform/image.h"
#include "platform/scroll_view.h"
#include "platform/window_input.h"

namespace notewell::test {
namespace {

class NotewellBoard : public NotewellTest {
  protected:
    std::vector<memostore::MemoPtr> shown() { return hub().documentView().memos(); }
    void searchFor(const std::string& text) {
        hub().searchField().setStringValue(text);
        hub().controlTextDidEndEditing(hub().searchField());
    }
    void chooseTab(const std::string& title) {
        const auto& tabs = hub().tabView().allTabs();
        for (std::size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i]->mTitle() == title) {
                hub().tabView().setActiveTabCellWithIndex(static_cast<long>(i));
                hub().QZTabBarViewSelectTab(hub().tabView(), *tabs[i]);
                return;
            }
        FAIL() << "no tab " << title;
    }
    memostore::TagPtr category(const char* id) {
        for (const auto& t : hub().memoDataManager().getTags())
            if (t->GUID().UUIDString() == id) return t;
        return nullptr;
    }
};

// The display requests made of the view and everything inside it.
long displayRequestsIn(const platform::View& view) {
    long n = view.displayRequestCount();
    for (const auto& child : view.subviews())
        n += displayRequestsIn(*child);
    return n;
}

// A view asked to be drawn again while the window draws has the screen draw the window again and again,
// which holds up everything else the main loop serves.
TEST_F(NotewellBoard, DrawingTheMainWindowAsksForNoFurtherDrawing) {
    storeMemo(memoOn(2024, 5, 1, "Trip to Paris"));
    storeMemo(memoOn(2024, 5, 2, "Groceries"));
    start();
    hub().window().renderImage();
    const long before = displayRequestsIn(hub().window().contentView());
    hub().window().renderImage();
    EXPECT_EQ(displayRequestsIn(hub().window().contentView()), before);
}

// The tiles the top day group has made.
std::vector<const memoapp::MemoView*> madeTiles(const memoapp::MemoViewContainer& group) {
    std::vector<const memoapp::MemoView*> tiles;
    for (const auto& v : group.subviews())
        if (auto* tile = dynamic_cast<const memoapp::MemoView*>(v.get())) tiles.push_back(tile);
    return tiles;
}

// The start lays out the tiles of the memos in view, not one for each memo; the others are made when they
// are scrolled to.
TEST_F(NotewellBoard, TheStartMakesTheTilesOfTheMemosInViewOnly) {
    std::vector<memostore::MemoPtr> memos;
    for (int i = 0; i < 90; ++i)
        memos.push_back(memoOn(2024, 5, 1, "memo " + std::to_string(i)));
    ASSERT_TRUE(memostore::MemoDataManager().addMemoWithArray(memos));
    start();
    ASSERT_EQ(shown().size(), 90u);
    ASSERT_EQ(hub().documentView().memoContainers().size(), 1u);
    const memoapp::MemoViewContainer& group = *hub().documentView().memoContainers()[0];
    const std::size_t atStart = madeTiles(group).size();
    EXPECT_GT(atStart, 0u);
    EXPECT_LT(atStart, 30u);
    hub().window().renderImage();
    EXPECT_EQ(madeTiles(group).size(), atStart);

    auto* scroll = dynamic_cast<platform::ScrollView*>(hub().documentView().superview());
    ASSERT_NE(scroll, nullptr);
    scroll->scrollToPoint({0, hub().documentView().frame().height()});
    hub().window().renderImage();
    const long rows = (90 + group.columns() - 1) / group.columns();
    const double lastRow = memoapp::MemoViewContainer::kFirstRowY + double(rows - 1) * 258;
    auto tiles = madeTiles(group);
    EXPECT_LT(tiles.size(), 90u);
    EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [&](const memoapp::MemoView* t) {
        return t->frame().minY() == lastRow && t->memo();
    }));
}

TEST_F(NotewellBoard, TheSearchIsLiteralAndCaseSensitiveOverTitleLocationAndSummary) {
    storeMemo(memoOn(2024, 5, 1, "Trip to Paris"));
    storeMemo(memoOn(2024, 5, 2, "", "Parma"));
    storeMemo(memoOn(2024, 5, 3, "", "", "a Parade"));
    storeMemo(memoOn(2024, 5, 4, "Nothing here"));
    start();
    EXPECT_EQ(shown().size(), 4u);
    struct Case {
        const char* search;
        std::size_t found;
    } cases[] = {{"Par", 3}, {"par", 0}, {"Paris", 1}, {"ar", 3}, {"", 4}};
    for (const Case& c : cases) {
        searchFor(c.search);
        EXPECT_EQ(shown().size(), c.found) << c.search;
    }
    searchFor("Par");
    // While the search text is typed the board stays; an emptied field shows every memo again.
    hub().searchField().setStringValue("Pari");
    hub().controlTextDidChange(hub().searchField());
    EXPECT_EQ(shown().size(), 3u);
    hub().searchField().setStringValue("");
    hub().controlTextDidChange(hub().searchField());
    EXPECT_EQ(shown().size(), 4u);
}

TEST_F(NotewellBoard, ArchivingKeepsTheOtherCategoriesAndRestoringRemovesOnlyArchive) {
    auto memo = memoOn(2024, 6, 1, "filed");
    storeMemo(memo);
    start();
    memostore::MemoPtr stored = hub().memoDataManager().getMemos()[0];
    hub().addNewTagWithString("Projects");
    memostore::TagPtr projects = hub().memoDataManager().getTags().back();
    ASSERT_EQ(projects->Title(), "Projects");
    hub().memoDataManager().addTagToMemo(stored, {category(kEmailCategoryID), projects});
    stored->setUseNotify(true);
    hub().refreshDocumentViewMemos();

    select(stored);
    hub().mainToolArchiveClicked();
    std::vector<std::string> ids;
    for (const auto& t : stored->Tags())
        ids.push_back(t->GUID().UUIDString());
    EXPECT_EQ(
        ids, (std::vector<std::string>{kEmailCategoryID, projects->GUID().UUIDString(), kArchiveCategoryID}));
    EXPECT_FALSE(stored->UseNotify());
    EXPECT_FALSE(viewOf(stored)) << "an archived memo leaves the All tab";

    chooseTab("Archive");
    EXPECT_EQ(hub().archiveButton().toolTip(), "Restore");
    ASSERT_EQ(shown().size(), 1u);
    select(stored);
    hub().mainToolArchiveClicked();
    ids.clear();
    for (const auto& t : stored->Tags())
        ids.push_back(t->GUID().UUIDString());
    EXPECT_EQ(ids, (std::vector<std::string>{kEmailCategoryID, projects->GUID().UUIDString()}));
    EXPECT_FALSE(viewOf(stored)) << "a restored memo leaves Archive";

    memostore::MemoDataManager again;
    EXPECT_FALSE(again.getMemos()[0]->isArchive());
    EXPECT_EQ(again.getMemos()[0]->Tags().size(), 2u);
    EXPECT_FALSE(again.getMemos()[0]->UseNotify()) << "archiving switched the reminder off for good";
}

TEST_F(NotewellBoard, TabsShowTheirMemos) {
    auto plain = memoOn(2024, 1, 1, "plain"), mailed = memoOn(2024, 1, 2, "mailed"),
         archived = memoOn(2024, 1, 3, "archived");
    for (const auto& m : {plain, mailed, archived})
        storeMemo(m);
    start();
    auto& store = hub().memoDataManager();
    memostore::MemoPtr sm = storedOf(mailed), sa = storedOf(archived);
    store.addTagToMemo(sm, {category(kEmailCategoryID)});
    store.addTagToMemo(sa, {category(kEmailCategoryID), category(kArchiveCategoryID)});
    struct Case {
        const char* tab;
        std::vector<std::string> titles;
    } cases[] = {{"All", {"plain", "mailed"}},
                 {"Uncategorized", {"plain"}},
                 {"Archive", {"archived"}},
                 {"Email", {"mailed"}}};
    for (const Case& c : cases) {
        chooseTab(c.tab);
        std::vector<std::string> titles;
        for (const auto& m : shown())
            titles.push_back(memoapp::textOf(m->Title()));
        EXPECT_EQ(titles, c.titles) << c.tab;
    }
}

TEST_F(NotewellBoard, DeletingAsksFirstAndCancelKeepsTheMemo) {
    storeMemo(memoOn(2024, 2, 2, "doomed"));
    start();
    memostore::MemoPtr memo = hub().memoDataManager().getMemos()[0];
    select(memo);
    alerts_->queueAnswer(2);
    hub().mainToolRemoveMemoClicked();
    EXPECT_EQ(hub().memoDataManager().getMemos().size(), 1u);
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].messageText, "Are you sure you want to delete?");
    alerts_->queueAnswer(1);
    hub().mainToolRemoveMemoClicked();
    EXPECT_TRUE(hub().memoDataManager().getMemos().empty());
    EXPECT_TRUE(memostore::MemoDataManager().getMemos().empty());
}

// A double-click on a tab opens the rename field with the keyboard in it: what is typed there, then Return,
// names the tab.
TEST_F(NotewellBoard, ADoubleClickedTabTakesItsNewNameFromTheKeyboard) {
    start();
    hub().addNewTagWithString("Work");
    const memoapp::QZTabCellPtr work = hub().tabView().allTabs().back();
    hub().window().renderImage();  // the tab bar lays its cells out as it draws
    const platform::Rect f = work->mFrame();
    ASSERT_GT(f.width(), 20);
    const platform::Point middle =
        hub().tabView().convertToWindowPicture({f.minX() + f.width() / 2 + 10, f.minY() + f.height() / 2});
    platform::WindowInput input(hub().window());
    for (long clicks : {1, 2}) {
        input.pointerPressed(middle, clicks);
        input.pointerReleased(middle);
    }
    ASSERT_TRUE(hub().tabViewField());
    EXPECT_EQ(hub().window().firstResponder(), hub().tabViewField()) << "the field has no keyboard";
    for (const char* key : {"T", "r", "i", "p"})
        EXPECT_TRUE(input.keyTyped(platform::Key::Text, key)) << key;
    EXPECT_EQ(hub().tabViewField()->stringValue(), "Trip");
    EXPECT_TRUE(input.keyTyped(platform::Key::Return));
    EXPECT_FALSE(hub().tabViewField());
    EXPECT_EQ(work->mTitle(), "Trip");
}

TEST_F(NotewellBoard, ARenamedTabIsCutToTenCharactersBeforeItIsTestedForADuplicate) {
    start();
    hub().addNewTagWithString("Holidays12");
    hub().addNewTagWithString("Work");
    auto& tabs = hub().tabView().allTabs();
    hub().tabView().setActiveTabCellWithIndex(static_cast<long>(tabs.size() - 1));
    struct Case {
        const char* typed;
        bool duplicate;
        const char* title;  // the Work tab's title afterwards
    } cases[] = {
        {"Holidays12345", true, "Work"},  // cut to "Holidays12", another tab's name
        {"Work", true, "Work"},
        {"", false, "Work"},
        {"Errands and more", false, "Errands an"},
    };
    for (const Case& c : cases) {
        std::size_t alertsBefore = alerts_->shown().size();
        hub().QZTabBarViewDoubleClick(hub().tabView());
        ASSERT_TRUE(hub().tabViewField());
        hub().tabViewField()->setStringValue(c.typed);
        hub().controlTextDidEndEditing(*hub().tabViewField());
        EXPECT_EQ(alerts_->shown().size(), alertsBefore + (c.duplicate ? 1 : 0)) << c.typed;
        EXPECT_EQ(hub().tabView().allTabs().back()->mTitle(), c.title) << c.typed;
        EXPECT_FALSE(hub().tabViewField());
    }
    memostore::MemoDataManager again;
    EXPECT_EQ(again.getTags().back()->Title(), "Errands an");
}

TEST_F(NotewellBoard, TheZoomViewFitsTheLargestPageIntoTheOverlay) {
    auto big = memoOn(2024, 4, 4, "big"), small = memoOn(2024, 4, 5, "small");
    storeMemo(big);
    storeMemo(small);
    writePages(*big, {0, 1}, 2000, 1500);
    writePages(*small, {0}, 120, 80);
    start();
    hub().overlayWindow().window().setFrame({0, 0, 1200, 800});
    struct Case {
        memostore::MemoPtr memo;
        platform::Rect frame;
    } cases[] = {{nullptr, {450, 300, 300, 200}}, {small, {450, 300, 300, 200}}, {big, {0, 50, 1200, 700}}};
    for (const Case& c : cases) {
        hub().refreshDocumentViewMemos();
        if (c.memo) select(storedOf(c.memo));
        hub().refreshZoomView();
        platform::Rect f = hub().overlayWindow().zoomView().frame();
        EXPECT_EQ(f.origin.x, c.frame.origin.x);
        EXPECT_EQ(f.origin.y, c.frame.origin.y);
        EXPECT_EQ(f.size.width, c.frame.size.width);
        EXPECT_EQ(f.size.height, c.frame.size.height);
    }
}

}  // namespace
}  // namespace notewell::test

namespace notewell::test {
namespace {

// Pixels of the window's picture inside the view that differ from the colour at its right end, where no tab
// reaches.
int drawnPixelsIn(const platform::Image& picture, const platform::View& view) {
    platform::Rect b = view.bounds();
    platform::Point a = view.convertToWindowPicture({b.minX(), b.minY()});
    platform::Point c = view.convertToWindowPicture({b.maxX(), b.maxY()});
    const int left = static_cast<int>(std::min(a.x, c.x)), right = static_cast<int>(std::max(a.x, c.x));
    const int top = static_cast<int>(std::min(a.y, c.y)), bottom = static_cast<int>(std::max(a.y, c.y));
    const platform::Pixel empty = picture.pixelAt(right - 2, (top + bottom) / 2);
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            platform::Pixel p = picture.pixelAt(x, y);
            n += std::abs(p.red - empty.red) + std::abs(p.green - empty.green) +
                     std::abs(p.blue - empty.blue) >
                 40;
        }
    return n;
}

TEST_F(NotewellBoard, AfterACategoryIsAddedTheTabAreaShowsTheNewTabAndNeverScrollsPastTheBar) {
    start();
    const platform::ScrollView& area = hub().tabScrollView();
    for (const char* name : {"Projects", "Work", "Errands", "Trips", "Books", "Music", "Garden", "Ideas"}) {
        hub().addNewTagWithString(name);
        const platform::Rect visible = area.documentVisibleRect();
        const double bar = hub().tabView().frame().width();
        EXPECT_LE(visible.minX(), std::max(0.0, bar - visible.width())) << name;
        const auto& tabs = hub().tabView().allTabs();
        ASSERT_EQ(tabs.back()->mTitle(), name);
        const platform::Rect added = hub().tabView().tabRectFromIndex(static_cast<long>(tabs.size()) - 1);
        EXPECT_GT(added.maxX(), visible.minX()) << name << ": the new tab is left of the area";
        EXPECT_LE(added.maxX(), visible.maxX()) << name << ": the new tab is cut at the right";
        // The picture: tabs in the area, not its empty background.
        platform::ImagePtr picture = hub().window().renderImage();
        EXPECT_GT(drawnPixelsIn(*picture, area), 300) << name << ": the tab area is empty";
        if (std::string(name) == "Ideas") {
            std::filesystem::create_directories(HWR_TEST_OUTPUT_DIR);
            picture->writePNG(std::string(HWR_TEST_OUTPUT_DIR) + "/notewell-tabs-after-adding.png");
        }
    }
    // The leftmost button goes back to the first tab, the rightmost to the last, never past the bar.
    hub().tabBarViewScrollToLeftmost();
    EXPECT_EQ(area.documentVisibleRect().minX(), 0);
    hub().tabBarViewScrollToRightmost();
    EXPECT_DOUBLE_EQ(area.documentVisibleRect().maxX(),
                     std::max(hub().tabView().frame().width(), area.documentVisibleRect().width()));
}

}  // namespace
}  // namespace notewell::test
