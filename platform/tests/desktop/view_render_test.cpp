#include <gtest/gtest.h>

#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/scroll_view.h"
#include "platform/text_field.h"
#include "platform/window.h"
#include "test_views.h"
#include "testsupport/temp_dir.h"

using namespace platform;
using desktoptest::FillView;
using desktoptest::kBlue;
using desktoptest::kRed;
using desktoptest::kWhite;

namespace {

WindowPtr whiteWindow(double w, double h) {
    auto win = Window::make({0, 0, w, h});
    win->setBackgroundColor(Color::white());
    return win;
}

}  // namespace

TEST(ViewRender, FramesOfOrdinaryViewsCountFromTheBottom) {
    auto win = whiteWindow(100, 50);
    win->contentView().addSubview(std::make_shared<FillView>(Rect{10, 10, 20, 20}, Color::rgb(1, 0, 0)));
    auto image = win->renderImage();
    // y 10..30 from the bottom of a 50-high window is rows 20..29 from the top.
    EXPECT_EQ(image->pixelAt(15, 25), kRed);
    EXPECT_EQ(image->pixelAt(15, 15), kWhite);
    EXPECT_EQ(image->pixelAt(15, 45), kWhite);
    EXPECT_EQ(image->pixelAt(5, 25), kWhite);
}

TEST(ViewRender, FlippedViewsPlaceSubviewsFromTheTop) {
    auto win = whiteWindow(100, 50);
    auto row = std::make_shared<View>(Rect{0, 0, 100, 50});
    row->setFlipped(true);
    row->addSubview(std::make_shared<FillView>(Rect{10, 5, 20, 20}, Color::rgb(1, 0, 0)));
    // An ordinary view inside a flipped one still has its own y 0 at its bottom edge.
    row->addSubview(std::make_shared<desktoptest::LowBandView>(Rect{50, 10, 20, 20}));
    win->contentView().addSubview(row);
    auto image = win->renderImage();
    EXPECT_EQ(image->pixelAt(15, 7), kRed);
    EXPECT_EQ(image->pixelAt(15, 30), kWhite);
    EXPECT_EQ(image->pixelAt(60, 28), kRed);  // rows 28 and 29: the bottom of the child at rows 10..29
    EXPECT_EQ(image->pixelAt(60, 12), kWhite);
}

TEST(ViewRender, ImagesComeOutUprightInBothDirections) {
    for (bool flipped : {false, true}) {
        auto win = whiteWindow(40, 40);
        auto holder = std::make_shared<View>(Rect{0, 0, 40, 40});
        holder->setFlipped(flipped);
        auto view = std::make_shared<ImageView>(Rect{0, 0, 40, 40});
        view->setImage(desktoptest::redOverBlue(40, 40));
        holder->addSubview(view);
        win->contentView().addSubview(holder);
        auto image = win->renderImage();
        EXPECT_EQ(image->pixelAt(20, 5), kRed) << flipped;
        EXPECT_EQ(image->pixelAt(20, 35), kBlue) << flipped;
    }
}

TEST(ViewRender, SubviewsAreClippedAndHiddenViewsNotDrawn) {
    auto win = whiteWindow(100, 100);
    auto box = std::make_shared<View>(Rect{0, 0, 50, 50});
    box->addSubview(std::make_shared<FillView>(Rect{0, 0, 100, 100}, Color::rgb(1, 0, 0)));
    auto hidden = std::make_shared<FillView>(Rect{60, 60, 30, 30}, Color::rgb(0, 0, 1));
    hidden->setHidden(true);
    win->contentView().addSubview(box);
    win->contentView().addSubview(hidden);
    auto image = win->renderImage();
    EXPECT_EQ(image->pixelAt(25, 75), kRed);
    EXPECT_EQ(image->pixelAt(75, 75), kWhite);  // outside the box
    EXPECT_EQ(image->pixelAt(75, 25), kWhite);  // where the hidden view lies
}

TEST(ViewRender, ScrollingShowsTheOtherPartOfTheDocumentAndStaysInside) {
    auto doc = std::make_shared<View>(Rect{0, 0, 200, 20});
    doc->addSubview(std::make_shared<FillView>(Rect{0, 0, 100, 20}, Color::rgb(1, 0, 0)));
    doc->addSubview(std::make_shared<FillView>(Rect{100, 0, 100, 20}, Color::rgb(0, 0, 1)));
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 100, 20});
    scroll->setDocumentView(doc);
    EXPECT_EQ(scroll->renderImage()->pixelAt(50, 10), kRed);
    scroll->scrollToPoint({50, 0});
    EXPECT_EQ(scroll->documentVisibleRect().origin.x, 50);
    auto half = scroll->renderImage();
    EXPECT_EQ(half->pixelAt(25, 10), kRed);
    EXPECT_EQ(half->pixelAt(75, 10), kBlue);
    scroll->scrollToPoint({500, 0});
    EXPECT_EQ(scroll->documentVisibleRect().origin.x, 100);
    scroll->scrollToPoint({-50, 0});
    EXPECT_EQ(scroll->documentVisibleRect().origin.x, 0);
}

TEST(ViewRender, WindowBackgroundPatternAndTransparency) {
    auto win = Window::make({0, 0, 40, 40});
    win->setOpaque(false);
    win->setBackgroundColor(Color::clear());
    EXPECT_EQ(win->renderImage()->pixelAt(5, 5).alpha, 0);
    // A 40x20 tile repeats from the top: red above blue in each band of 20 rows.
    win->setBackgroundPatternImage(desktoptest::redOverBlue(40, 20));
    auto image = win->renderImage();
    EXPECT_EQ(image->pixelAt(5, 2), kRed);
    EXPECT_EQ(image->pixelAt(5, 15), kBlue);
    EXPECT_EQ(image->pixelAt(5, 22), kRed);
    EXPECT_EQ(image->pixelAt(5, 35), kBlue);
}

TEST(ViewRender, TextIsDrawnInsideItsViewAndWindowsWritePNGFiles) {
    auto win = whiteWindow(200, 60);
    auto label = TextField::label({0, 30, 200, 30}, "Writing Guide");
    label->setFont({"Arial", 16});
    win->contentView().addSubview(label);
    auto image = win->renderImage();
    int dark = 0, darkBelow = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (image->pixelAt(x, y).red < 128) (y < 30 ? dark : darkBelow)++;
    EXPECT_GT(dark, 20);  // the label sits in the upper half
    EXPECT_EQ(darkBelow, 0);

    testsupport::TempDir dir;
    NSErrorPtr error;
    ASSERT_TRUE(win->writePNG((dir / "w.png").string(), &error));
    auto back = Image::fromPNGFile((dir / "w.png").string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), (Size{200, 60}));
    EXPECT_FALSE(win->writePNG((dir / "missing" / "w.png").string(), &error));
    EXPECT_TRUE(error);
}

TEST(ViewRender, ADisabledButtonsImageIsFadedAndASelectedFieldShowsItsSelection) {
    auto win = whiteWindow(120, 60);
    auto solid = Image::make({20, 20}, Color::rgb(0, 0, 1));
    auto enabled = std::make_shared<Button>(Rect{10, 20, 30, 30});
    auto disabled = std::make_shared<Button>(Rect{60, 20, 30, 30});
    for (const auto& b : {enabled, disabled}) {
        b->setBordered(false);
        b->setImage(solid);
        b->setImagePosition(ImagePosition::ImageOnly);
        win->contentView().addSubview(b);
    }
    disabled->setEnabled(false);
    auto image = win->renderImage();
    // The centres: rows 10..40 from the top.
    EXPECT_EQ(image->pixelAt(25, 25), kBlue);
    Pixel faded = image->pixelAt(75, 25);
    EXPECT_EQ(faded.blue, 255);
    EXPECT_GT(faded.red, 140) << "a disabled button's image looks as an enabled one's";
    EXPECT_LT(faded.red, 200) << "a disabled button's image is gone";
    EXPECT_EQ(faded.red, faded.green);

    // A field with all its text selected shows a band behind it, and none once the text changes.
    auto field = std::make_shared<TextField>(Rect{5, 5, 110, 12});
    enabled->removeFromSuperview();
    disabled->removeFromSuperview();
    win->contentView().addSubview(field);
    field->setStringValue("selected");
    auto tinted = [&] {
        auto picture = win->renderImage();
        int n = 0;
        for (int y = 40; y < 56; ++y)
            for (int x = 5; x < 115; ++x) {
                Pixel p = picture->pixelAt(x, y);
                n += p.blue > 240 && p.red < 200 && p.red > 160;
            }
        return n;
    };
    EXPECT_EQ(tinted(), 0);
    field->setAllSelected(true);
    EXPECT_GT(tinted(), 100);
    field->setStringValue("changed");
    EXPECT_EQ(tinted(), 0);
}
