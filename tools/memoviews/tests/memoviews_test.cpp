// The memoviews program over a store made in a private home: the board at two widths, the tab bar of the
// built-in and the user's categories, the alert grid, the picture, and the errors.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sstream>

#include "memostore/memo_data_manager.h"
#include "platform/image.h"
#include "testsupport/desktop_session.h"
#include "testsupport/temp_dir.h"

namespace {

class MemoViewsProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        env_.set("HOME", home_.path().string());
        env_.set("XDG_DOCUMENTS_DIR", (home_ / "Documents").string());
        env_.set("XDG_CONFIG_HOME", (home_ / "config").string());
        env_.set("LANGUAGE", "en");
        env_.set("TZ", "UTC");
        tzset();
    }
    void TearDown() override { tzset(); }

    void makeStore(int memos) {
        memostore::MemoDataManager store;
        ASSERT_TRUE(store.isStoreAvailable());
        for (int i = 0; i < memos; ++i) {
            auto memo = std::make_shared<memostore::Memo>();
            memo->setTitle("memo " + std::to_string(i));
            memo->setCreateTime(platform::Date{1797336000.0 + i});  // 2026-12-15 12:00 UTC
            ASSERT_TRUE(store.addMemo(memo));
            guids_.push_back(memo->GUID().UUIDString());
        }
        for (const char* name : {"Work", "Home"})
            ASSERT_TRUE(store.addTag(std::make_shared<memostore::Tag>(std::string(name))));
    }
    // The program's output, or nullopt when it failed.
    std::optional<std::string> run(std::vector<std::string> args) {
        args.insert(args.begin(), MEMOVIEWS_PROGRAM);
        return testsupport::runCommand(args, testsupport::environmentWith({}), 60);
    }
    int exitStatus(std::vector<std::string> args) {
        args.insert(args.begin(), MEMOVIEWS_PROGRAM);
        testsupport::Process p;
        EXPECT_TRUE(p.start(args, testsupport::environmentWith({})));
        return p.waitExit(60).value_or(-1);
    }
    static bool hasLine(const std::string& text, const std::string& line) {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l == line || l.rfind(line + " ", 0) == 0) return true;
        return false;
    }

    testsupport::TempDir home_{"memoviews-cli"};
    testsupport::ScopedEnv env_;
    std::vector<std::string> guids_;
};

TEST_F(MemoViewsProgram, BoardOfSevenMemosAtTwoWidths) {
    makeStore(7);
    const struct {
        const char* width;
        const char* board;
        const char* group;
    } cases[] = {{"1020", "MemoDocumentView 0,0,1020,849", "  MemoViewContainer 20,0,1000,829"},
                 {"955", "MemoDocumentView 0,0,955,1107", "  MemoViewContainer 20,0,935,1087"}};
    for (const auto& c : cases) {
        auto out = run({"tree", "board", "--width", c.width});
        ASSERT_TRUE(out) << c.width;
        EXPECT_TRUE(hasLine(*out, c.board)) << *out;
        EXPECT_TRUE(hasLine(*out, c.group)) << *out;
        EXPECT_TRUE(hasLine(*out, "    MemoView 0,55,312,258")) << *out;
        EXPECT_TRUE(hasLine(*out, "    Button 0,20,150,20 title=\"2026/12/15\"")) << *out;
    }
}

TEST_F(MemoViewsProgram, TabBarOfTheBuiltInAndTheUsersCategories) {
    makeStore(0);
    auto out = run({"tree", "tabbar"});
    ASSERT_TRUE(out);
    EXPECT_TRUE(hasLine(*out, "QZTabBarView 0,0,948,28")) << *out;
    const char* titles[] = {"All",   "Uncategorized", "Archive", "Calendar",
                            "Email", "Application",   "Work",    "Home"};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(
            hasLine(*out, "  QZTabCell " + std::to_string(i * 115) + ",0,115,28 title=\"" + titles[i] + "\""))
            << *out;
    EXPECT_TRUE(hasLine(*out, "  AddTab 920,0,28,28")) << *out;
}

TEST_F(MemoViewsProgram, AlertContainerOfFourMemos) {
    makeStore(4);
    std::string png = (home_ / "alert.png").string();
    auto out = run({"tree", "alert", "--width", "1000", "--png", png});
    ASSERT_TRUE(out);
    EXPECT_TRUE(hasLine(*out, "MemoAlertContainerView 0,0,1000,606")) << *out;
    for (const char* card : {"  MemoAlertView 0,0,312,303", "  MemoAlertView 312,0,312,303",
                             "  MemoAlertView 624,0,312,303", "  MemoAlertView 0,303,312,303"})
        EXPECT_TRUE(hasLine(*out, card)) << *out;
    auto image = platform::Image::fromPNGFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelsWide(), 1000);
}

TEST_F(MemoViewsProgram, PinnedWindowOfALargePage) {
    makeStore(1);
    {
        memostore::MemoDataManager store;
        auto page = platform::Image::make({2000, 2000}, platform::Color::white());
        ASSERT_TRUE(page->writePNG(store.getMemos()[0]->getImagePathWithIndex(0)));
    }
    auto out = run({"tree", "pinned", "--memo", guids_[0], "--screen", "1440,877"});
    ASSERT_TRUE(out);
    // The default size: the image view 280 wide, the window 300 wide; the zoom button is offered.
    EXPECT_EQ(out->rfind("View 0,0,300,", 0), 0u) << *out;
    EXPECT_NE(out->find("\n  MoveImageView 10,"), std::string::npos) << *out;
    EXPECT_NE(out->find("\n  Button 34,237,24,24 image=\"ic_memo-zoom-in_n\" state=0\n"), std::string::npos)
        << *out;
}

TEST_F(MemoViewsProgram, UsageErrorsAndNoStoreExitWithStatusTwo) {
    EXPECT_EQ(exitStatus({"tree", "board"}), 2);  // no store yet
    EXPECT_EQ(exitStatus({"tree", "board", "--width", "wide"}), 2);
    EXPECT_EQ(exitStatus({"list"}), 2);
}

TEST_F(MemoViewsProgram, UnknownViewsAndMemosExitWithStatusTwo) {
    makeStore(1);
    EXPECT_EQ(exitStatus({"tree", "board"}), 0);
    EXPECT_EQ(exitStatus({"tree", "gallery"}), 2);
    EXPECT_EQ(exitStatus({"tree", "overlay", "--memo", "00000000-0000-0000-0000-000000000000"}), 2);
    EXPECT_EQ(exitStatus({"tree", "overlay", "--memo", guids_[0]}), 0);
    EXPECT_EQ(exitStatus({"tree", "detail", "--memo", "00000000-0000-0000-0000-000000000000"}), 2);
}

TEST_F(MemoViewsProgram, DetailPanelOfAMemoWithoutPages) {
    makeStore(1);
    auto out = run({"tree", "detail", "--memo", guids_[0]});
    ASSERT_TRUE(out);
    // No page: no image, no zoom button; the title under the tool bar, the bottom row at the foot.
    EXPECT_EQ(out->rfind("FlippedView 0,0,300,", 0), 0u) << *out;
    EXPECT_NE(out->find("\n  ImageView 10,45,280,150 hidden"), std::string::npos) << *out;
    EXPECT_NE(out->find(" title=\"Event Title : memo 0\""), std::string::npos) << *out;
    EXPECT_NE(out->find("image=\"ic_memo-zoom-in_n\""), std::string::npos) << *out;
    EXPECT_NE(out->find("Button 200,"), std::string::npos) << *out;
    EXPECT_NE(out->find("image=\"ic_add-text_a\""), std::string::npos) << *out;
}

}  // namespace
