// A page as people scan it: a heading over two columns of print with a halftone photograph between them,
// read through the real engine. The columns come back down, left one first, and no character comes from
// the photograph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine_reading.h"
#include "langres/data_directory.h"
#include "ocrfront/qz_ocr_controller.h"
#include "page_render.h"

namespace {

using engine_reading::Box;
using engine_reading::ErrorRate;
using engine_reading::Meet;
using engine_reading::Reading;
using engine_reading::ReadPage;

const char* const kHeading = "Notes from the harbour";
const char* const kLeft[] = {
    "The quick brown fox jumps over the lazy dog", "and runs across the field to the old barn",
    "where the farmer keeps his grain and hay.", "The barn is red and the roof is made of tin",
    "and the rain makes a loud noise on the roof"};
const char* const kRight[] = {
    "A second column tells another story about", "a small boat that sails on the quiet lake",
    "while the sun goes down behind the hills.", "At night the boat comes back to the shore",
    "where the old fisherman ties it to a post"};

// A landscape in gray, 0 black to 1 white: a light sky over dark rolling hills with a pale sun and
// shadows, smooth enough for a halftone screen to show every tone.
double Landscape(double x, double y, int width, int height) {
    const double u = x / width, v = y / height;
    const double ridge = 0.45 + 0.12 * std::sin(7.0 * u + 1.3) + 0.06 * std::sin(19.0 * u + 0.4);
    double tone = v < ridge ? 0.85 - 0.35 * v : 0.35 - 0.3 * (v - ridge) + 0.1 * std::sin(23.0 * u + 9.0 * v);
    const double sun = std::hypot(u - 0.7, v - 0.2);
    tone += 0.3 * std::exp(-sun * sun * 60.0);
    tone -= 0.25 * std::exp(-std::pow(std::hypot(u - 0.25, v - 0.8), 2) * 30.0);
    return std::clamp(tone, 0.0, 1.0);
}

// The photograph printed as a clustered-dot screen of `cell`-pixel cells turned 45 degrees (as a press
// prints it): a pixel is ink when its darkness exceeds its place's distance from the nearest dot centre.
void PrintHalftone(ocrrender::RenderedPage* page, const Box& at, int cell) {
    const double pitch = cell / std::sqrt(2.0);
    const int width = at.right + 1 - at.left, height = at.bottom + 1 - at.top;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double p = (x + y) / (2 * pitch), q = (x - y) / (2 * pitch);
            const double dp = p - std::floor(p) - 0.5, dq = q - std::floor(q) - 0.5;
            const double threshold = std::hypot(dp, dq) / std::sqrt(0.5);
            const bool ink = 1.0 - Landscape(x, y, width, height) > threshold;
            page->gray[static_cast<std::size_t>(at.top + y) * page->width + at.left + x] = ink ? 0 : 255;
        }
}

class PhotoPage : public ::testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() {
        ocrfront::QZOCRController::sharedInstance();
        langres::OcrSetDataDirectory(OCR_DATA_DIR);
    }
};

TEST_P(PhotoPage, ReadsTheColumnsDownAndNothingFromThePhotograph) {
    // The heading and two columns with a gutter wide enough for the photograph, which fills the gutter
    // from the top of the columns to their foot, half a line's height clear of the print.
    ocrrender::RenderOptions options;
    options.text = std::string(kHeading) + "\n\n";
    std::string truth = std::string(kHeading) + "\n";
    for (const char* line : kLeft) {
        options.text += std::string(line) + "\n";
        truth += std::string(line) + "\n";
    }
    options.text += "\n";
    for (const char* line : kRight) {
        options.text += std::string(line) + "\n";
        truth += std::string(line) + "\n";
    }
    options.family = "Liberation Serif";
    options.sizePoints = 12;
    options.layout = ocrrender::Layout::Columns;
    options.gutterEm = 9;
    ocrrender::RenderedPage page;
    std::string error;
    ASSERT_TRUE(ocrrender::RenderPage(options, &page, &error)) << error;
    Box columns[2] = {{99999, 99999, 0, 0}, {99999, 99999, 0, 0}};
    for (const ocrrender::BoxRow& row : page.boxes) {
        if (row.level != 2 || row.block < 2) continue;
        Box& c = columns[row.block == 2 ? 0 : 1];
        c = Box{std::min(c.left, row.left), std::min(c.top, row.top),
                std::max(c.right, row.left + row.width - 1), std::max(c.bottom, row.top + row.height - 1)};
    }
    ASSERT_LT(columns[0].right, columns[1].left);
    const Box photo{columns[0].right + 25, columns[0].top, columns[1].left - 25, columns[0].bottom};
    ASSERT_GT(photo.right - photo.left, 300);
    PrintHalftone(&page, photo, GetParam());

    const Reading read = ReadPage(page);
    ASSERT_EQ(read.status, 0);
    EXPECT_LT(ErrorRate(read.text, truth), 0.03) << read.text;
    for (const Box& c : read.characters)
        EXPECT_FALSE(Meet(c, photo)) << "a character at " << c.left << "," << c.top << " in\n" << read.text;
}

// Screens of 4, 6 and 8 pixels a cell at 300 dpi: 106, 71 and 53 lines an inch.
INSTANTIATE_TEST_SUITE_P(Screens, PhotoPage, ::testing::Values(4, 6, 8));

}  // namespace
