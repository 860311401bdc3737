#include <gtest/gtest.h>

#include <vector>

#include "platform/button.h"
#include "platform/menu.h"
#include "platform/status_bar.h"
#include "platform/table_view.h"
#include "platform/text_field.h"
#include "test_views.h"

using namespace platform;

TEST(Button, ClicksFlipTheStateOfTogglingKindsBeforeTheAction) {
    struct Case {
        ButtonType type;
        int stateAfterOneClick;
    };
    for (Case c :
         {Case{ButtonType::MomentaryPushIn, 0}, Case{ButtonType::MomentaryChange, 0},
          Case{ButtonType::Switch, 1}, Case{ButtonType::Toggle, 1}, Case{ButtonType::PushOnPushOff, 1}}) {
        Button b({0, 0, 40, 20}, "OK");
        b.setButtonType(c.type);
        std::vector<int> seen;
        b.setAction([&](Control& sender) { seen.push_back(static_cast<Button&>(sender).state()); });
        EXPECT_TRUE(b.performClick());
        EXPECT_EQ(seen, std::vector<int>{c.stateAfterOneClick}) << static_cast<int>(c.type);
    }
}

TEST(Button, DisabledOrHiddenButtonsTakeNoClick) {
    Button b({0, 0, 40, 20}, "Add");
    b.setButtonType(ButtonType::Switch);
    int calls = 0;
    b.setAction([&](Control&) { ++calls; });
    b.setEnabled(false);
    EXPECT_FALSE(b.performClick());
    b.setEnabled(true);
    b.setHidden(true);
    EXPECT_FALSE(b.performClick());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(b.state(), kControlStateOff);
}

TEST(Button, ShowsTheAlternateImageWhileOn) {
    Button b({0, 0, 20, 20});
    b.setBordered(false);
    b.setImage(Image::make({20, 20}, Color::rgb(1, 0, 0)));
    b.setAlternateImage(Image::make({20, 20}, Color::rgb(0, 0, 1)));
    EXPECT_EQ(b.renderImage()->pixelAt(10, 10), desktoptest::kRed);
    b.setState(kControlStateOn);
    EXPECT_EQ(b.renderImage()->pixelAt(10, 10), desktoptest::kBlue);
}

TEST(TextField, OnlyUserEditsOfEditableFieldsReportAChange) {
    TextField field({0, 0, 100, 20});
    int changes = 0;
    field.setTextDidChangeHandler([&](TextField& f) {
        ++changes;
        EXPECT_EQ(f.stringValue(), "abc");
    });
    field.setStringValue("set by code");
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(field.userEdit("abc"));
    EXPECT_EQ(changes, 1);
    field.setEditable(false);
    EXPECT_FALSE(field.userEdit("xyz"));
    EXPECT_EQ(field.stringValue(), "abc");
    auto label = TextField::label({}, "Learning Tool");
    EXPECT_FALSE(label->isEditable());
}

namespace {

struct Rows : TableViewDataSource {
    std::vector<std::string> rows{"one", "two", "three"};
    std::vector<std::string> edits;
    long numberOfRows(const TableView&) override { return static_cast<long>(rows.size()); }
    Value objectValue(const TableView&, const std::string&, long row) override { return rows[row]; }
    void setObjectValue(TableView&, const Value& v, const std::string& column, long row) override {
        edits.push_back(column + ":" + std::to_string(row) + "=" + *v.string());
    }
};

}  // namespace

TEST(TableView, SelectionByTheUserSendsTheActionAndReloadDropsVanishedRows) {
    Rows source;
    TableView table({0, 0, 200, 100});
    table.addColumn({"text", "Text", 200, true});
    table.addColumn({"fixed", "Fixed", 50, false});
    table.setDataSource(&source);
    table.reloadData();
    std::vector<long> selected;
    table.setAction([&](Control& c) { selected.push_back(static_cast<TableView&>(c).selectedRow()); });
    EXPECT_EQ(table.numberOfRows(), 3);
    EXPECT_EQ(table.textOfCell("text", 1), "two");
    EXPECT_TRUE(table.userSelectRow(2));
    EXPECT_FALSE(table.userSelectRow(3));
    table.selectRow(0);  // from code: no action
    EXPECT_EQ(selected, std::vector<long>{2});

    table.selectRow(2);
    source.rows.pop_back();
    table.reloadData();
    EXPECT_EQ(table.selectedRow(), -1);

    EXPECT_TRUE(table.userEditCell("text", 1, "deux"));
    EXPECT_FALSE(table.userEditCell("fixed", 1, "x"));
    EXPECT_FALSE(table.userEditCell("text", 5, "x"));
    table.setEnabled(false);
    EXPECT_FALSE(table.userSelectRow(0));
    EXPECT_FALSE(table.userEditCell("text", 0, "x"));
    EXPECT_EQ(source.edits, std::vector<std::string>{"text:1=deux"});
}

TEST(ViewTree, SubviewsMoveBetweenParentsAndOutliveThem) {
    auto a = std::make_shared<View>(), b = std::make_shared<View>();
    auto child = std::make_shared<View>();
    child->setIdentifier("child");
    a->addSubview(child);
    b->addSubview(child);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(child->superview(), b.get());
    EXPECT_EQ(b->find<View>("child"), child.get());
    b.reset();
    EXPECT_EQ(child->superview(), nullptr);
    a->addSubview(child);
    a->removeAllSubviews();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(a->findViewWithIdentifier("child"), nullptr);
}

TEST(Menu, ItemsKeepTheirOrderAndOnlyEnabledActionsRun) {
    auto menu = Menu::make();
    std::vector<std::string> chosen;
    auto record = [&](MenuItem& item) { chosen.push_back(item.title()); };
    menu->addItem(MenuItem::make("Settings", record));
    menu->addItem(MenuItem::separator());
    menu->addItem(MenuItem::make("About", record));
    menu->insertItem(MenuItem::make("Tablet calibration", record), 1);
    ASSERT_EQ(menu->numberOfItems(), 4u);
    EXPECT_EQ(menu->itemAt(1)->title(), "Tablet calibration");
    EXPECT_TRUE(menu->itemAt(2)->isSeparator());
    EXPECT_FALSE(menu->itemAt(2)->performAction());
    EXPECT_EQ(menu->itemAt(9), nullptr);
    auto about = menu->itemWithTitle("About");
    about->setEnabled(false);
    EXPECT_FALSE(about->performAction());
    about->setEnabled(true);
    EXPECT_TRUE(about->performAction());
    EXPECT_TRUE(menu->itemWithTitle("Settings")->performAction());
    EXPECT_EQ(chosen, (std::vector<std::string>{"About", "Settings"}));
    EXPECT_EQ(about->menu(), menu.get());
}

TEST(Menu, OpeningAndPoppingUpTellTheWillOpenHandler) {
    auto menu = Menu::make();
    int opened = 0;
    menu->setWillOpenHandler([&](Menu&) { ++opened; });
    auto item = StatusBar::system().statusItemWithLength(kSquareStatusItemLength);
    item->setMenu(menu);
    item->performClick();
    View button({0, 0, 30, 30});
    menu->popUp(&button, {0, 30});
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(menu->popUpCount(), 1);
    EXPECT_EQ(menu->lastPopUpView(), &button);
    EXPECT_EQ(menu->lastPopUpLocation(), (Point{0, 30}));
    EXPECT_EQ(item->length(), kSquareStatusItemLength);
    StatusBar::system().removeStatusItem(item);
    EXPECT_TRUE(StatusBar::system().items().empty());
}
