// The open panel with its scripted answers, the slider and the tab view, driven as a desktop's pointer
// drives them: a slider dragged and released, a tab pressed, a button on a hidden page out of reach.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/button.h"
#include "platform/open_panel.h"
#include "platform/slider.h"
#include "platform/tab_view.h"
#include "platform/window.h"
#include "platform/window_input.h"
#include "testsupport/temp_dir.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

struct OpenPanelPresenterScope {
    explicit OpenPanelPresenterScope(std::shared_ptr<OpenPanelPresenter> p) : saved(openPanelPresenter()) {
        setOpenPanelPresenter(std::move(p));
    }
    ~OpenPanelPresenterScope() { setOpenPanelPresenter(saved); }
    std::shared_ptr<OpenPanelPresenter> saved;
};

TEST(OpenPanel, ScriptedAnswersInTurnCheckedAgainstThePanel) {
    testsupport::TempDir dir("open-panel");
    for (const char* name : {"a.ld2", "b.tar.bz2", "c.txt"})
        std::ofstream(dir.path() / name) << "x";
    std::vector<std::string> lines;
    auto presenter = std::make_shared<ScriptedOpenPanelPresenter>(
        std::vector<std::string>{(dir.path() / "a.ld2").string(), (dir.path() / "c.txt").string(),
                                 (dir.path() / "missing.ld2").string(), (dir.path() / "b.tar.bz2").string()},
        [&](const std::string& line) { lines.push_back(line); });
    OpenPanelPresenterScope scope(presenter);

    struct Case {
        std::vector<std::string> types;
        long response;
        std::string chosen;
    };
    // The fourth answer stays in force for the fifth panel.
    const Case cases[] = {
        {{"ld2"}, kFileHandlingPanelOKButton, "a.ld2"},
        {{"ld2"}, kFileHandlingPanelCancelButton, ""},
        {{"ld2"}, kFileHandlingPanelCancelButton, ""},
        {{"bz2", "BZ2"}, kFileHandlingPanelOKButton, "b.tar.bz2"},
        {{"BZ2"}, kFileHandlingPanelCancelButton, ""},
    };
    for (const Case& c : cases) {
        auto panel = OpenPanel::openPanel();
        panel->setAllowedFileTypes(c.types);
        long got = -1;
        panel->beginSheetModalForWindow(nullptr, [&](long response) { got = response; });
        EXPECT_EQ(got, c.response) << c.chosen;
        if (c.chosen.empty()) {
            EXPECT_TRUE(panel->URLs().empty());
        } else {
            ASSERT_EQ(panel->URLs().size(), 1u);
            EXPECT_EQ(fs::path(panel->URLs()[0]).filename(), c.chosen);
        }
    }
    EXPECT_EQ(presenter->shownCount(), 5);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[1].find("is not of the types ld2"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("is not a file"), std::string::npos) << lines[2];

    // No presenter, or one without answers: cancelled.
    setOpenPanelPresenter(nullptr);
    EXPECT_EQ(OpenPanel::openPanel()->runModal(), kFileHandlingPanelCancelButton);
    setOpenPanelPresenter(
        std::make_shared<ScriptedOpenPanelPresenter>(std::vector<std::string>{}, [](const std::string&) {}));
    EXPECT_EQ(OpenPanel::openPanel()->runModal(), kFileHandlingPanelCancelButton);
}

TEST(Slider, KeepsItsValueInRangeAndFollowsTheKnob) {
    Slider slider({0, 0, 112, 20}, 0.1, 2.1);
    slider.setDoubleValue(0.7);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.7);
    slider.setDoubleValue(5);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 2.1);
    slider.setDoubleValue(-1);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.1);
    slider.setDoubleValue(std::nan(""));
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.1);
    // The track is the width less the knob: 100 points from x 6 to x 106.
    EXPECT_DOUBLE_EQ(slider.valueAtX(6), 0.1);
    EXPECT_DOUBLE_EQ(slider.valueAtX(56), 1.1);
    EXPECT_DOUBLE_EQ(slider.valueAtX(500), 2.1);
    slider.setDoubleValue(1.1);
    EXPECT_DOUBLE_EQ(slider.knobCentreX(), 56);
    slider.setRange(3, 1);
    EXPECT_DOUBLE_EQ(slider.minValue(), 1);
    EXPECT_DOUBLE_EQ(slider.maxValue(), 3);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 1.1);
}

TEST(TabView, APressedTabShowsItsPageAndHidesTheOthers) {
    WindowPtr window = Window::make({0, 0, 300, 200});
    auto tabs = std::make_shared<TabView>(Rect{0, 0, 300, 200});
    window->contentView().addSubview(tabs);
    std::vector<std::shared_ptr<Button>> buttons;
    for (const char* name : {"General", "Second", "Third"}) {
        auto item = std::make_shared<TabViewItem>(name);
        item->setLabel(name);
        auto button = std::make_shared<Button>(Rect{10, 60, 80, 24}, name);
        item->view().addSubview(button);
        buttons.push_back(button);
        tabs->addTabViewItem(item);
    }
    auto slider = std::make_shared<Slider>(Rect{10, 120, 112, 20}, 0, 10);
    tabs->tabViewItemAtIndex(0)->view().addSubview(slider);
    int clicks[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setAction([&clicks, i](Control&) { ++clicks[i]; });
    int slid = 0;
    slider->setAction([&](Control&) { ++slid; });
    int selections = 0;
    tabs->setSelectionHandler([&](TabView&) { ++selections; });

    WindowInput input(*window);
    auto click = [&](Point p) {
        input.pointerPressed(p);
        input.pointerReleased(p);
    };
    auto centre = [&](View& v) {
        Rect f = v.frame();
        return v.superview()->convertToWindowPicture({f.minX() + f.width() / 2, f.minY() + f.height() / 2});
    };
    EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 0);
    click(centre(*buttons[0]));
    EXPECT_EQ(clicks[0], 1);

    // The slider: pressed at one end, dragged to the middle, released there; one action.
    Point left = slider->superview()->convertToWindowPicture({16, 130});
    Point middle = slider->superview()->convertToWindowPicture({66, 130});
    input.pointerPressed(left);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0);
    input.pointerMoved(middle);
    EXPECT_EQ(slid, 0);
    input.pointerReleased(middle);
    EXPECT_EQ(slid, 1);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 5);

    // The third tab: its button is reachable where the first page's button was, the first page's is not.
    Rect third = tabs->tabRect(2);
    click(
        tabs->convertToWindowPicture({third.minX() + third.width() / 2, third.minY() + third.height() / 2}));
    EXPECT_EQ(tabs->indexOfSelectedTabViewItem(), 2);
    EXPECT_EQ(selections, 1);
    EXPECT_TRUE(tabs->tabViewItemAtIndex(0)->view().isHidden());
    click(centre(*buttons[2]));
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[2], 1);
    // The same tab again is no new choice.
    click(
        tabs->convertToWindowPicture({third.minX() + third.width() / 2, third.minY() + third.height() / 2}));
    EXPECT_EQ(selections, 1);
}

}  // namespace
