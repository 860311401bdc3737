// Memos received from TolvaneMac, the checks a handed-over page passes, and the request for a new
// handwritten memo.
#include <sys/stat.h>

#include "memoapp/hex_color.h"
#include "notewell_fixture.h"
#include "platform/file_io.h"

namespace notewell::test {
namespace {

class NotewellReception : public NotewellTest {
  protected:
    static platform::Dictionary pages(const std::vector<std::string>& paths) {
        return {{"filePath", platform::Value(platform::Array(paths.begin(), paths.end()))}};
    }
    std::vector<memostore::MemoPtr> memos() { return hub().memoDataManager().getMemos(); }
};

TEST_F(NotewellReception, AnEmailMemoOfTwoPagesIsStoredInEmailWithItsPagesCopied) {
    start();
    std::string p0 = pngFile("page0.png", 40, 30), p1 = pngFile("page1.png", 50, 20);
    deliver("Email Notification", pages({p0, p1}));
    ASSERT_EQ(memos().size(), 1u);
    memostore::MemoPtr memo = memos()[0];
    EXPECT_EQ(memoapp::lowerHexOfMemoColor(memo->BackgroundColor()), "efdbb3");
    ASSERT_EQ(memo->Tags().size(), 1u);
    EXPECT_EQ(memo->Tags()[0]->GUID().UUIDString(), kEmailCategoryID);
    EXPECT_EQ(platform::readWholeFile(memo->getImagePathWithIndex(0)), platform::readWholeFile(p0));
    EXPECT_EQ(platform::readWholeFile(memo->getImagePathWithIndex(1)), platform::readWholeFile(p1));
    struct stat st {};
    ASSERT_EQ(stat(memo->getImagePathWithIndex(0).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(std::filesystem::exists(p0)) << "the sender's files stay";
    EXPECT_EQ(hub().documentView().memos().size(), 1u);

    // Reopened, the store still files it under Email.
    memostore::MemoDataManager again;
    ASSERT_EQ(again.getMemos().size(), 1u);
    ASSERT_EQ(again.getMemos()[0]->Tags().size(), 1u);
    EXPECT_EQ(again.getMemos()[0]->Tags()[0]->GUID().UUIDString(), kEmailCategoryID);
}

TEST_F(NotewellReception, AMissingMiddlePageLeavesItsNumberFree) {
    start();
    const std::string missing = (scratch_ / "missing.png").string();
    testing::internal::CaptureStderr();
    deliver("Calendar Notification", pages({pngFile("a.png"), missing, pngFile("c.png")}));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("page 2 of the memo handed over, " + missing + ", cannot be read"), std::string::npos)
        << said;
    ASSERT_EQ(memos().size(), 1u);
    const memostore::Memo& memo = *memos()[0];
    EXPECT_TRUE(std::filesystem::exists(memo.getImagePathWithIndex(0)));
    EXPECT_FALSE(std::filesystem::exists(memo.getImagePathWithIndex(1)));
    EXPECT_TRUE(std::filesystem::exists(memo.getImagePathWithIndex(2)));
    EXPECT_EQ(memo.Tags()[0]->GUID().UUIDString(), kCalendarCategoryID);
}

TEST_F(NotewellReception, APageZeroThatFailsTheChecksStoresNothing) {
    start();
    std::string good = pngFile("good.png");
    std::string text = (scratch_ / "not-a-png.png").string();
    ASSERT_TRUE(platform::writeFileAtomically(text, std::string("just text, no image")));
    std::string link = (scratch_ / "link.png").string();
    std::filesystem::create_symlink(good, link);
    std::string huge = (scratch_ / "huge.png").string();
    {
        // A PNG header claiming 20000 pixels a side.
        platform::Bytes b = *platform::readWholeFile(good);
        b[16] = 0, b[17] = 0, b[18] = 0x4E, b[19] = 0x20;
        ASSERT_TRUE(platform::writeFileAtomically(huge, b.data(), b.size()));
    }
    std::string pixels = (scratch_ / "pixels.png").string();
    {
        // 4000 x 4000: within the sides, but 16 megapixels, more than a page's.
        platform::Bytes b = *platform::readWholeFile(good);
        b[16] = 0, b[17] = 0, b[18] = 0x0F, b[19] = 0xA0;
        b[20] = 0, b[21] = 0, b[22] = 0x0F, b[23] = 0xA0;
        ASSERT_TRUE(platform::writeFileAtomically(pixels, b.data(), b.size()));
    }
    std::filesystem::create_directories(scratch_ / "folder.png");
    struct Case {
        const char* what;
        std::vector<std::string> paths;
    } cases[] = {
        {"missing", {(scratch_ / "gone.png").string(), good}},
        {"not a PNG", {text, good}},
        {"a symbolic link", {link, good}},
        {"too large a picture", {huge, good}},
        {"more pixels than a page's", {pixels, good}},
        {"a folder", {(scratch_ / "folder.png").string(), good}},
        {"a relative path", {"scratch/good.png", good}},
    };
    for (const Case& c : cases) {
        deliver("Email Notification", pages(c.paths));
        EXPECT_TRUE(memos().empty()) << c.what;
    }
    std::size_t imageFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(home_ / "Documents/Quorvine/QZNotewell/Img"))
        imageFiles += e.is_regular_file();
    EXPECT_EQ(imageFiles, 0u) << "copied pages of a memo that was not stored are removed";
}

TEST_F(NotewellReception, PostsThatAreNotForNotewellChangeNothing) {
    start();
    std::string good = pngFile("good.png");
    deliver("Email Notification", pages({good}), "SomeoneElse");
    deliver("Email Notification", {{"filePath", platform::Value(good)}});
    deliver("Email Notification", {{"filePath", platform::Value(platform::Array{good, 7})}});
    deliver("Email Notification", {{"pages", platform::Value(platform::Array{good})}});
    deliver("Email Notification");
    EXPECT_TRUE(memos().empty());
}

TEST_F(NotewellReception, EachKindFilesItsMemoUnderItsCategory) {
    start();
    const std::pair<const char*, const char*> kinds[] = {
        {"Default Notification", nullptr},
        {"Application Notification", kApplicationCategoryID},
        {"Email Notification", kEmailCategoryID},
        {"Calendar Notification", kCalendarCategoryID},
    };
    for (const auto& [name, category] : kinds) {
        std::size_t before = memos().size();
        deliver(name, pages({pngFile("p.png")}));
        ASSERT_EQ(memos().size(), before + 1) << name;
        auto tags = memos().back()->Tags();
        if (category) {
            ASSERT_EQ(tags.size(), 1u) << name;
            EXPECT_EQ(tags[0]->GUID().UUIDString(), category) << name;
        } else {
            EXPECT_TRUE(tags.empty()) << name;
        }
    }
}

TEST_F(NotewellReception, DefaultWithoutPagesBringsTheWindowForwardAndTerminateEnds) {
    start();
    hub().window().miniaturize();
    deliver("Default Notification");
    EXPECT_FALSE(hub().window().isMiniaturized());
    EXPECT_TRUE(memos().empty());
    EXPECT_FALSE(app_.isTerminated());
    deliver("Terminate Notification", {}, "Other");
    EXPECT_FALSE(app_.isTerminated());
    deliver("Terminate Notification");
    EXPECT_TRUE(app_.isTerminated());
    EXPECT_EQ(app_.exitStatus(), 0);
}

TEST_F(NotewellReception, TheRequestLaunchesTolvaneWhenItIsBesideAndNotRunning) {
    start();
    struct Case {
        const char* what;
        std::vector<std::string> beside;
        std::vector<std::string> running;
        std::vector<std::string> launched;
    } cases[] = {
        {"neither beside", {}, {}, {}},
        {"TolvaneMac beside", {"TolvaneMac"}, {}, {"TolvaneMac"}},
        {"TolvaneMac running", {"TolvaneMac"}, {"com.quorvine.tolvanemac"}, {}},
        {"the sibling beside", {"ZavellHandwriter_Mac", "TolvaneMac"}, {}, {"ZavellHandwriter_Mac"}},
        {"the sibling beside, TolvaneMac running", {"ZavellHandwriter_Mac"}, {"com.quorvine.tolvanemac"}, {}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(programs_);
        std::filesystem::create_directories(programs_);
        for (const auto& p : c.beside)
            ASSERT_TRUE(platform::writeFileAtomically((programs_ / p).string(), std::string("#!")));
        for (const char* id : {"com.quorvine.tolvanemac", "com.quorvine.zavellmac"})
            desktop_->applications->setRunning(id, false);
        for (const auto& id : c.running)
            desktop_->applications->setRunning(id, true);
        std::size_t launchesBefore = desktop_->launcher->launches().size();
        std::size_t postsBefore = desktop_->notifications->posted().size();
        hub().singMemoStyleAction();
        std::vector<std::string> launched;
        for (std::size_t i = launchesBefore; i < desktop_->launcher->launches().size(); ++i) {
            launched.push_back(desktop_->launcher->launches()[i].name);
            EXPECT_EQ(desktop_->launcher->launches()[i].arguments, std::vector<std::string>{"Make a memo"});
        }
        EXPECT_EQ(launched, c.launched) << c.what;
        ASSERT_EQ(desktop_->notifications->posted().size(), postsBefore + 1) << c.what;
        const auto& posted = desktop_->notifications->posted().back().notification;
        EXPECT_EQ(posted.name, "Plugin Notification");
        EXPECT_EQ(posted.object, platform::Value("NotewellDesk"));
        EXPECT_TRUE(posted.userInfo.empty());
    }
}

}  // namespace
}  // namespace notewell::test
