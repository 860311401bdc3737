// The web view's kept pages, shown text and archive, and the pop-up and pull-down buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/pop_up_button.h"
#include "platform/web_view.h"
#include "testsupport/temp_dir.h"

namespace platform {
namespace {

TEST(WebView, KeepsEachPageAndShowsItsTextWithoutScriptsOrStyles) {
    WebView view({0, 0, 300, 200});
    view.loadHTMLString(
        "<html><head><title>t</title><style>p{color:red}</style></head><body><p>one  <b>two</b></p>"
        "<script>alert(1)</script><div>three<br>four</div></body></html>",
        "file:///res/");
    view.loadHTMLString("", "file:///other/");
    ASSERT_EQ(view.loads().size(), 2u);
    EXPECT_EQ(view.loads()[0].baseURL, "file:///res/");
    EXPECT_EQ(htmlPageText(view.loads()[0].html), "one two\nthree\nfour");
    EXPECT_EQ(view.mainFrameBaseURL(), "file:///other/");
    EXPECT_EQ(view.pageText(), "");
    for (int i = 0; i < 100; ++i)
        view.loadHTMLString("<p>" + std::to_string(i) + "</p>", "file:///res/");
    EXPECT_EQ(view.loads().size(), WebView::kKeptLoads);
    EXPECT_EQ(view.loadCount(), 102);
    EXPECT_EQ(view.pageText(), "99");
}

TEST(WebView, WritesEveryPageIntoItsArchiveFolderInOrder) {
    testsupport::TempDir dir{"web-view"};
    WebView view;
    view.loadHTMLString("<p>before</p>", "");
    view.setArchiveDirectory(dir.path().string());
    view.loadHTMLString("<p>first</p>", "");
    view.loadHTMLString("<p>second</p>", "");
    auto read = [&](const char* name) {
        std::ifstream in(dir.path() / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "0001.html"));
    EXPECT_EQ(read("0002.html"), "<p>first</p>");
    EXPECT_EQ(read("0003.html"), "<p>second</p>");
}

TEST(PopUpButton, ChoosingAnItemSelectsItAndSendsTheAction) {
    PopUpButton button({0, 0, 120, 24});
    int actions = 0;
    button.setAction([&](Control&) { ++actions; });
    button.addItemWithTitle("English", "MLS_English");
    button.addItemWithTitle("French", "MLS_French");
    EXPECT_EQ(button.titleOfSelectedItem(), "English");
    EXPECT_TRUE(button.performClick());  // pops the menu up below the button
    EXPECT_EQ(button.menu()->popUpCount(), 1);
    button.menu()->itemAt(1)->performAction();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(button.selectedItem()->representedObject(), "MLS_French");
    EXPECT_EQ(button.title(), "French");
    EXPECT_EQ(button.menu()->itemAt(0)->state(), kControlStateOff);
    EXPECT_FALSE(button.selectItemWithTitle("German"));
    EXPECT_EQ(button.indexOfSelectedItem(), -1);
    button.setEnabled(false);
    EXPECT_FALSE(button.performClick());

    // A pull-down button shows its first item and selects nothing.
    PopUpButton pullDown({0, 0, 120, 24}, true);
    pullDown.addItemWithTitle("Online Dictionary");
    pullDown.addItemWithTitle("Other");
    pullDown.menu()->itemAt(1)->performAction();
    EXPECT_EQ(pullDown.title(), "Online Dictionary");
    EXPECT_EQ(pullDown.selectedItem(), nullptr);
}

}  // namespace
}  // namespace platform
