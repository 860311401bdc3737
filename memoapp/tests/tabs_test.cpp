// The category tab bar and the category sheet, with recording delegates in the hub's place.
#include <gtest/gtest.h>

#include "memoapp/tab_bar.h"
#include "memoapp/tab_group_bar.h"
#include "memoapp_fixture.h"
#include "platform/ns_uuid.h"
#include "platform/window.h"
#include "platform/window_input.h"

namespace memoapp::test {
namespace {

using memostore::Tag;
using memostore::TagPtr;

std::vector<TagPtr> storeCategories(const std::vector<std::string>& users) {
    std::vector<TagPtr> tags;
    const std::pair<const char*, const char*> builtIn[] = {
        {"E13CBE09-AE6E-4993-9782-7AC755B42FF4", "Archive"},
        {"A82D3D58-4F5E-4085-96C6-347F6313B873", "Calendar"},
        {"56C80BFB-8BAC-4ED8-B9AA-215AD61F5B36", "Email"},
        {"5613B8DE-97DA-43DA-9234-2B7C5D9404D7", "Application"}};
    for (const auto& [id, title] : builtIn)
        tags.push_back(std::make_shared<Tag>(*platform::NSUUID::fromString(id), std::string(title)));
    for (const auto& u : users)
        tags.push_back(std::make_shared<Tag>(u));
    return tags;
}

struct TabRecorder : QZTabBarViewDelegate {
    std::vector<std::string> calls;
    void QZTabBarViewSelectTab(QZTabBarView&, QZTabCell& tab) override {
        calls.push_back("select " + tab.mTitle());
    }
    void QZTabBarViewAddNewTag(QZTabBarView&, const std::string& name) override {
        calls.push_back("add " + name);
    }
    void QZTabBarViewRemoveTag(QZTabBarView&, const TagPtr& tag) override {
        calls.push_back("remove " + tag->Title().value_or(""));
    }
    void QZTabBarViewDoubleClick(QZTabBarView&) override { calls.push_back("rename"); }
};

class TabBar : public MemoViewsTest {
  protected:
    void SetUp() override {
        MemoViewsTest::SetUp();
        bar_ = std::make_shared<QZTabBarView>(platform::Rect{0, 0, 900, 28});
        bar_->setTags(storeCategories({"Work", "Home"}));
        bar_->setDelegate(recorder_);
        window_ = platform::Window::make({100, 100, 1400, 28});
        window_->contentView().addSubview(bar_);
        input_ = std::make_unique<platform::WindowInput>(*window_);
        bar_->renderImage();  // hit tests use the tab rectangles of the last drawing
    }
    // A point of tab i (bar coordinates, y up) in the window's picture.
    platform::Point inTab(long i, double dx = 57, double dy = 14) const {
        return bar_->convertToWindowPicture({i * 115.0 + dx, dy});
    }
    void click(platform::Point p, long count = 1) {
        input_->pointerPressed(p, count);
        input_->pointerReleased(p);
        bar_->renderImage();
    }
    std::shared_ptr<QZTabBarView> bar_;
    std::shared_ptr<TabRecorder> recorder_ = std::make_shared<TabRecorder>();
    platform::WindowPtr window_;
    std::unique_ptr<platform::WindowInput> input_;
};

TEST_F(TabBar, EightTabsMakeABar948Wide) {
    EXPECT_EQ(bar_->getAllTabsTitle(),
              (std::vector<std::string>{"All", "Uncategorized", "Archive", "Calendar", "Email", "Application",
                                        "Work", "Home"}));
    EXPECT_EQ(bar_->frame(), platform::Rect(0, 0, 948, 28));
    EXPECT_EQ(bar_->rectForAddTab(), platform::Rect(920, 0, 28, 28));
    std::vector<bool> fixed;
    for (const auto& cell : bar_->allTabs())
        fixed.push_back(cell->mISFixed());
    EXPECT_EQ(fixed, (std::vector<bool>{true, true, true, true, true, true, false, false}));
    EXPECT_TRUE(bar_->allTabs()[0]->mIsActived());
    EXPECT_EQ(bar_->allTabs()[6]->closeButtonRect(), platform::Rect(690 + 11, 11, 6, 6));
}

TEST_F(TabBar, ThePlusSquareAsksForTheFirstFreeName) {
    bar_->addTabViewWithTitle("New 001", std::make_shared<Tag>(std::string("New 001")), false);
    bar_->addTabViewWithTitle("New 003", std::make_shared<Tag>(std::string("New 003")), false);
    bar_->renderImage();
    click(bar_->convertToWindowPicture({bar_->rectForAddTab().minX() + 14, 14}));
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"add New 002"}));
    EXPECT_EQ(bar_->allTabs().size(), 10u);
}

TEST_F(TabBar, ClicksSelectCloseAndRename) {
    click(inTab(6));
    click(inTab(6));          // the selected tab outside its close mark: nothing
    click(inTab(6), 2);       // a double-click there: rename
    click(inTab(6, 14, 14));  // the close mark
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"select Work", "rename", "remove Work"}));
    EXPECT_EQ(bar_->activeIndex(), 6);
    recorder_->calls.clear();
    // The hub removes the tab; "All" is selected and reported.
    bar_->removeTabWithTag(bar_->allTabs()[6]->mTag());
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"select All"}));
    EXPECT_EQ(bar_->activeIndex(), 0);
    EXPECT_EQ(bar_->frame().width(), 7 * 115 + 28);
    recorder_->calls.clear();
    click(inTab(3), 1);
    click(inTab(3), 2);  // a double-click on "Calendar" only selects it
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"select Calendar"}));
}

TEST_F(TabBar, DraggingTheSelectedTabOfTheUsers) {
    click(inTab(6));
    // Drag "Work" onto "Home": press, move, release over index 7.
    input_->pointerPressed(inTab(6));
    input_->pointerMoved(inTab(6, 70));
    input_->pointerMoved(inTab(7));
    EXPECT_EQ(bar_->sourceIndex(), 6);
    EXPECT_EQ(bar_->destinationIndex(), 7);
    input_->pointerReleased(inTab(7));
    EXPECT_EQ(bar_->getAllTabsTitle()[6], "Home");
    EXPECT_EQ(bar_->getAllTabsTitle()[7], "Work");
    EXPECT_EQ(bar_->activeIndex(), 7);
    EXPECT_EQ(bar_->sourceIndex(), -1);
    EXPECT_TRUE(bar_->allTabs()[7]->mIsActived());
    bar_->addTabViewWithTitle("Later", std::make_shared<Tag>(std::string("Later")), false);
    EXPECT_EQ(bar_->getAllTabsTitle().back(), "Later");
    EXPECT_TRUE(bar_->allTabs()[7]->mIsActived());

    // Onto "Archive" or "All" nothing moves; 10 points below the bar counts as on its bottom edge.
    bar_->renderImage();
    const struct {
        long tab;
        double dy;
        long destination;
    } drops[] = {{2, 14, -1}, {0, 14, -1}, {6, -10, 6}};
    for (const auto& d : drops) {
        input_->pointerPressed(inTab(7));
        input_->pointerMoved(inTab(7, 60));
        input_->pointerMoved(inTab(d.tab, 57, d.dy));
        EXPECT_EQ(bar_->destinationIndex(), d.destination) << d.tab;
        input_->pointerReleased(inTab(d.tab, 57, d.dy));
        bar_->renderImage();
    }
    EXPECT_EQ(bar_->getAllTabsTitle()[6], "Work");
}

struct SheetRecorder : TabGroupBarControllerDelegate {
    std::vector<std::string> calls;
    void tabGroupBarControllerAction(TabGroupBarController&, long action) override {
        calls.push_back("action " + std::to_string(action));
    }
    void tabGroupBarControllerAddNewTag(TabGroupBarController&, const std::string& name) override {
        calls.push_back("add " + name);
    }
};

class Sheet : public MemoViewsTest {
  protected:
    void SetUp() override {
        MemoViewsTest::SetUp();
        auto all = storeCategories({"Work", "Home"});
        tags_.assign(all.begin() + 1, all.end());  // the hub leaves Archive out
        sheet_.setTags(tags_);
        sheet_.setDelegate(recorder_);
    }
    std::vector<TagPtr> tags_;
    TabGroupBarController sheet_;
    std::shared_ptr<SheetRecorder> recorder_ = std::make_shared<SheetRecorder>();
};

TEST_F(Sheet, RowsInTwoColumnsAndTheAreaHeight) {
    EXPECT_EQ(sheet_.items().size(), 7u);
    EXPECT_EQ(sheet_.items()[2]->frame(), platform::Rect(20, 20, 205, 19));
    EXPECT_EQ(sheet_.items()[3]->frame(), platform::Rect(225, 20, 205, 19));
    EXPECT_EQ(sheet_.items()[4]->frame(), platform::Rect(20, 59, 205, 19));
    EXPECT_EQ(sheet_.items()[6]->frame(), platform::Rect(20, 98, 205, 19));
    EXPECT_EQ(sheet_.contentView().frame().height(), 117);
    sheet_.removeTag(tags_[4]);
    EXPECT_EQ(sheet_.contentView().frame().height(), 117);
    sheet_.removeTag(tags_[3]);
    EXPECT_EQ(sheet_.contentView().frame().height(), 78);
    EXPECT_EQ(sheet_.items().size(), 5u);
}

TEST_F(Sheet, TicksForOneOrSeveralMemos) {
    auto a = memoOn(2026, 12, 15), b = memoOn(2026, 12, 15);
    a->setTags({tags_[3]});
    b->setTags({tags_[4]});
    sheet_.setMultiselectTags({a, b});
    EXPECT_EQ(sheet_.getSelectItems(), (std::vector<TagPtr>{tags_[3], tags_[4]}));
    sheet_.setSelectedMemo(a);
    EXPECT_EQ(sheet_.getSelectItems(), (std::vector<TagPtr>{tags_[3]}));
    EXPECT_EQ(sheet_.memo(), a);
    sheet_.selectAllBtn().performClick();
    EXPECT_EQ(sheet_.getSelectItems(), tags_);
    sheet_.doneBtn().performClick();
    EXPECT_TRUE(sheet_.isEdited());
    sheet_.selectNoneBtn().performClick();
    EXPECT_TRUE(sheet_.getSelectItems().empty());
    sheet_.cancelBtn().performClick();
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"action 0", "action 1"}));
}

TEST_F(Sheet, NewNamesAreCutAndCheckedWhileTyped) {
    platform::TextField& field = sheet_.addNewTextField();
    const struct {
        std::string typed;
        std::string kept;
        bool warning;
    } cases[] = {{"Twelve chars", "Twelve cha", false},
                 {"All", "All", true},
                 {"Uncategorized", "Uncategori", false},
                 {"Work", "Work", true},
                 {"Archive", "Archive", false},
                 // A character beyond U+FFFF takes two units and is never split.
                 {"abcdefghi\U0001F600", "abcdefghi", false}};
    for (const auto& c : cases) {
        field.userEdit(c.typed);
        EXPECT_EQ(field.stringValue(), c.kept) << c.typed;
        EXPECT_EQ(!sheet_.duplicateLabel().isHidden(), c.warning) << c.typed;
    }
    field.userEdit("Work");
    sheet_.addButton().performClick();
    field.userEdit("");
    sheet_.addButton().performClick();
    field.userEdit("Travel");
    sheet_.addButton().performClick();
    EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"add Travel"}));
    EXPECT_EQ(field.stringValue(), "");
}

}  // namespace
}  // namespace memoapp::test
