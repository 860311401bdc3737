/*
 * Tests the bitmap buffers, the BMP and PNG conversions and the geometric and colour operations on
 * images, plus one font size conversion. Most tests paint a small image from a colour function,
 * run one operation and compare pixels, so the expected values can be worked out by hand. Flat
 * colour areas are used where scaling would otherwise blend neighbours. Bitmap tests follow a
 * create, inspect, release cycle in which the caller owns the buffer.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/ns_font_pixel.h"
#include "foundation/ns_image_additions.h"
#include "foundation/ns_image_bitmapptr.h"
#include "platform/image.h"
#include "testsupport/temp_dir.h"

namespace foundation {

using A = NSImageAdditions;
using B = NSImageBITMAPPTR;
using Bytes = platform::Bytes;
using platform::Image;
using platform::ImagePtr;
using platform::Pixel;
using platform::Rect;
using platform::Size;

namespace {

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// An image whose pixel at (x, y) is color(x, y).
template <class F>
ImagePtr makeImage(int w, int h, F color) {
    // Four bytes per pixel in red, green, blue, alpha order, top row first and without padding
    // between rows.
    Bytes rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = color(x, y);
            rgba.insert(rgba.end(), {p.red, p.green, p.blue, p.alpha});
        }
    return Image::fromRGBAPixels(w, h, rgba.data());
}

ImagePtr uniform(int w, int h, Pixel p) {
    return makeImage(w, h, [p](int, int) { return p; });
}

// Every pixel of the image is `p`.
::testing::AssertionResult allPixels(const ImagePtr& image, Pixel p) {
    // A null image is reported as a failure, so a result can be passed in without a separate null
    // check.
    if (!image) return ::testing::AssertionFailure() << "no image";
    for (int y = 0; y < image->pixelsHigh(); ++y)
        for (int x = 0; x < image->pixelsWide(); ++x)
            if (!(image->pixelAt(x, y) == p)) {
                Pixel q = image->pixelAt(x, y);
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(q.red) << "," << int(q.green) << ","
                       << int(q.blue) << "," << int(q.alpha);
            }
    return ::testing::AssertionSuccess();
}

TEST(NSImageBITMAPPTR, RowBytesAndBitCounts) {
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and become 12, 5
    // pixels of 8 bits become 8, and a single 1-bit pixel still takes 4.
    struct Case {
        int width, bits, rowBytes;
    } cases[] = {{1, 1, 4}, {3, 8, 4}, {3, 24, 12}, {3, 32, 12}, {5, 8, 8}, {0, 24, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(B::bytesPerRowWithWidth(c.width, c.bits), c.rowBytes) << c.width << "x" << c.bits;

    tagBITMAPPTR r;
    // Bit counts 3 and 12, a zero width, a null target and an oversized buffer are refused. The
    // last would need 1e6 x 1e6 x 4 bytes, far beyond a 32-bit size. The header stays null
    // throughout.
    EXPECT_FALSE(B::createBitmapPTR(&r, 4, 4, 3));
    EXPECT_FALSE(B::createBitmapPTR(&r, 4, 4, 12));
    EXPECT_FALSE(B::createBitmapPTR(&r, 0, 4, 8));
    EXPECT_FALSE(B::createBitmapPTR(nullptr, 4, 4, 8));
    EXPECT_FALSE(B::createBitmapPTR(&r, 1e6, 1e6, 32));
    EXPECT_EQ(r.header, nullptr);

    // Fractions are cut towards zero, giving 5 and -3, and the sign of the height is kept. Rows of
    // 5 bytes pad to 8, so the image size is 8 x 3 = 24. The 256 palette entries of 4 bytes fill
    // the 1024 bytes directly before the pixels.
    ASSERT_TRUE(B::createBitmapPTR(&r, 5.7, -3.2, 8));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(r.bits) - reinterpret_cast<std::uint8_t*>(r.palette), 1024);
    EXPECT_EQ(r.header->biWidth, 5);
    EXPECT_EQ(r.header->biHeight, -3);
    EXPECT_EQ(r.header->biSizeImage, 24u);
    EXPECT_EQ(r.header->biClrUsed, 256u);
    // Releasing also clears the pointers in the struct, so it can be used for another create call.
    EXPECT_TRUE(B::releaseBitmapPTR(&r));
    EXPECT_EQ(r.header, nullptr);
    EXPECT_EQ(r.bits, nullptr);
    EXPECT_FALSE(B::releaseBitmapPTR(nullptr));

    // A 1-bit bitmap gets a two-entry palette with black at index 0 and white at index 1.
    ASSERT_TRUE(B::createBitmapPTR(&r, 9, 2, 1));
    EXPECT_EQ(r.palette[0].rgbRed, 0);
    EXPECT_EQ(r.palette[1].rgbRed, 0xFF);
    EXPECT_EQ(r.palette[1].rgbReserved, 0);
    B::releaseBitmapPTR(&r);
}

TEST(NSImageBITMAPPTR, ImageToBitmapAndBmpBytes) {
    // Top row red, bottom row blue.
    auto image = makeImage(2, 2, [](int, int y) { return y == 0 ? kRed : kBlue; });
    auto rgba = A::dataOfRGBA(*image);
    ASSERT_TRUE(rgba);
    ASSERT_EQ(rgba->size(), 16u);
    EXPECT_EQ(Bytes(rgba->begin(), rgba->begin() + 4), (Bytes{0, 0, 0xFF, 0xFF}));       // bottom row first
    EXPECT_EQ(Bytes(rgba->begin() + 8, rgba->begin() + 12), (Bytes{0xFF, 0, 0, 0xFF}));  // then the red row

    tagBITMAPPTR r;
    // Without a bit count this opaque image becomes a 24-bit bitmap. Its rows are stored bottom-up
    // and padded from 6 to 8 bytes, so the red top row begins at offset 8.
    ASSERT_TRUE(B::createBitmapPTR(&r, image.get()));
    EXPECT_EQ(r.header->biBitCount, 24);
    EXPECT_EQ(B::bytesPerRowWithWidth(2, 24), 8);
    EXPECT_EQ(Bytes(r.bits + 8, r.bits + 11), (Bytes{0, 0, 0xFF}));  // red as blue, green, red
    auto bmp = B::bmpDataWithBitmapPTR(&r);
    ASSERT_TRUE(bmp);
    // 14 bytes of file header, 40 of info header and 2 rows of 8 bytes make 70. Byte 2 is the low
    // byte of that file size, and byte 10 the low byte of the pixel offset, 14 + 40 = 54.
    EXPECT_EQ(bmp->size(), 70u);
    EXPECT_EQ((*bmp)[0], 'B');
    EXPECT_EQ((*bmp)[10], 54);
    EXPECT_EQ((*bmp)[2], 70);

    // The way back must undo both the bottom-up row order and the blue-first byte order, or red
    // and blue would trade places.
    auto back = B::imageWithBitmapPTR(&r);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelAt(1, 0), kRed);
    EXPECT_EQ(back->pixelAt(0, 1), kBlue);
    B::releaseBitmapPTR(&r);

    tagBITMAPPTR missing;
    EXPECT_FALSE(B::bmpDataWithBitmapPTR(&missing));
    EXPECT_FALSE(B::createBitmapPTR(&missing, nullptr));
}

TEST(NSImageBITMAPPTR, ThirtyTwoBitsKeepTheBufferOrder) {
    auto image = uniform(3, 1, kRed);
    tagBITMAPPTR r;
    // At 32 bits the bytes stay red, green, blue, alpha, while at 24 bits the same red pixel is
    // stored as blue, green, red.
    ASSERT_TRUE(B::createBitmapPTR(&r, 32, image.get()));
    EXPECT_EQ(Bytes(r.bits, r.bits + 4), (Bytes{0xFF, 0, 0, 0xFF}));
    B::releaseBitmapPTR(&r);
    ASSERT_TRUE(B::createBitmapPTR(&r, 24, image.get()));
    EXPECT_EQ(Bytes(r.bits, r.bits + 3), (Bytes{0, 0, 0xFF}));
    B::releaseBitmapPTR(&r);
    // Filling an 8-bit bitmap from an image fails after the allocation, so a false result here
    // does not mean there is nothing to release.
    EXPECT_FALSE(B::createBitmapPTR(&r, 8, image.get()));
    EXPECT_NE(r.header, nullptr);  // allocated all the same: the caller releases it
    B::releaseBitmapPTR(&r);
}

TEST(BmpReader, ChecksTheFileAgainstItsHeaderAndLength) {
    auto bmp = B::bmpData(*uniform(3, 2, kGreen));
    ASSERT_TRUE(bmp);
    EXPECT_TRUE(allPixels(Image::fromData(*bmp), kGreen));

    // One byte short of what the header promises is enough for the reader to refuse the file.
    Bytes truncated(bmp->begin(), bmp->end() - 1);
    EXPECT_FALSE(Image::fromData(truncated));
    Bytes offsetPastEnd = *bmp;
    // The pixel offset becomes 240, past the end of a file of 54 + 2 x 12 = 78 bytes.
    offsetPastEnd[10] = 0xF0;
    EXPECT_FALSE(Image::fromData(offsetPastEnd));
    Bytes hugeWidth = *bmp;
    // The width is a little-endian 32-bit field at offset 18, so setting its highest byte turns 3
    // into 0x7F000003.
    hugeWidth[18 + 3] = 0x7F;
    EXPECT_FALSE(Image::fromData(hugeWidth));
    EXPECT_FALSE(Image::fromData(Bytes{'B', 'M', 0, 0}));

    // A 1-bit top-down file: 9 x 2, first row white, second row black, with the black-and-white palette.
    tagBITMAPPTR r;
    // The negative height makes the first buffer row the top row. Nine pixels need two bytes,
    // highest bit first: 0xFF covers the first eight and 0x80 the ninth. The second row is not
    // written, so its black pixels rely on the buffer starting out zeroed.
    ASSERT_TRUE(B::createBitmapPTR(&r, 9, -2, 1));
    r.bits[0] = 0xFF;
    r.bits[1] = 0x80;
    auto image = B::imageWithBitmapPTR(&r);
    // The bitmap is released before the pixels are checked, so the image must hold its own copy.
    B::releaseBitmapPTR(&r);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(8, 0), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(image->pixelAt(0, 1), (Pixel{0, 0, 0, 255}));
}

TEST(NSImageAdditions, SizesRotatedAndFitted) {
    auto image = uniform(200, 100, kRed);
    // A quarter turn makes 200 x 100 into 100 x 200, which is then halved to fit the 100 x 100
    // box. At 45 degrees the sides are not exchanged, so the result is 100 x 50. A limit of 0 in
    // the calls below means no fitting.
    EXPECT_EQ(A::sizeRotatedByDegrees(*image, 90, Size{100, 100}), (Size{50, 100}));
    EXPECT_EQ(A::sizeRotatedByDegrees(*image, 45, Size{100, 100}), (Size{100, 50}));
    EXPECT_EQ(A::sizeRotatedByDegrees(*image, 180, 0), (Size{200, 100}));
    EXPECT_EQ(A::sizeRotatedByDegrees(*image, -270, 0), (Size{100, 200}));
    // A turn that changes nothing hands back the same image object; the comparison is between
    // pointers, not pixels.
    EXPECT_EQ(A::imageRotatedByDegrees(image, 0, 0), image);
    EXPECT_EQ(A::imageRotatedByDegrees(image, 360, 0), image);
}

TEST(NSImageAdditions, CroppingAndScalingUniformImages) {
    auto image = makeImage(10, 6, [](int x, int) { return x < 5 ? kRed : kBlue; });
    auto right = A::imageCroppedByRect(image, {5, 1, 5, 4});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->pixelsWide(), 5);
    EXPECT_EQ(right->pixelsHigh(), 4);
    EXPECT_TRUE(allPixels(right, kBlue));
    // The rectangle spans x from -3 to 1 and is clipped to the image, which leaves columns 0 and
    // 1. One that misses the image completely, as below, gives no image.
    auto cut = A::imageInRect(image, {-3, -3, 5, 5});
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelsWide(), 2);
    EXPECT_TRUE(allPixels(cut, kRed));
    EXPECT_FALSE(A::imageInRect(image, {20, 0, 5, 5}));

    // The longer side is brought to the limit and the other follows: 40 x 20 with limit 10 becomes
    // 10 x 5. Smaller images are enlarged in the same way, as the 3 x 3 case shows.
    auto scaled = A::imageScalingMaxLength(uniform(40, 20, kGreen), 10);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelsWide(), 10);
    EXPECT_EQ(scaled->pixelsHigh(), 5);
    EXPECT_TRUE(allPixels(scaled, kGreen));
    auto grown = A::imageScalingMaxLength(uniform(3, 3, kBlue), 12);
    EXPECT_TRUE(allPixels(grown, kBlue));

    auto adjusted = A::imageByAdjustOrientationWithMaxLength(uniform(30, 60, kRed), 20);
    ASSERT_TRUE(adjusted);
    EXPECT_EQ(adjusted->pixelsWide(), 10);
    EXPECT_EQ(adjusted->pixelsHigh(), 20);
    EXPECT_TRUE(allPixels(adjusted, kRed));
}

TEST(NSImageAdditions, QuarterTurnIsCounterClockwise) {
    // Left half red, right half blue; turned a quarter counter-clockwise, the blue half is on top.
    auto image = makeImage(4, 2, [](int x, int) { return x < 2 ? kRed : kBlue; });
    auto turned = A::imageRotatedByDegrees(image, 90);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixelsWide(), 2);
    EXPECT_EQ(turned->pixelsHigh(), 4);
    // Rectangles count y downwards from the top, so y = 0 is the upper half of the turned image.
    EXPECT_TRUE(allPixels(A::imageInRect(turned, {0, 0, 2, 2}), kBlue));
    EXPECT_TRUE(allPixels(A::imageInRect(turned, {0, 2, 2, 2}), kRed));
}

TEST(NSImageAdditions, CapStretchKeepsTheCaps) {
    auto image = makeImage(3, 2, [](int x, int) { return x == 0 ? kRed : x == 1 ? kGreen : kBlue; });
    // The caps keep their one column at either end, and the single green column is stretched over
    // the remaining 10 - 1 - 1 = 8.
    auto wide = A::imageHorzExpandedWithLeftCap(image, 1, 1, 10);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->pixelsWide(), 10);
    EXPECT_TRUE(allPixels(A::imageInRect(wide, {0, 0, 1, 2}), kRed));
    EXPECT_TRUE(allPixels(A::imageInRect(wide, {1, 0, 8, 2}), kGreen));
    EXPECT_TRUE(allPixels(A::imageInRect(wide, {9, 0, 1, 2}), kBlue));

    // Nine parts: a 3 x 3 image with a green centre and red border, cap 1.
    auto framed = makeImage(3, 3, [](int x, int y) { return x == 1 && y == 1 ? kGreen : kRed; });
    // With a border of 1 on all sides, a 7 x 5 result leaves a centre of 5 x 3 starting at (1, 1).
    auto big = A::imageExpandedWithFixedCornerCap(framed, 1, {7, 5});
    ASSERT_TRUE(big);
    EXPECT_TRUE(allPixels(A::imageInRect(big, {1, 1, 5, 3}), kGreen));
    EXPECT_TRUE(allPixels(A::imageInRect(big, {0, 0, 7, 1}), kRed));
    EXPECT_TRUE(allPixels(A::imageInRect(big, {6, 0, 1, 5}), kRed));

    EXPECT_TRUE(allPixels(A::imageWithColor({0, 0, 1, 1}, {6, 4}), kBlue));
}

TEST(NSImageAdditions, BrightnessAndContrastTable) {
    // Results are cut, not rounded. Brightness 10 gives 110 x 25600 / 25500 = 110.4, hence 110.
    // Contrast 50 gives (2550000 - 1619250) / 12800 = 72.7, hence 72. Alpha is unchanged.
    const Pixel grey{100, 100, 100, 255};
    // c = 0: L[i] = (i + b) * 25600 / 25500
    EXPECT_TRUE(
        allPixels(A::imageAdjustWithBrightness(uniform(2, 2, grey), 10, 0), (Pixel{110, 110, 110, 255})));
    // c = 50: L[i] = (25500 (i + b) - 32385 c) / (25500 - 254 c)
    EXPECT_TRUE(
        allPixels(A::imageAdjustWithBrightness(uniform(2, 2, grey), 0, 50), (Pixel{72, 72, 72, 255})));
    // 100 + 300 runs past the table's range and is clamped to 255 instead of wrapping.
    EXPECT_TRUE(
        allPixels(A::imageAdjustWithBrightness(uniform(2, 2, grey), 300, 0), (Pixel{255, 255, 255, 255})));
}

TEST(NSImageAdditions, ReflectionFadesOut) {
    // A fraction of 0.5 keeps 5 of the 10 rows. Opacity falls from top to bottom; the alpha limits
    // below are loose, so the exact curve of the fade is not fixed by this test.
    auto strip = A::imageReflectionByFraction(uniform(4, 10, kRed), 0.5);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->pixelsWide(), 4);
    EXPECT_EQ(strip->pixelsHigh(), 5);
    EXPECT_GT(strip->pixelAt(0, 0).alpha, 200);
    EXPECT_LT(strip->pixelAt(0, 4).alpha, 60);
    EXPECT_GT(strip->pixelAt(0, 0).alpha, strip->pixelAt(0, 2).alpha);
}

TEST(NSImageAdditions, ResourceImagesAndInsets) {
    testsupport::TempDir dir;
    // Resource lookup is pointed at the temporary folder, so the files written below are the ones
    // found by name.
    testsupport::ScopedEnv env{{"HWR_RESOURCE_DIR", dir.path().string()}};
    ASSERT_TRUE(uniform(2, 3, kBlue)->writePNG((dir / "button.png").string()));
    auto bmp = B::bmpData(*uniform(2, 2, kGreen));
    std::ofstream(dir / "tile.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp->data()), bmp->size());

    // A name without an extension finds the PNG file, while a name with one, such as tile.bmp, is
    // looked up with it.
    EXPECT_TRUE(allPixels(A::imageWithName("button"), kBlue));
    EXPECT_TRUE(allPixels(A::imageWithName("button.png"), kBlue));
    EXPECT_TRUE(allPixels(A::imageWithName("tile.bmp"), kGreen));
    EXPECT_FALSE(A::imageWithName("button.x.png"));
    EXPECT_FALSE(A::imageWithName("missing"));

    // The insets come from a property list that shares the image's base name; both real and
    // integer elements are accepted as numbers.
    std::ofstream(dir / "button.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CapInsetsTop</key><real>4.5</real>
  <key>CapInsetsLeft</key><integer>3</integer>
  <key>CapInsetsBottom</key><real>2</real>
  <key>CapInsetsRight</key><real>1</real>
</dict></plist>)";
    std::ofstream(dir / "partial.plist")
        << "<plist><dict><key>CapInsetsTop</key><real>4</real></dict></plist>";
    EXPECT_EQ(NSImagePropertyDictionary::capInsetsForImageName("button"), (EdgeInsets{4.5, 3, 2, 1}));
    // One inset without the other three is not used: the result is all zeros, the same as for an
    // image that has no property list.
    EXPECT_EQ(NSImagePropertyDictionary::capInsetsForImageName("partial"), EdgeInsets{});
    EXPECT_EQ(NSImagePropertyDictionary::capInsetsForImageName("none"), EdgeInsets{});
}

TEST(ImageData, PngRoundTripKeepsTransparency) {
    // The alpha values are 0, 127 and 254, which covers fully transparent, half and nearly opaque
    // pixels.
    auto image = makeImage(3, 2, [](int x, int) {
        return Pixel{255, 0, 0, static_cast<std::uint8_t>(x * 127)};
    });
    auto png = image->pngData();
    ASSERT_FALSE(png.empty());
    auto back = Image::fromData(png);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->hasAlpha());
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(back->pixelAt(x, 1).alpha, x * 127);
    EXPECT_FALSE(Image::fromData(Bytes{1, 2, 3}));
}

TEST(NSFontPixel, PointSizeFromPixels) {
    // 52.3 pixels correspond to 100 points, which fits a ratio of 0.523 pixels to the point.
    platform::Font f = NSFontPixel::systemFontOfPixel(52.3);
    EXPECT_DOUBLE_EQ(f.pointSize, 100);
    EXPECT_EQ(f.family, "sans-serif");
}

}  // namespace

}  // namespace foundation
