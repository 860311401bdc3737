// TolvaneMac's artwork: every image its windows name is in the resources, and every button of the panels
// shows its drawing (an icon over its background), as the program sets them up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "dictionary/dictionary_panel_controller.h"
#include "platform/bundle.h"
#include "platform/image.h"
#include "tolvane_fixture.h"

namespace tolvane {

namespace {

// The images TolvaneMac's windows ask for by name: the status item, the recognition panels, the symbol
// keyboard, the calibration tips, the instruction guide, and the dictionary window.
const char* const kImageNames[] = {
    "main.ico",
    "bg_2-手寫介面",
    "bg_9-限時書寫模式",
    "ReminderPanel",
    "b",
    "ic_delete",
    "ic_space",
    "ic_backspace",
    "ic_wrap",
    "bg_main-function_middle_n",
    "bg_main-function_middle_d",
    "bg_main-function_R01_n",
    "bg_main-function_R01_d",
    "bg_main-function_R02_n",
    "bg_main-function_R02_d",
    "bg_main-function_R03_n",
    "bg_main-function_R03_d",
    "ic_unlimited-mode_a",
    "ic_unlimited-mode_d",
    "ic_limited-mode_a",
    "ic_limited-mode_d",
    "ic_手寫_清除所有筆跡",
    "ic_手寫_匯出至Active-AP",
    "ic_手寫_手寫辨識&查字典切換",
    "ic_手寫_手寫辨識&查字典切換(單選)",
    "ic_close-panel",
    "ic_半_n",
    "ic_全_n",
    "ic_scroll-triangle_n",
    "ic_scroll-triangle_d",
    "Calibration_0.bmp",
    "Calibration_1.bmp",
    "bg_手寫查字典",
    "ic_dic_switch-lang",
    "ic_invite-people",
    "ic_dic_wiki_n",
    "ic_dic_wiki_d",
    "ic_dic_google_n",
    "ic_dic_google_d",
    "ic_dic_baidu_n",
    "ic_dic_baidu_d",
    "ic_dic_youtube_n",
    "ic_dic_youtube_d",
    "ic_dic_soku_n",
    "ic_dic_soku_d",
    "ic_手寫辨識&查字典切換_n",
    "ic_手寫辨識&查字典切換_d",
    "ic_手寫辨識&查字典切換(單選)_n",
    "ic_手寫辨識&查字典切換(單選)_d",
};

// Pixels that are drawn (not clear) in the image.
int drawnPixels(const platform::Image& image) {
    int n = 0;
    for (int y = 0; y < image.pixelsHigh(); ++y)
        for (int x = 0; x < image.pixelsWide(); ++x)
            n += image.pixelAt(x, y).alpha > 0;
    return n;
}

// The distinct colours of the image's drawn pixels, each channel rounded to 32 levels.
std::set<int> coloursOf(const platform::Image& image) {
    std::set<int> colours;
    for (int y = 0; y < image.pixelsHigh(); ++y)
        for (int x = 0; x < image.pixelsWide(); ++x) {
            platform::Pixel p = image.pixelAt(x, y);
            if (p.alpha < 200) continue;
            colours.insert((p.red / 32) << 16 | (p.green / 32) << 8 | (p.blue / 32));
        }
    return colours;
}

// Whether the image's drawing is a hollow box: what a font draws for a character it lacks. Its four edges
// (of the drawn pixels' bounds) are nearly whole and almost nothing lies between them.
bool isHollowBox(const platform::Image& image) {
    int left = image.pixelsWide(), right = -1, top = image.pixelsHigh(), bottom = -1;
    auto drawn = [&](int x, int y) { return image.pixelAt(x, y).alpha > 100; };
    for (int y = 0; y < image.pixelsHigh(); ++y)
        for (int x = 0; x < image.pixelsWide(); ++x)
            if (drawn(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right - left < 6 || bottom - top < 6) return false;
    auto share = [&](int x0, int y0, int x1, int y1) {
        int n = 0, all = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x, ++all)
                n += drawn(x, y);
        return double(n) / all;
    };
    const bool edges = share(left, top, left, bottom) > 0.8 && share(right, top, right, bottom) > 0.8 &&
                       share(left, top, right, top) > 0.8 && share(left, bottom, right, bottom) > 0.8;
    return edges && share(left + 4, top + 4, right - 4, bottom - 4) < 0.05;
}

// How many pixels of two pictures of one size differ.
int pixelsDiffering(const platform::Image& a, const platform::Image& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.pixelsHigh(), b.pixelsHigh()); ++y)
        for (int x = 0; x < std::min(a.pixelsWide(), b.pixelsWide()); ++x) {
            const platform::Pixel p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            n += std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) > 60;
        }
    return n;
}

class ArtworkTest : public TolvaneFixture {};

TEST_F(ArtworkTest, EveryImageTheWindowsNameIsInTheResourcesAndDrawn) {
    for (const char* name : kImageNames) {
        platform::ImagePtr image = platform::Image::named(name);
        ASSERT_TRUE(image) << name << " is not in " << platform::resourceDirectory();
        EXPECT_GT(drawnPixels(*image), image->pixelsWide() * image->pixelsHigh() / 40) << name << " is blank";
    }
    // No icon is a font's box for a character it lacks.
    for (const char* name : kImageNames) {
        if (std::string(name).rfind("ic_", 0) != 0) continue;
        EXPECT_FALSE(isHollowBox(*platform::Image::named(name))) << name << " is a missing-glyph box";
    }
    // The calibration tips are the BMP files their names say, without alpha.
    for (const char* tip : {"Calibration_0.bmp", "Calibration_1.bmp"})
        EXPECT_FALSE(platform::Image::named(tip)->hasAlpha()) << tip;
}

// Every image name written in the sources of TolvaneMac's windows and of the dictionary window (a name given
// to Image::named, or an "ic_" or "bg_" name passed to a helper that reads it) is in the list above, so the
// list cannot fall behind the windows.
TEST_F(ArtworkTest, TheListHoldsEveryImageNameTheSourcesUse) {
    const std::set<std::string> listed(std::begin(kImageNames), std::end(kImageNames));
    const std::regex named(R"re(Image::named\("([^"]+)"\)|"((?:ic|bg)_[^"]+)")re");
    std::set<std::string> used;
    for (const char* folder : {"app/src", "dictionary/src"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 std::filesystem::path(HWR_TEST_SOURCE_DIR) / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator m(source.begin(), source.end(), named), end; m != end; ++m)
                used.insert((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
        }
    EXPECT_GT(used.size(), 30u) << "the sources were not read";
    for (const std::string& name : used) {
        EXPECT_TRUE(listed.count(name)) << name << " is used but not listed";
        EXPECT_TRUE(platform::Image::named(name)) << name << " is not in the resources";
    }
    // The calibration tips are named by number.
    for (const char* tip : {"Calibration_0.bmp", "Calibration_1.bmp"})
        EXPECT_TRUE(listed.count(tip));
}

TEST_F(ArtworkTest, TheSpeechButtonAndTheCalendarsInviteButtonHaveTheirOwnDrawings) {
    // One name, two libraries: the dictionary's speaker in the programs' folder, the calendar's people in
    // the calendar's own folder.
    platform::ImagePtr speaker = platform::Image::named("ic_invite-people");
    platform::ImagePtr people =
        platform::Image::fromFile(platform::pathForResource("QZCalendarSetting/ic_invite-people", "png"));
    ASSERT_TRUE(speaker);
    ASSERT_TRUE(people);
    int differing = 0;
    const int w = std::min(speaker->pixelsWide(), people->pixelsWide()),
              h = std::min(speaker->pixelsHigh(), people->pixelsHigh());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += (speaker->pixelAt(x, y).alpha > 0) != (people->pixelAt(x, y).alpha > 0);
    EXPECT_GT(differing, w * h / 10);
}

TEST_F(ArtworkTest, EveryButtonOfThePanelsShowsAnIconOverItsBackground) {
    presetReturningUser(0);
    launch();
    const UnlimitedModePanel& u = controller().unlimitedPanel();
    struct Case {
        const char* name;
        platform::Button* button;
    } cases[] = {
        {"deleteBtn", u.deleteBtn.get()},
        {"spaceBtn", u.spaceBtn.get()},
        {"backspaceBtn", u.backspaceBtn.get()},
        {"wrapBtn", u.wrapBtn.get()},
        {"unLimitedModeBtn", u.unLimitedModeBtn.get()},
        {"unLimitedCleanBtn", u.unLimitedCleanBtn.get()},
        {"unLimitedSendBtn", u.unLimitedSendBtn.get()},
        {"unLimitedSwitchPanelBtn", u.unLimitedSwitchPanelBtn.get()},
        {"symbolBtn", u.symbolBtn.get()},
        {"langbtn", u.langbtn.get()},
        {"limitedModeBtn", controller().limitedPanel().limitedModeBtn.get()},
        {"limitedCloseBtn", controller().limitedPanel().closeBtn.get()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.button->image()) << c.name;
        ASSERT_TRUE(c.button->alternateImage()) << c.name;
        // A background and an icon of another colour over it: at least two colours, each a fair share.
        for (const platform::ImagePtr& image : {c.button->image(), c.button->alternateImage()}) {
            std::set<int> colours = coloursOf(*image);
            EXPECT_GE(colours.size(), 2u) << c.name << ": one colour, no icon";
        }
    }
    // The pressed look differs from the normal one where a button has two backgrounds.
    for (platform::Button* b : {u.deleteBtn.get(), u.unLimitedModeBtn.get(), u.unLimitedSendBtn.get()})
        EXPECT_NE(coloursOf(*b->image()), coloursOf(*b->alternateImage())) << b->identifier();
    // The candidate row's scroll buttons show their direction.
    EXPECT_FALSE(u.candidateScrollLeftBtn->title().empty());
    EXPECT_FALSE(u.candidateScrollRightBtn->title().empty());
    // The symbol keyboard's scroll button and the panels' backgrounds.
    EXPECT_TRUE(u.symbolContainer->exceedButton().image());
    EXPECT_TRUE(u.window->backgroundPatternImage());
    EXPECT_TRUE(controller().limitedPanel().window->backgroundPatternImage());
    EXPECT_TRUE(controller().reminderPanel().window->backgroundPatternImage());

    // What the panels show, kept for a look.
    std::filesystem::create_directories(HWR_TEST_OUTPUT_DIR);
    u.window->renderImage()->writePNG(std::string(HWR_TEST_OUTPUT_DIR) + "/artwork-unlimited-panel.png");
    controller().limitedPanel().window->renderImage()->writePNG(std::string(HWR_TEST_OUTPUT_DIR) +
                                                                "/artwork-limited-panel.png");
}

TEST_F(ArtworkTest, TheFullHalfButtonShowsTheShapeItIsIn) {
    presetReturningUser(0);
    launch();
    const UnlimitedModePanel& u = controller().unlimitedPanel();
    platform::Button& b = *u.symbolBtn;
    const platform::ImagePtr full = platform::Image::named("ic_全_n"),
                             half = platform::Image::named("ic_半_n");
    ASSERT_TRUE(full && half);
    // What a button of its size, kind, border and state shows with the one drawing alone.
    auto drawnWith = [&](const platform::ImagePtr& image) {
        platform::Button plain(platform::Rect{{0, 0}, b.frame().size});
        plain.setButtonType(b.buttonType());
        plain.setBordered(b.isBordered());
        plain.setImagePosition(b.imagePosition());
        plain.setState(b.state());
        plain.setImage(image);
        return plain.renderImage();
    };
    std::filesystem::create_directories(HWR_TEST_OUTPUT_DIR);
    // Each click turns the shape over: the button draws the shape now in force, and the symbols follow.
    for (int click = 0; click < 3; ++click) {
        const bool isFull = b.state() == platform::kControlStateOn;
        const platform::ImagePtr shot = b.renderImage(), showingFull = drawnWith(full),
                                 showingHalf = drawnWith(half);
        ASSERT_GT(pixelsDiffering(*showingFull, *showingHalf), 20) << "the two drawings are alike";
        EXPECT_LT(pixelsDiffering(*shot, isFull ? *showingFull : *showingHalf), 10)
            << "click " << click << ": the button does not show " << (isFull ? "全" : "半");
        ASSERT_FALSE(u.symbolContainer->symbolBtns().empty());
        EXPECT_EQ(u.symbolContainer->symbolBtns()[0]->title() == "、", isFull) << "click " << click;
        shot->writePNG(std::string(HWR_TEST_OUTPUT_DIR) + "/full-half-button-" + (isFull ? "full" : "half") +
                       ".png");
        b.performClick();
        EXPECT_NE(b.state() == platform::kControlStateOn, isFull);
    }
}

}  // namespace

}  // namespace tolvane
